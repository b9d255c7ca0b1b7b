// A station killed at a chosen host call: the work runs in a child process whose n-th
// host call (counted through the host-call seam, platform/host_files.h, from the start
// of the work) is never made, because the child is killed with SIGKILL just before it,
// as the kernel ends a station that is switched off. What the child wrote before stays
// in the page cache, as it would.
//
//   const int calls = test_support::host_calls_of([&] { post(); });
//   for (int call = 1; call <= calls + 1; ++call) {
//     restore_files();
//     const bool killed = test_support::run_killed_at_call(call, [&] { open(); }, [&] { post(); });
//     ... start again: open the files (the journal is rolled back), compare ...
//   }
//
// The parent must hold no file the child would inherit a lock through (the undo
// journal above all): close it before, as a station that has stopped holds nothing.
#pragma once

#include <functional>

namespace test_support {

// The host calls `work` makes, counted here in this process.
int host_calls_of(const std::function<void()>& work);

// Runs `prepare` and then `work` in a child; the child is killed just before the
// `call`-th host call of `work`. True when it was killed, false when the work ended
// first (the child then exits normally).
bool run_killed_at_call(int call, const std::function<void()>& prepare, const std::function<void()>& work);

}  // namespace test_support
