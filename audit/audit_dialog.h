// The dialogs of the audit programs: a row of steps the operator answers in turn (each
// asked again until it is accepted; escape goes back one step, escape from the first
// leaves the dialog), the forms of a dialog painted with their values and blanked
// again, and the values a report's page heading takes from the station and company.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "audit/report_pages.h"
#include "report/output_device.h"

namespace audit {

// A step: 0 accepted, 45 back, kSkipStep passes it in the direction the operator is
// going (a step that does not apply), anything else asks the same step again.
using DialogStep = std::function<int16_t()>;
constexpr int16_t kSkipStep = -1;
// Runs the steps from `at` on: true when the last was accepted (`at` is then the last
// step), false when the operator went back from the first.
bool run_steps(const std::vector<DialogStep>& steps, size_t& at);
// A step that enters a form from its first field.
DialogStep form_step(uint8_t form);
// The report format (`remembered`: the last format listed, -1 before the first list),
// asked on form 3 beside the list of form 2.
constexpr uint8_t kFormatListForm = 2;
constexpr uint8_t kFormatQuestionForm = 3;
DialogStep format_step(int16_t& remembered);
// The layout of the chosen format loaded and the device chosen into `chosen` (which
// must outlive the step); escape releases the layout and goes back.
DialogStep device_step(report::OutputDevice& chosen);

// Paints the forms and shows their values; blanks them.
void show_forms(std::initializer_list<uint8_t> forms);
void blank_forms(std::initializer_list<uint8_t> forms);

// Today's date (the station's date of the day), the company's code and name.
void fill_heading(ReportHeading& heading);

// What an audit program does first: its context (module ZPAY, version 02.00, title and
// number), the program initialisation, its screen forms and its files (read only); a
// program that cannot have them goes back to the module menu. Then the hours flags.
struct AuditFiles;
void start_audit_program(uint8_t program_number, const char* title,
                         std::initializer_list<int16_t> file_numbers, AuditFiles& files);

// What an audit program reads when it starts: the hours flags of the payroll control
// record into audit_hours_flags(), and the capacity (field 3 of the control record)
// of a file.
void read_hours_flags(int16_t employees_handle);
int16_t file_capacity(int16_t handle);

}  // namespace audit
