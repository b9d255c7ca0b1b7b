// The renderer and the terminal console: first paint, changed cells only, colours
// from PC attributes (colour and monochrome, the normal one as the terminal's own),
// the wait to wrap after column 80, the small-terminal line, repaint after a size
// change (at once while a key is awaited, in both personalities), and the end of input.
#include "platform/renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "platform/console_io.h"

namespace platform {
namespace {

// Each case draws into a private video memory and compares the exact bytes the renderer passes to
// its sink, which are collected in sent. The renderer remembers what it painted, so the order of
// the render calls within a case matters.
class RendererTest : public ::testing::Test {
 protected:
  RendererTest() : renderer([this](std::string_view bytes) { sent.append(bytes); }) {
    for (size_t at = 0; at < memory.size(); at += 2) {
      memory[at] = ' ';
      memory[at + 1] = 0x07;
    }
  }
  // A cell is written as the PC word: the low byte is the character, the high byte the attribute.
  // 0x0741 is an A in attribute 07, and row 24, column 79 lands at 160 x 24 + 158 = 3998.
  void put(int row, int column, uint16_t cell) {
    size_t at = kBytesPerRow * row + 2u * column;
    memory[at] = static_cast<uint8_t>(cell & 0xFF);
    memory[at + 1] = static_cast<uint8_t>(cell >> 8);
  }
  // Empties sent first, so the result holds only what this one call produced; an empty string
  // means the terminal was already up to date.
  std::string render(CursorPosition cursor = {}, TerminalSize size = {}, bool mono = false,
                     bool place = true) {
    sent.clear();
    renderer.render(memory.data(), mono, cursor, size, place);
    return sent;
  }

