// The job writer of the programs: start_sort writes the station's job file with the
// sort jobs asked for and names the sort as the next program. A program builds its
// jobs (SortJob, sort_job.h: the data file's full name, the program to run after the
// sort, the records first .. end - 1, record and key length, key offset or typed
// parts) and calls it as its last step; the sort later runs them and starts the named
// program.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/message_location.h"
#include "sort/sort_job.h"

namespace sort {

constexpr runtime::MessageLocation kJobFileLocation{80};

// `requests` ends with an entry whose data file name is empty. Creates the job file
// "WORK%02d.DAT" in the work directory exclusively (emptying an old one), writes the
// jobs as records 0, 1, ..., closes it, sets the next-program name to the sort
// ("SORT00%02d.OVR" with the release number) and leaves the program: it does not
// return. A failure is shown at location 80 and its status returned, and no job file
// is left behind. When the dictionary cannot be opened the job file has no directory;
// while the dictionary or the path table are held exclusively elsewhere it waits.
int16_t start_sort(const SortJob* requests);

// What the sort and start_sort agree on for a module and company: the job file's
// directory (empty for company "00" or when the dictionary cannot be opened). A
// failure is shown at location 80; 0, or the status of a path table that failed.
int16_t job_directory(const char* module_code, const char* company_code, bool wait_while_in_use,
                      std::string& prefix_out);

}  // namespace sort
