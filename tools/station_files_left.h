// The files a station's audit or sort leaves in the work directory when it does not
// finish (the station was switched off or killed): the audit work file
// "%s%02dWK.DAT" and the work-order summary "%s%02dW2.DAT" of the module, the sort job
// "WORK%02d.DAT" and the sort's temporary files "SORT%1d%02d.DAT". Each is reported
// with the console it belongs to, as the station's unfinished work; nothing is opened.
#pragma once

#include <string>

#include "storage/storage_check.h"

namespace tools {

// The reports of one file name of the work directory: true (and one problem line)
// when the name is one of a station's files of the module.
bool report_station_file(const std::string& name, const std::string& module, storage::CheckReport& report);

// Every station file of the module in the work directory of module and company.
void check_station_files(const char* module, const char* company, storage::CheckReport& report);

// Every console's undo journal in the work directory that holds an unfinished change
// of a station that is not running (one problem each; a running station's is its own).
void check_journals(const char* module, const char* company, storage::CheckReport& report);

}  // namespace tools
