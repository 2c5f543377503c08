#pragma once
// Child processes of this same executable (/proc/self/exe), for the tools that spread games over
// processes: each child gets its own arguments and its own output files.

#include <sys/types.h>

#include <string>
#include <vector>

namespace torqly {

// Starts this executable with `args` (without argv[0]); stdout and stderr go to the files named
// ("" keeps the parent's). Returns the child's pid, or -1 with `error` set.
pid_t SpawnSelf(const std::vector<std::string>& args, const std::string& stdoutFile,
                const std::string& stderrFile, std::string& error);
// Waits for a child: its exit status, or 128 + the signal that ended it.
int WaitSelf(pid_t pid);
// Waits for any child: its pid (-1 when there is none) and status as WaitSelf.
pid_t WaitAnySelf(int& status);

}  // namespace torqly
