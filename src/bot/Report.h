#pragma once
// The balancing report: what many bot games say about the game, computed from their game-log lines.
// report.json holds the settings, per bot the distributions (min, p10, median, mean, p90, max) of
// score, seconds, taps, floors cleared, boxes done and relives, results by kind, deaths by boxes
// done with the survival curve, deaths by the floors on the board at the end, and the colour count
// reached; a "run" member (wall time, jobs, shard) is kept apart, so the rest depends only on the
// games. index.html shows the figures as PNG plots drawn with cairo, embedded, readable offline.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace torqly {

struct ReportInput {
    nlohmann::ordered_json settings;  // games, seed, tapInterval, bots
    // Per bot name, in the settings' order: the lines of its games in seed order.
    std::map<std::string, std::vector<nlohmann::json>> games;
};

// report.json without its "run" member.
nlohmann::ordered_json BuildReport(const ReportInput& input);
// index.html for a report (as BuildReport wrote it, "run" included or not) of those games.
std::string ReportHtml(const nlohmann::ordered_json& report, const ReportInput& input);

}  // namespace torqly
