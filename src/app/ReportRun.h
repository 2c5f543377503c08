#pragma once
// The balancing report's runs: --report plays each game in a child process of its own (a fresh,
// temporary data folder, the tutorial done, seed S + k), J at a time, and writes DIR/report.json,
// DIR/index.html and DIR/games.jsonl (every game's log line); --merge-reports combines the folders
// of partial runs (--shard) into the report one run of all games would have written.

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace torqly {

int RunReport(const CommandLine& commandLine);
int MergeReports(const std::string& out, const std::vector<std::string>& dirs);

}  // namespace torqly