  std::vector<uint8_t> memory = std::vector<uint8_t>(kVideoMemoryBytes);
  std::string sent;
  // Declared last because its sink appends to sent: it is built after the string and destroyed
  // before it.
  Renderer renderer;
};

TEST_F(RendererTest, FirstPaintClearsAndDrawsAll25Rows) {
  put(0, 0, 0x0741);
  put(24, 79, 0x075A);
  std::string first = render();
  // rfind with position 0 matches only at the very start, so this is a test of the prefix. The A
  // must follow the clear and the pen reset directly.
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[1;1H\x1b[0mA", 0), 0u)
      << "07 in the terminal's own colours";
  EXPECT_NE(first.find("\x1b[25;1H"), std::string::npos) << "each row is addressed after the wrap";
  EXPECT_EQ(first.substr(first.size() - 7), "Z\x1b[1;1H") << "row 25 is painted; the cursor goes home";
  EXPECT_EQ(render(), "") << "nothing changed, nothing sent";
}

// The first paint leaves the cursor at home. From there column 5 is five to the right, column 4 is
// one back and so a plain backspace, and column 1 is three back.
TEST_F(RendererTest, CursorMovesAlongTheRowAreRelative) {
  render();
  EXPECT_EQ(render({0, 5}), "\x1b[5C");
  EXPECT_EQ(render({0, 4}), "\b");
  EXPECT_EQ(render({0, 1}), "\x1b[3D");
  // The cursor stands in column 1, so the cell in column 3 needs a move of two. Writing it leaves
  // the cursor in column 4, which explains the three steps back in the last check.
  put(0, 3, 0x0741);
  EXPECT_EQ(render({0, 1}, {}, false, false), "\x1b[2CA")
      << "without placing the cursor the terminal's stays after the cell";
  EXPECT_EQ(render({0, 1}), "\x1b[3D");
}

// Two neighbouring cells share one address, since writing X already brings the cursor to Y.
// Addresses count from 1, so row 2, column 5 is sent as 3;6.
TEST_F(RendererTest, OnlyChangedCellsAreSent) {
  render();
  put(2, 5, 0x0758);
  put(2, 6, 0x0759);
  EXPECT_EQ(render(), "\x1b[3;6HXY\x1b[1;1H");
  put(10, 0, 0x1E41);
  EXPECT_EQ(render({10, 1}), "\x1b[11;1H\x1b[93;44mA") << "the cursor is already where it goes";
}

// A character in column 80 leaves the terminal's cursor waiting to wrap, where a relative move
// can't be relied on. The b in the next row must therefore get an absolute address although it
// follows directly in memory.
TEST_F(RendererTest, AfterTheLastColumnTheNextCellIsAddressed) {
  render();
  put(0, 79, 0x0761);
  put(1, 0, 0x0762);
  EXPECT_EQ(render({1, 1}), "\x1b[79Ca\x1b[2;1Hb") << "along the row a move, after the wrap an address";
}

// The PC counts blue as 1 and red as 4, the terminal the other way round. 1F is foreground 15 on
// background 1, hence 97 and 44; 4E is 14 on 4, hence 93 and 41. In 87 only the blink bit differs
// from 07.
TEST_F(RendererTest, ColoursFromThePcAttribute) {
  // From the pen of the first paint (07: the terminal's own colours) only what differs
  // is sent.
  const std::pair<uint8_t, std::string> cases[] = {{0x1F, "\x1b[97;44m"}, {0x4E, "\x1b[93;41m"},
                                                   {0x02, "\x1b[32;40m"}, {0x30, "\x1b[30;46m"},
                                                   {0x87, "\x1b[5m"},     {0x70, "\x1b[30;47m"}};
  for (const auto& [attribute, sgr] : cases) {
    // The full repaint ends in blank cells of attribute 07, which gives every round the same pen
    // to start from.
    renderer.invalidate();
    render();
    put(0, 0, static_cast<uint16_t>(attribute << 8 | 'x'));
    std::string out = render({0, 1});
    EXPECT_NE(out.find(sgr + "x"), std::string::npos) << std::hex << int(attribute) << ": " << out;
    put(0, 0, 0x0720);
  }
}

// Leaving blink goes through a full reset. As the new cell has attribute 07, the terminal's own
// colours, nothing has to follow the reset.
TEST_F(RendererTest, BlinkOffResetsThePen) {
  render();
  put(0, 0, 0x8741);
  EXPECT_EQ(render({0, 1}), "\x1b[5mA") << "the cursor is home after the first paint";
  put(0, 1, 0x0742);
  EXPECT_EQ(render({0, 2}), "\x1b[0mB");
}

// In monochrome the low bits choose a look, not a colour: 01 is underlined (4) in the normal
// foreground, where a colour display would show blue.
TEST_F(RendererTest, MonochromeAttributes) {
  const std::pair<uint8_t, std::string> cases[] = {
      {0x70, "\x1b[30;47m"}, {0x01, "\x1b[37;4m"}, {0x0F, "\x1b[97m"}, {0x00, "\x1b[30;40m"}};
  for (const auto& [attribute, sgr] : cases) {
    renderer.invalidate();
    // The baseline is painted in monochrome too, so the second call differs from it by one cell
    // only.
    render({}, {}, true);
    put(0, 0, static_cast<uint16_t>(attribute << 8 | 'm'));
    std::string out = render({0, 1}, {}, true);
    EXPECT_NE(out.find(sgr + "m"), std::string::npos) << std::hex << int(attribute) << ": " << out;
    put(0, 0, 0x0720);
  }
}

// C4 is the horizontal line and goes out as U+2500. With UTF-8 off the corner DA becomes a plus.
// The exact match also shows that switching the encoding sends no repaint, only the backspace to
// column 0 and the changed cell.
TEST_F(RendererTest, CharactersInTheTerminalsEncoding) {
  render();
  put(0, 0, 0x07C4);
  EXPECT_EQ(render({0, 1}), "\u2500");
  renderer.set_utf8(false);
  put(0, 0, 0x07DA);
  EXPECT_EQ(render({0, 1}), "\b+");
}

// The size is given as rows, then columns, while the message names columns first: {20, 70} reads
// 70 x 20. The line goes into the terminal's last row.
TEST_F(RendererTest, SmallTerminalGetsOneLineAndTheProgramGoesOn) {
  std::string first = render({}, {20, 70});
  EXPECT_NE(first.find("\x1b[20;1H\x1b[30;47mTerminal is 70 x 20; the screen needs 80 x 25."),
            std::string::npos);
  put(3, 3, 0x0741);
  EXPECT_EQ(render({}, {20, 70}).find("\x1b[2J"), std::string::npos) << "no repaint while the size stays";
}

TEST_F(RendererTest, SizeChangeRepaintsEverything) {
  render();
  EXPECT_EQ(render({}, {30, 100}).rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  // The size is the same as in the call before, so this repaint comes from invalidate alone.
  renderer.invalidate();
  EXPECT_EQ(render({}, {30, 100}).rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
}

// The terminal console in its two personalities.
class TerminalConsoleTest : public ::testing::Test {
 protected:
  // Video memory and the BIOS cursor are global to the process; without the reset one case would
  // start with the cells and cursor of another.
  TerminalConsoleTest() : console(terminal.port(), true, true) { video_reset(); }
  // Must stay the first member: the references below bind to its fields and the console is built
  // from its port.
  ScriptedTerminal terminal;
  std::string& sent = terminal.sent;
  std::deque<int>& keys = terminal.keys;
  TerminalConsoleIo console;
};

// Bytes are held back until the flush. The escape sequence passes unchanged; only the line
// character C4 is converted.
TEST_F(TerminalConsoleTest, TerminalStationSendsTheStreamAtFlushConverted) {
  for (uint8_t byte : {uint8_t{0x1B}, uint8_t{'['}, uint8_t{'H'}, uint8_t{0xC4}}) console.console_out(byte);
  EXPECT_EQ(sent, "");
  console.console_flush();
  EXPECT_EQ(sent, "\x1b[H\u2500");
}

// The carriage return and line feed bring c to the start of row 1, byte 160 of the memory. The
// cursor then stands at row 1, column 1, which the terminal counts as 2;2.
TEST_F(TerminalConsoleTest, PcScreenTeletypesIntoVideoMemoryAndRendersIt) {
  console.set_pc_screen(true);
  for (char c : std::string("ab\r\nc")) console.console_out(static_cast<uint8_t>(c));
  EXPECT_EQ(sent, "");
  const uint8_t* memory = video_memory(kColourSegment);
  EXPECT_EQ(memory[0], 'a');
  EXPECT_EQ(memory[kBytesPerRow], 'c');
  console.console_flush();
  EXPECT_EQ(sent.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << "first paint";
  sent.clear();
  EXPECT_FALSE(console.key_ready());
  EXPECT_EQ(sent, "\x1b[2;2H") << "before a key the cursor goes where the teletype left it";
}

TEST_F(TerminalConsoleTest, KeysAreDecodedAndTheScreenIsUpToDateBeforeTheWait) {
  console.set_pc_screen(true);
  keys = {0x1B, '[', 'A', 'q'};
  // An extended key takes two waits: first 0, then the scan code, 48h for the Up arrow. The three
  // bytes of the sequence are thus consumed before q is reached.
  EXPECT_EQ(console.key_wait(), 0);
  EXPECT_FALSE(sent.empty()) << "rendered before waiting";
  EXPECT_EQ(console.key_wait(), 0x48);
  EXPECT_TRUE(console.key_ready());
  EXPECT_EQ(console.key_wait(), 'q');
  EXPECT_EQ(console.key_wait(), 27) << "a port without an end of its own answers escape";
}

// The end of input is reported to the port once per read that meets it, by the wait
// and by the key check alike; the Linux port ends the station there.
TEST_F(TerminalConsoleTest, TheEndOfInputIsReportedToThePort) {
  ScriptedTerminal ending;
  int reported = 0;
  TerminalPort port = ending.port();
  // The hook is set before the console is built from the port, which is why this case brings its
  // own terminal and console.
  port.input_ended = [&] { ++reported; };
  TerminalConsoleIo station(port, true, true);
  ending.keys = {'a'};
  EXPECT_EQ(station.key_wait(), 'a');
  EXPECT_EQ(reported, 0);
  station.key_wait();
  EXPECT_EQ(reported, 1);
}

TEST_F(TerminalConsoleTest, ASizeChangeWhileWaitingPaintsThePcScreenAgainAtOnce) {
  console.set_pc_screen(true);
  console.console_out('A');
  console.console_flush();
  sent.clear();
  terminal.size = {20, 70};
  keys = {kTerminalResized, 'k'};
  EXPECT_EQ(console.key_wait(), 'k');
  // The marks are used as lengths of sent at each read. The first read delivers the size change,
  // the second the k, so everything before mark 1 was painted between the two.
  ASSERT_EQ(terminal.read_marks.size(), 2u);
  const std::string before_the_key = sent.substr(0, terminal.read_marks[1]);
  EXPECT_EQ(before_the_key.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << "painted again before the next key";
  EXPECT_NE(before_the_key.find("Terminal is 70 x 20; the screen needs 80 x 25."), std::string::npos);
  // Large enough again: the screen comes back without the line.
  sent.clear();
  // The marks are offsets into sent and have to be cleared together with it.
  terminal.read_marks.clear();
  terminal.size = {25, 80};
  keys = {kTerminalResized, 'k'};
  EXPECT_EQ(console.key_wait(), 'k');
  const std::string again = sent.substr(0, terminal.read_marks[1]);
  EXPECT_EQ(again.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_EQ(again.find("Terminal is"), std::string::npos);
  EXPECT_NE(again.find('A'), std::string::npos);
}

// The console keeps no cells of a terminal stream to redraw from, so the picture comes from the
// callback. At 24 rows the terminal is one row short, which also brings up the size line.
TEST_F(TerminalConsoleTest, ATerminalStreamIsRepaintedByTheConsoleAndShowsTheSizeLine) {
  int repaints = 0;
  console.set_stream_repaint([&] {
    ++repaints;
    for (char c : std::string("\x1b[Hpicture")) console.console_out(static_cast<uint8_t>(c));
  });
  terminal.size = {24, 80};
  keys = {kTerminalResized, 'k'};
  EXPECT_EQ(console.key_wait(), 'k');
  EXPECT_EQ(repaints, 1);
  // Escape 7 and escape 8 save and restore cursor and pen around the line. The literals are split
  // after \x1b because a digit directly behind it would be read as part of the hexadecimal escape.
  EXPECT_EQ(sent,
            "\x1b[Hpicture\x1b"
            "7\x1b[24;1H\x1b[0;30;47m" +
                size_complaint({24, 80}) +
                "\x1b"
                "8")
      << "the line after the picture, the station's cursor and pen kept";
  sent.clear();
  console.console_out('x');
  console.console_flush();
  EXPECT_NE(sent.find("Terminal is 80 x 24"), std::string::npos) << "it stays while the terminal is small";
  sent.clear();
  // The terminal grows without a resize key in the queue; the next flush must find the new size by
  // itself and leave the line out.
  terminal.size = {25, 80};
  console.console_out('y');
  console.console_flush();
  EXPECT_EQ(sent, "y");
}

// No flush is called here: the bell doesn't wait for buffered output.
TEST_F(TerminalConsoleTest, BellGoesOutAtOnce) {
  console.display_bell();
  EXPECT_EQ(sent, "\a");
}

}  // namespace
}  // namespace platform
