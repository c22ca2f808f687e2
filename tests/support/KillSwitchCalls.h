#pragma once
// Kills its process (SIGKILL) right after the n-th truncation or flush to disk (truncate,
// ftruncate, fsync, fdatasync) of a file whose path holds one of the given strings: what was
// done stays on the disk, nothing after it is done. For plain file code, as KillSwitchFiles is
// for SQLite's; meant for a process of its own (a fork).

#include <string>
#include <vector>

namespace kill_switch_calls {

// Counts from now on the calls on paths holding one of `parts`, and kills the process right
// after the n-th (never when n < 1).
void arm(std::vector<std::string> parts, long n);
// Calls counted since the switch was armed.
long counted();

}  // namespace kill_switch_calls
