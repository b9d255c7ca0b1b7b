// What one posting has changed in the posting files so far (one employee of an
// automatic run, one confirmed line of the interactive entry, one new header), so that
// a posting that cannot be finished is taken back whole: each record it added, and
// each record it changed as that record stood before its first change. The undo goes
// in the reverse order of the changes: the kept records are written back as they were
// and the added records deleted, so that the chains, the owners' heads and tails and
// the header's totals are what they were before the posting began, and no line or
// header it added is left outside a chain.
//
// The first failure is the one the operator sees: the undo runs with the storage
// messages switched off. A step of the undo that fails itself leaves that record as
// the failure left it (the maintenance tool then names it) and the undo goes on with
// the others.
//
// The records of a posting belong to an employee this station holds locked, so no
// other station changes them between the posting and its undo.
#pragma once

#include <cstdint>
#include <vector>

namespace posting {

class PostingUndo {
 public:
  // A record the posting added (undone by deleting it).
  void added(int16_t handle, int32_t record);
  // A record about to be changed. REQUIRES: the file's data record buffer holds it as
  // it stands in the file. Only its first image counts, and a record the posting added
  // itself needs none.
  void keep(int16_t handle, int32_t record);
  bool empty() const { return changes_.empty(); }
  // Takes the posting back and forgets it: 0, or the status of the first step that
  // failed. The files' buffers hold whatever the undo last read or wrote.
  int16_t undo();
  // The posting is complete: nothing to take back.
  void forget() { changes_.clear(); }

 private:
  struct Change {
    int16_t handle;
    int32_t record;
    bool added;
    std::vector<uint8_t> before;  // of a kept record
  };
  bool holds(int16_t handle, int32_t record) const;
  std::vector<Change> changes_;
};

}  // namespace posting
