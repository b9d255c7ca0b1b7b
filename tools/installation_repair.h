// zpaycheck --repair: what the check finds, put right where the files leave no doubt,
// one line per repair. In order: the journals of dead stations rolled back; every
// record file's header counts recounted; every index the check finds damaged or out of
// step with its data file rebuilt from the data records; the posting chains relinked
// where their links leave no doubt (the relinks the posting check proposes), then the
// orphans left taken out and a posting header's totals set from its lines (what the
// journal could not give back). Refused, with one line, while a station has the company's files open or
// is running with a journal of its own.
#pragma once

#include <string>
#include <vector>

namespace tools {

struct RepairResult {
  bool refused = false;
  std::string refusal;             // the one line of a refusal
  std::vector<std::string> lines;  // one per repair
};

RepairResult repair_installation(const char* module, const char* company);

}  // namespace tools
