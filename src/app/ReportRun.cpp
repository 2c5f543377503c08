#include "app/ReportRun.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/SelfProcess.h"
#include "bot/Report.h"
#include "core/TempFolder.h"
#include "platform/StateFile.h"

namespace torqly {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct Task {
    std::string bot;
    int k = 0;
};

// report.json (with `run`), index.html and games.jsonl of a finished set of games.
bool WriteReport(const fs::path& dir, const ReportInput& input, const Json& run) {
    Json report = BuildReport(input);
    report["run"] = run;
    std::string games;
    for (const std::string& bot : input.settings["bots"].get<std::vector<std::string>>()) {
        auto it = input.games.find(bot);
        if (it == input.games.end()) continue;
        for (const nlohmann::json& l : it->second)
            games += l.dump() + "\n";
    }
    bool ok = platform::StateFile::Write(dir / "games.jsonl", games) &&
              platform::StateFile::Write(dir / "report.json", report.dump(2) + "\n") &&
              platform::StateFile::Write(dir / "index.html", ReportHtml(report, input));
    if (!ok) std::fprintf(stderr, "torqly: cannot write the report in %s\n", dir.string().c_str());
    return ok;
}

class Progress {
public:
    explicit Progress(std::size_t total) : _total(total), _tty(isatty(2)) {}
    void Show(std::size_t done, std::size_t failed, bool last = false) {
        auto now = std::chrono::steady_clock::now();
        if (_tty) {
            const int width = 40;
            int filled = _total ? static_cast<int>(width * done / _total) : width;
            std::fprintf(stderr, "\r[%s%s] %zu/%zu games%s",
                         std::string(static_cast<std::size_t>(filled), '#').c_str(),
                         std::string(static_cast<std::size_t>(width - filled), '.').c_str(), done, _total,
                         failed ? (" (" + std::to_string(failed) + " failed)").c_str() : "");
            if (last) std::fputc('\n', stderr);
        } else if (last || now - _lastLine >= std::chrono::seconds(5)) {
            std::fprintf(stderr, "torqly: %zu/%zu games played%s\n", done, _total,
                         failed ? (", " + std::to_string(failed) + " failed").c_str() : "");
            _lastLine = now;
        }
        std::fflush(stderr);
    }

private:
    std::size_t _total;
    bool _tty;
    std::chrono::steady_clock::time_point _lastLine = std::chrono::steady_clock::now();
};

}  // namespace

int RunReport(const CommandLine& cl) {
    auto started = std::chrono::steady_clock::now();
    fs::path dir = cl.report;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir) || access(dir.c_str(), W_OK) != 0) {
        std::fprintf(stderr, "torqly: cannot write the report folder '%s'\n", cl.report.c_str());
        return 2;
    }
    fs::path temp = engine::MakeTempFolder("torqly-report-");
    if (temp.empty()) {
        std::fprintf(stderr, "torqly: cannot make a temporary folder\n");
        return 1;
    }
    int seed = cl.seed.value_or(1);

    ReportInput input;
    input.settings["games"] = cl.autoplay;
    input.settings["seed"] = seed;
    input.settings["tapInterval"] = std::round(static_cast<double>(cl.tapInterval) * 1e6) / 1e6;
    input.settings["bots"] = cl.bots;
    std::vector<Task> tasks;
    for (const std::string& bot : cl.bots)
        for (int k = cl.shard; k < cl.autoplay; k += cl.shards)
            tasks.push_back({bot, k});

    char interval[32];
    std::snprintf(interval, sizeof interval, "%.9g", static_cast<double>(cl.tapInterval));
    std::map<pid_t, std::size_t> running;
    std::map<std::pair<std::string, int>, nlohmann::json> lines;
    std::vector<std::string> failures;
    std::size_t next = 0, done = 0;
    Progress progress(tasks.size());
    auto name = [&](const Task& t) { return t.bot + "-" + std::to_string(t.k); };
    while (next < tasks.size() || !running.empty()) {
        while (next < tasks.size() && running.size() < static_cast<std::size_t>(cl.jobs)) {
            const Task& t = tasks[next];
            std::vector<std::string> args{"--headless",
                                          "--autoplay",
                                          "1",
                                          "--seed",
                                          std::to_string(seed + t.k),
                                          "--tutorial-done",
                                          "--bot",
                                          t.bot,
                                          "--tap-interval",
                                          interval,
                                          "--data-dir",
                                          (temp / name(t)).string(),
                                          "--game-log",
                                          (temp / (name(t) + ".jsonl")).string()};
            if (!cl.deploy.empty()) args.insert(args.end(), {"--deploy", cl.deploy});
            std::string error;
            pid_t pid = SpawnSelf(args, "/dev/null", (temp / (name(t) + ".err")).string(), error);
            if (pid < 0) {
                failures.push_back(name(t) + ": cannot start: " + error);
                ++done;
            } else {
                running[pid] = next;
            }
            ++next;
        }
        if (running.empty()) continue;
        int status = 0;
        pid_t pid = WaitAnySelf(status);
        auto it = running.find(pid);
        if (it == running.end()) continue;
        const Task& t = tasks[it->second];
        running.erase(it);
        ++done;
        std::ifstream in(temp / (name(t) + ".jsonl"));
        std::string text;
        std::getline(in, text);
        nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        if (status != 0 || !line.is_object()) {
            failures.push_back("game " + std::to_string(t.k) + " (" + t.bot + ", seed " +
                               std::to_string(seed + t.k) + "): exit " + std::to_string(status));
        } else {
            lines[{t.bot, t.k}] = std::move(line);
        }
        fs::remove_all(temp / name(t), ec);
        if (status == 0) fs::remove(temp / (name(t) + ".err"), ec);
        progress.Show(done, failures.size());
    }
    progress.Show(done, failures.size(), true);
    for (auto& [key, line] : lines)
        input.games[key.first].push_back(std::move(line));

    Json run;
    run["jobs"] = cl.jobs;
    run["shard"] = std::to_string(cl.shard) + "/" + std::to_string(cl.shards);
    run["wallSeconds"] =
        std::round(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() * 10) /
        10;
    run["failed"] = failures;
    bool written = WriteReport(dir, input, run);
    for (const std::string& f : failures)
        std::fprintf(stderr, "torqly: %s (its output is kept in %s)\n", f.c_str(), temp.string().c_str());
    if (failures.empty()) fs::remove_all(temp, ec);
    if (written) std::fprintf(stderr, "torqly: report in %s\n", (dir / "index.html").string().c_str());
    return !written || !failures.empty() ? 1 : 0;
}

