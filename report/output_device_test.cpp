// The output device: the dialog's devices, print modes, printers, busy printers and
// report files; the start, end and release of report runs on each device; the
// print-mode strings of the printer records; the state at program start.
#include "report/output_device.h"

#include <gtest/gtest.h>

#include <string>

#include "files/file_service.h"
#include "files/file_service_printer.h"
#include "platform/dos_files.h"
#include "report/report_fixture.h"
#include "runtime/text_helpers.h"

namespace report {
namespace {

const std::string kTab = "\t";  // at the first position of a field: back one question

class OutputDeviceTest : public ReportTest {
 protected:
  // Row 22 carries the dialog's questions and its confirmation. The row comes back padded with
  // blanks, so the tests trim it before comparing.
  std::string prompt_line() { return screen_text(22); }

  // UTCONFIG.DAT with the mode strings of printer `printer` (record printer + 33).
  void write_printer_record(int printer, const std::string& mode_on_5, const std::string& mode_off_5) {
    // The file ends right after the wanted record: for printer 2 it holds records 0 to 35 and the
    // strings go into record 35. Everything else is zero, so every other mode string is empty.
    std::string bytes(printer_record::kSize * (printer_record::kFirstRecord + printer + 1), '\0');
    const size_t record = printer_record::kSize * (printer_record::kFirstRecord + printer);
    // The factor 5 picks the slot of mode 5. Replacing as many bytes as are put in keeps the file
    // length, and the zeros left in the slot end the string.
    bytes.replace(record + printer_record::kModeOn + 5 * printer_record::kModeStringSize, mode_on_5.size(),
                  mode_on_5);
    bytes.replace(record + printer_record::kModeOff + 5 * printer_record::kModeStringSize, mode_off_5.size(),
                  mode_off_5);
    dir.write("UTCONFIG.DAT", bytes);
  }
};

TEST_F(OutputDeviceTest, DevicesModesAndPrinters) {
  // Each row is one whole dialog. With highest printer 1 the printer question is skipped and the
  // number is kOnlyPrinter; with 5 it is asked, and a bare Return gives printer 0. In "P\r7\r3\r"
  // the 7 is above 5 and brings message 69/62, then the 3 is accepted.
  struct Case {
    int16_t highest_printer;
    std::string keys;
    char device;
    int16_t mode;
    int16_t printer;
    std::string confirmation;
    std::string message;
  } cases[] = {
      {5, "S\r", 'S', 0, kOnlyPrinter, "Screen Selected.", ""},
      {5, "a\r", 'A', 0, kOnlyPrinter, "Aux Port Selected.", ""},
      // The mode strings: this installation has no "UTCONFIG.DAT".
      {1, "5\r", 'C', 5, kOnlyPrinter, "Printer Selected Mode 5.", "78/1"},
      {5, "5\r2\r", 'C', 5, 2, "Printer 2 Selected Mode 5.", "78/1"},
      {1, "C\r", 'C', 0, kOnlyPrinter, "Printer Selected Compressed.", "78/1"},
      {1, "P\r", 'P', 0, kOnlyPrinter, "Printer Selected.", ""},
      {5, "P\r\r", 'P', 0, 0, "Printer 0 Selected.", ""},
      {5, "P\r7\r3\r", 'P', 0, 3, "Printer 3 Selected.", "69/62"},
      {5, "X\rS\r", 'S', 0, kOnlyPrinter, "Screen Selected.", "69/62"},
      {5, "P\r" + kTab + "S\r", 'S', 0, kOnlyPrinter, "Screen Selected.", ""},
  };
  use_ansi_terminal();
  for (const Case& c : cases) {
    OutputDevice chosen;
    // No row expects 7, so the row that expects mode 0 for "C\r" shows that the dialog sets the
    // mode itself.
    chosen.print_mode = 7;
    runtime::system_record().highest_printer = c.highest_printer;
    // Keys left over from a failed row would otherwise answer the questions of the next one.
    console.fake.keys.clear();
    console.fake.type(c.keys);
    EXPECT_EQ(select_output_device(chosen), 0) << c.keys;
    EXPECT_EQ(chosen.kind, c.device) << c.keys;
    // The mode column counts for device 'C' alone; the 0 in the other rows is not compared.
    if (c.device == 'C') {
      EXPECT_EQ(chosen.print_mode, c.mode) << c.keys;
    }
    EXPECT_EQ(chosen.printer_number, c.printer) << c.keys;
    const std::string output = take_output();
    // An ANSI cursor position ends in 'H' and no confirmation contains a capital H, so what
    // follows the last 'H' is the text written last.
    EXPECT_EQ(output.substr(output.rfind('H') + 1), c.confirmation) << c.keys;
    EXPECT_EQ(messages_in(output), c.message) << c.keys;
    // An empty key queue proves that the dialog asked exactly as many questions as the row
    // answers.
    EXPECT_TRUE(console.fake.keys.empty()) << c.keys;
    // The dialog leaves the chosen printer open, so it is closed before the next row chooses its
    // own.
    files::fs_printer_close();
  }
}

TEST_F(OutputDeviceTest, EscapeFromTheFirstQuestionLeavesNoDevice) {
  // The device starts as the screen, so kNone below can only come from the dialog clearing it.
  OutputDevice chosen{device::kScreen};
  console.fake.type(kTab);
  EXPECT_EQ(select_output_device(chosen), kBack);
  EXPECT_EQ(chosen.kind, device::kNone);
  EXPECT_EQ(runtime::trim_trailing(prompt_line()), "");
}

TEST_F(OutputDeviceTest, TheDeviceAnswerIsKeptForTheNextDialog) {
  OutputDevice first;
  console.fake.type("S\r");
  select_output_device(first);
  OutputDevice second;
  // A bare Return takes the answer offered. The second device is a fresh object, so the 'S' must
  // have been kept outside the first one.
  console.fake.type("\r");
  EXPECT_EQ(select_output_device(second), 0);
  EXPECT_EQ(second.kind, 'S');
}

TEST_F(OutputDeviceTest, ABusyPrinterIsReportedAndAnotherCanBeChosen) {
  // Opening LPT2 with DenyAll stands for another station at work on it: the dialog's own open of
  // printer 2 then fails.
  const int16_t other_station = platform::dos_open("LPT2", platform::DosShare::DenyAll);
  ASSERT_GE(other_station, 0);
  use_ansi_terminal();
  OutputDevice chosen;
  // Printer 2 is busy and reported as 69/9, the N declines it, and the printer question comes
  // again and takes the 3.
  console.fake.type("P\r2\rN\r3\r");
  EXPECT_EQ(select_output_device(chosen), 0);
  EXPECT_EQ(chosen.printer_number, 3);
  EXPECT_EQ(shown_message(), "69/9");
  EXPECT_STREQ(files::printer_state().device, "LPT3");
  platform::dos_close(other_station);
}

TEST_F(OutputDeviceTest, ANewReportFileIsCreatedAndChosen) {
  const std::string name = dir / "NEW.TXT";
  OutputDevice chosen;
  console.fake.type("F\r" + name + "\r");
  EXPECT_EQ(select_output_device(chosen), 0);
  // The file exists before any run has begun: the dialog itself creates it, not the first line
  // written.
  EXPECT_TRUE(dir.exists("NEW.TXT"));
  EXPECT_EQ(chosen.kind, device::kFile);
  EXPECT_EQ(chosen.report_file_name, name);
  EXPECT_EQ(runtime::trim_trailing(prompt_line()), "File " + name + " Selected.");
}

TEST_F(OutputDeviceTest, AnExistingFileIsEmptiedOnlyAfterYes) {
  dir.write("OLD.TXT", "old report");
  use_ansi_terminal();
  const std::string name = dir / "OLD.TXT";
  const std::string other = dir / "OTHER.TXT";
  OutputDevice chosen;
  // The N leads back to the file name question. OTHER.TXT does not exist yet, so its name is taken
  // without a yes or no.
  console.fake.type("F\r" + name + "\rN\r" + other + "\r");
  EXPECT_EQ(select_output_device(chosen), 0);
  EXPECT_EQ(dir.read("OLD.TXT"), "old report");
  EXPECT_TRUE(dir.exists("OTHER.TXT"));

  // Any answer but Y or N asks again.
  console.fake.type("F\r" + name + "\rQ\rY\r");
  EXPECT_EQ(select_output_device(chosen), 0);
  // The old text is gone as soon as the dialog ends, before a report writes anything.
  EXPECT_EQ(dir.read("OLD.TXT"), "");
  EXPECT_EQ(shown_message(), "69/62");
}

TEST_F(OutputDeviceTest, EscapeFromTheFileNameGoesBackToTheDevice) {
  OutputDevice chosen;
  console.fake.type("F\r" + kTab + "S\r");
  EXPECT_EQ(select_output_device(chosen), 0);
  EXPECT_EQ(chosen.kind, 'S');
  // Going back from the file name must leave no name behind in a device that is not a file.
  EXPECT_STREQ(chosen.report_file_name, "");
}

TEST_F(OutputDeviceTest, ASecondRunOnAFileAppendsToTheFirst) {
  const OutputDevice file = report_file_device("RUNS.TXT");
  for (const char* line : {"first run", "second run"}) {
    ASSERT_EQ(begin_report_output(run, file), 0);
    // While a run is going the handle is that of the open file; between runs it returns to
    // kReportFileChosen, which lets the next run open the same file again and append.
    EXPECT_NE(run.report_file_handle, kReportFileChosen);
    write_report_line(run, line);
    // This completes the page with a form feed, as no layout gives a page length. The line count
    // is then 0, so end_report adds no second form feed.
    end_page(run);
    end_report(run);
    EXPECT_EQ(run.report_file_handle, kReportFileChosen);
  }
  EXPECT_EQ(dir.read("RUNS.TXT"), "first run\r\n\f\r\nsecond run\r\n\f\r\n");
  release_output_device(run);
  EXPECT_EQ(run.device.kind, device::kNone);
  EXPECT_EQ(run.report_file_handle, kNoReportFile);
  EXPECT_STREQ(run.device.report_file_name, "");
}

TEST_F(OutputDeviceTest, AReportFileThatCannotBeOpenedIsReported) {
  EXPECT_EQ(begin_report_output(run, report_file_device("MISSING.TXT", false)), 1);
  EXPECT_EQ(shown_message(), "78/1");
  // The failed open leaves the handle at its value between runs, so the end_report below has no
  // file to close and still returns 0.
  EXPECT_EQ(run.report_file_handle, kReportFileChosen);
  EXPECT_EQ(end_report(run), 0);
}

TEST_F(OutputDeviceTest, PrintModeStringsComeFromThePrinterRecord) {
  write_printer_record(2, "\x1b(s5H", "\x1b(s0H");
  runtime::system_record().highest_printer = 5;
  OutputDevice chosen;
  console.fake.type("5\r2\r");
  ASSERT_EQ(select_output_device(chosen), 0);
  EXPECT_EQ(begin_report_output(run, chosen), 0);
  write_report_line(run, "line");
  // Without an end_report before it, the release has to finish the page first and send the
  // mode-off string last; the other way round, the form feed would print outside the mode.
  release_output_device(run);
  EXPECT_EQ(dir.read("LPT2.PRN"),
            "\x1b(s5H"
            "line\r\n\f\r\n"
            "\x1b(s0H");
}

TEST_F(OutputDeviceTest, AMissingConfigurationFileIsReported) {
  EXPECT_EQ(send_print_mode(0, 3), 1);
  EXPECT_EQ(shown_message(), "78/1");
  // A file of 100 bytes ends long before the printer records, so now the read fails with status 5
  // instead of the open with status 1.
  dir.write("UTCONFIG.DAT", std::string(100, '\0'));
  EXPECT_EQ(send_print_mode(kOnlyPrinter, 3), 5);
  EXPECT_EQ(shown_message(), "78/5");
  // A mode outside 0 to 9 sends nothing.
  EXPECT_EQ(send_print_mode(kSendModeOn, 12), 0);
  EXPECT_FALSE(dir.exists("LPT1.PRN"));
}

TEST_F(OutputDeviceTest, ReleasingAPrinterFinishesAPartlyFilledPage) {
  begin_report_output(run, OutputDevice{device::kPrinter});
  write_report_line(run, "only line");
  release_output_device(run);
  EXPECT_EQ(dir.read("LPT1.PRN"), "only line\r\n\f\r\n");
  EXPECT_EQ(run.page_line_count, 0);
}

TEST_F(OutputDeviceTest, TheAuxiliaryPortGetsItsLinesBetweenThePortStrings) {
  use_ansi_terminal();
  put_station_text(console::station::kAuxiliaryOn, "\x1b[5i");
  put_station_text(console::station::kAuxiliaryOff, "\x1b[4i");
  // Discards what was written so far, so that the comparison below sees the output of the run
  // alone.
  take_output();
  begin_report_output(run, OutputDevice{device::kAuxiliaryPort});
  write_report_line(run, "to the port");
  end_report(run);
  EXPECT_EQ(take_output(),
            "\x1b[5i"
            "to the port\r\n"
            "\x1b[4i");
  // The end of the run switched the port off with the page still unfinished. The release therefore
  // switches it on again for the form feed and then off.
  release_output_device(run);
  EXPECT_EQ(take_output(),
            "\x1b[5i"
            "\f\r\n"
            "\x1b[4i");
}

TEST_F(OutputDeviceTest, AScreenReportRunsAsStreamOutputAndWaitsAtItsEnd) {
  use_ansi_terminal();
  put_station_text(console::station::kReportClearScreen, "\x1b[H\x1b[J");
  // Set to 1 so that the run's change to 0, and the return to 1 at its end, can both be seen.
  console::shadow_recording_level() = 1;
  take_output();
  begin_report_output(run, OutputDevice{device::kScreen});
  EXPECT_NE(take_output().find("\x1b[H\x1b[J"), std::string::npos);
  EXPECT_EQ(runtime::console_open_flag(), 0);
  EXPECT_EQ(console::shadow_recording_level(), 0);
  write_report_line(run, "a line");
  // Answers the continue pause at the end of the report; a single line is far from the pause after
  // 20 lines.
  console.fake.type("x");
  end_report(run);
  EXPECT_NE(take_output().find("a line\r\n\r\n\r\nPlease Enter RTN To Continue:"), std::string::npos);
  EXPECT_TRUE(console.fake.keys.empty());
  EXPECT_EQ(runtime::console_open_flag(), 1);
  EXPECT_EQ(console::shadow_recording_level(), 1);
  // Released, the screen is cleared and the header with the program title drawn again.
  release_output_device(run);
  const std::string repainted = take_output();
  EXPECT_NE(repainted.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(repainted.find("Sample"), std::string::npos);
}

TEST_F(OutputDeviceTest, ProgramStartClosesBothOutputContexts) {
  // A layout is opened first, so that no_layout() at the end proves that close_report_outputs
  // closed it.
  write_layouts({report_header(1, 1, 0, 60, 80, 0)});
  ASSERT_EQ(open_print_layout(), 0);
  close_report_outputs();
  // The run is the program's own: a program starts with a new one.
  const ReportRun started;
  EXPECT_EQ(started.device.kind, device::kNotStarted);
  EXPECT_EQ(started.report_file_handle, kNoReportFile);
  EXPECT_TRUE(no_layout());
}

}  // namespace
}  // namespace report
