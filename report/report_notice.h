// Notices of what became of a report, for the message line (row 23): where a report
// file or a printer's output went and how many pages it holds, that a report found nothing to print, or
// that a wide format is not for the screen. A
// notice is kept until the program has repainted its screen and shows it there (its
// menu comes back after a report); it then stays until the operator leaves the next
// field, as a message does.
#pragma once

#include <cstdint>

namespace report {

// Keeps "Report in /home/clerk/ccAudit.txt: 3 pages." after a run to the report file
// `name` (a path too long for the line keeps its end).
void keep_report_file_notice(const char* name, int32_t pages);
// Keeps "Report on LPT1 (|lp -d office): 3 pages." after a run to a printer device:
// where its bytes went, its setting or the file that stands for it.
void keep_report_printer_notice(const char* device, int32_t pages);
// Keeps the text as it stands ("No postings selected").
void keep_report_notice(const char* text);
// Shows the notice kept, if any, and forgets it.
void show_kept_report_notice();
// Shows the text at once (a notice of the device dialog).
void show_report_notice(const char* text);

}  // namespace report