int MergeReports(const std::string& out, const std::vector<std::string>& dirs) {
    std::optional<Json> settings;
    std::map<std::pair<std::string, long long>, nlohmann::json> lines;
    Json merged = Json::array();
    double wall = 0;
    for (const std::string& d : dirs) {
        std::ifstream in(fs::path(d) / "report.json");
        Json report = Json::parse(in, nullptr, false);
        if (!in.is_open() || !report.is_object() || !report.contains("settings")) {
            std::fprintf(stderr, "torqly: %s holds no report\n", d.c_str());
            return 2;
        }
        if (!settings) {
            settings = report["settings"];
        } else if (*settings != report["settings"]) {
            std::fprintf(stderr, "torqly: %s was run with other settings: %s, not %s\n", d.c_str(),
                         report["settings"].dump().c_str(), settings->dump().c_str());
            return 2;
        }
        if (report.contains("run")) {
            merged.push_back({{"dir", d}, {"run", report["run"]}});
            wall += report["run"].value("wallSeconds", 0.0);
        }
        std::ifstream games(fs::path(d) / "games.jsonl");
        if (!games) {
            std::fprintf(stderr, "torqly: %s holds no games.jsonl\n", d.c_str());
            return 2;
        }
        long long seed = (*settings)["seed"].get<long long>();
        for (std::string text; std::getline(games, text);) {
            if (text.empty()) continue;
            nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
            if (!line.is_object() || !line.contains("seed") || !line["seed"].is_number_integer() ||
                !line.contains("bot") || !line["bot"].is_string()) {
                std::fprintf(stderr, "torqly: %s/games.jsonl holds a line that is no game\n", d.c_str());
                return 2;
            }
            std::pair<std::string, long long> key{line["bot"].get<std::string>(),
                                                  line["seed"].get<long long>() - seed};
            if (lines.count(key)) {
                std::fprintf(stderr, "torqly: game %lld of bot %s is in two reports (%s)\n", key.second,
                             key.first.c_str(), d.c_str());
                return 2;
            }
            lines[key] = std::move(line);
        }
    }
    ReportInput input;
    input.settings = *settings;
    for (auto& [key, line] : lines)
        input.games[key.first].push_back(std::move(line));
    std::error_code ec;
    fs::create_directories(out, ec);
    Json run;
    run["merged"] = merged;
    run["wallSeconds"] = std::round(wall * 10) / 10;
    return WriteReport(out, input, run) ? 0 : 1;
}

}  // namespace torqly
