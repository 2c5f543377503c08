// torqly-catalog: converts, checks and deals the floor and level catalogues.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "rules/TQCatalogCheck.h"
#include "rules/TQCatalogCodec.h"
#include "rules/TQConfig.h"
#include "rules/TQGlassColor.h"
#include "rules/TQSequenceEndless.h"
#include "rules/TQSequenceLevel.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace torqly;

namespace {

// The defaults and limits quoted here are plain text, so a change to the starting values or ranges
// in Deal has to be repeated by hand.
constexpr const char* HELP = R"(usage: torqly-catalog COMMAND ...

Catalogue files are text: Base64 of a gzip stream of a UTF-8 JSON array of records.

  pack SRC.json OUT     Packs a JSON array of floor or level records into a catalogue file.
                        The records are validated first (fields, and the bounds the game
                        loads: counts, pane ids, level hole counts positive multiples of
                        3); output is deterministic. OUT is left untouched when it already
                        holds the same text.
  unpack FILE           Prints the JSON inside a catalogue file. A file that is not
                        Base64 of gzip (bytes after the last gzip member included), that
                        inflates beyond 32 MiB (the game's bound), whose JSON has bytes
                        after the array (a NUL included) or nests deeper than 64 levels is
                        refused; pack refuses such JSON too.
  check DIR             Validates the catalogue set under the resource root DIR
                        (Config/cfg_verion, Config/Floors/Floors1_100.json,
                        Config/Levels/Levels1_1000.json) against the pane templates in
                        DIR/Glass: everything the game refuses when it loads a set (bounded
                        counts, floor 48 present, size types enough for the endless deal,
                        levels name existing floors with a true hole count that is a
                        multiple of 3), and ids unique, pane ids have templates, floor
                        hole counts match them. Prints one line per problem and exits 1
                        when there is any.
  deal --seed S [--boxes N] [--floors N] [--level ID] [--guide-unfinished]
       [--catalog DIR] [--glass-colors K]
                        Prints one JSON object for the game with seed S: the first N box
                        colours ("boxes", default 20), the first 3N screw colours ("screws"),
                        the first floor ids dealt ("floors", default 10) and the pane colour
                        offset ("colorOffset") for K pane colours (default: the number in
                        DIR/Colors/GlassColors.json, else 8). --level deals
                        that level instead of an endless game (its queues may end sooner);
                        --guide-unfinished deals the tutorial game's floors (floor 48 first).
                        DIR is the resource root holding the catalogues (default: the
                        TORQLY_ASSETS variable, else assets beside the executable).
  --help                This text.

Input files must be regular files of at most 64 MiB.
Exit codes: 0 success, 1 failure (message on stderr; also when standard output cannot be
written), 2 bad usage.
)";

// Returns the exit code for bad usage, so that callers can report and return in one statement.
int Usage(const std::string& message) {
    std::cerr << "torqly-catalog: " << message << "\n(see torqly-catalog --help)\n";
    return 2;
}

std::string ReadFile(const fs::path& file) {
    return TQCatalogCodec::ReadFileBounded(file);
}

// The problems of each record on its own, as the game's load sees them; raises with all of them.
template <class Record>
void RefuseBadRecords(const std::string& src, const std::vector<Record>& records, std::size_t maxCount) {
    // An oversized catalogue is reported by its count alone; its records are not looked at one by
    // one. Otherwise the problems of all records are gathered first, so one run shows the whole
    // list.
    std::vector<std::string> problems;
    if (records.size() > maxCount)
        problems.push_back(std::to_string(records.size()) + " records, at most " + std::to_string(maxCount));
    else
        for (const auto& r : records)
            for (auto& p : TQConfig::RecordProblems(r))
                problems.push_back(std::move(p));
    if (problems.empty()) return;
    std::string message = src + ":";
    for (const auto& p : problems)
        message += "\n  " + p;
    throw CatalogError(message);
}

// Parses and validates the source completely before touching the target, so a bad source never
// damages an existing catalogue. Failures are raised as exceptions, which Run turns into exit code
// 1.
int Pack(const std::string& src, const std::string& out) {
    json records;
    try {
        records = TQCatalogCodec::ParseJsonBounded(ReadFile(src));
    } catch (const CatalogError& e) {
        // The parser sees only text, so the file name is added here.
        throw CatalogError(src + ": " + e.what());
    }
    if (!records.is_array()) throw CatalogError(src + ": the JSON must be an array of records");
    // The first record decides for the whole array: a "floors" field means levels. An empty array
    // is handled as floors.
    bool levels = !records.empty() && records[0].is_object() && records[0].contains("floors");
    if (levels)
        RefuseBadRecords(src, TQCatalogCodec::LevelsFromJson(records), TQConfig::MAX_LEVELS);
    else
        RefuseBadRecords(src, TQCatalogCodec::FloorsFromJson(records), TQConfig::MAX_FLOORS);
    // Encodes the parsed JSON itself; the records converted above serve only for validation.
    // Dumping it again drops the source's spacing and sorts the object keys, so layout changes in
    // the source do not alter the output.
    std::string text = TQCatalogCodec::EncodeJsonText(records.dump());
    fs::path target(out);
    std::error_code ec;
    if (fs::exists(target, ec)) {
        // Refuses a directory, for instance, before anything tries to read or overwrite it.
        if (!fs::is_regular_file(target, ec)) throw CatalogError(out + " exists and is not a regular file");
        // Same text: keep the time stamp, so the build does not redo what depends on it.
        if (fs::file_size(target, ec) == text.size() && ReadFile(target) == text) return 0;
    }
    // A bare file name has no parent, and create_directories would be handed an empty path.
    if (target.has_parent_path()) fs::create_directories(target.parent_path());
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes the buffer, so a write that fails late still shows in the stream state
    // tested next.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + out);
    return 0;
}

int Unpack(const std::string& file) {
    std::string jsonText = TQCatalogCodec::DecodeToJsonText(ReadFile(file));
    json value;
    try {
        // Parsing checks the nesting limit as well, so the text is not printed straight after
        // decoding.
        value = TQCatalogCodec::ParseJsonBounded(jsonText);
    } catch (const CatalogError& e) {
        throw CatalogError(file + ": " + e.what());
    }
    std::cout << value.dump(1) << "\n";
    return 0;
}

// Problems go to standard output and the success note to standard error, so a script reading the
// output gets nothing but problems.
int Check(const std::string& dir) {
    auto problems = TQCatalogCheck::Check(dir);
    for (const auto& p : problems)
        std::cout << p << "\n";
    if (!problems.empty()) return 1;
    std::cerr << "torqly-catalog: " << dir << ": catalogues OK\n";
    return 0;
}

// Looks for the resource root in order: the environment variable, "assets" beside the executable,
// "assets" one directory higher, and finally "assets" in the working directory. The last two words
// are returned without a test, so a missing folder only shows when something is loaded from it.
fs::path DefaultRoot(const char* argv0) {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("TORQLY_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    // Without a readable /proc, the path the program was started with has to do.
    if (ec) exe = fs::absolute(argv0);
    for (fs::path candidate : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets"})
        if (fs::is_directory(candidate)) return candidate;
    return "assets";
}

// The number of pane colours in DIR/Colors/GlassColors.json, or the default when it cannot be read.
int PaneColorCount(const fs::path& root) {
    json colors;
    try {
        colors = TQCatalogCodec::ParseJsonBounded(ReadFile(root / "Colors" / "GlassColors.json"));
    } catch (const CatalogError&) {
        return TQGlassColor::DEFAULT_COLOR_COUNT;
    }
    // The order of the tests matters: each one makes the next lookup valid, since indexing by key
    // fails on a JSON value such as an array or a number.
    if (!colors.is_object() || !colors.contains("colors") || !colors["colors"].is_array() ||
        colors["colors"].empty())
        return TQGlassColor::DEFAULT_COLOR_COUNT;
    // The cap equals the upper limit of --glass-colors, so both ways of getting the count share
    // one range.
    return static_cast<int>(std::min<std::size_t>(colors["colors"].size(), 1000));
}

// Reads the options, sets the colour count, loads the catalogues, and then draws from one sequence
// object to fill the JSON. Bad options are thrown as std::invalid_argument, which Run reports as
// bad usage rather than as a failure. When a flag is repeated, the last value wins.
int Deal(const std::vector<std::string>& args, const char* argv0) {
    // Optional, because zero and negative numbers are valid seeds and could not mark a missing
    // one.
    std::optional<std::int32_t> seed;
    int boxes = 20, floorCount = 10;
    std::optional<std::int32_t> level;
    bool guideUnfinished = false;
    fs::path root = DefaultRoot(argv0);
    std::optional<int> glassColors;
    auto number = [](const std::string& flag, const std::string& v) -> long long {
        std::size_t used = 0;
        long long n = 0;
        try {
            n = std::stoll(v, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // The whole text must be consumed: "12x" uses 2 of 3 characters and is refused. A failed
        // conversion leaves used at 0, which differs from the length of any text but the empty
        // one, hence the separate test.
        if (used != v.size() || v.empty())
            throw std::invalid_argument(flag + " needs a number, got \"" + v + "\"");
        return n;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances i past the value, so the loop does not take it for an option. The reference a
        // still names the flag afterwards, which keeps the error messages right.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        // Checks the range in long long, before the caller narrows the result: 3000000000 for
        // --seed is refused instead of wrapping to a negative number.
        auto ranged = [&](long long lo, long long hi) {
            long long n = number(a, value());
            if (n < lo || n > hi)
                throw std::invalid_argument(a + " must be " + std::to_string(lo) + " to " +
                                            std::to_string(hi));
            return n;
        };
        if (a == "--seed")
            seed = static_cast<std::int32_t>(ranged(INT32_MIN, INT32_MAX));
        else if (a == "--boxes")
            boxes = static_cast<int>(ranged(0, 100000));
        else if (a == "--floors")
            floorCount = static_cast<int>(ranged(0, 100000));
        else if (a == "--level")
            level = static_cast<std::int32_t>(ranged(INT32_MIN, INT32_MAX));
        else if (a == "--guide-unfinished")
            guideUnfinished = true;
        else if (a == "--catalog")
            root = value();
        else if (a == "--glass-colors")
            glassColors = static_cast<int>(ranged(1, 1000));
        else
            throw std::invalid_argument("unknown option " + a);
    }
    if (!seed) throw std::invalid_argument("deal needs --seed S");
    // The game takes the colour count from its pane colours; so does the deal unless told otherwise.
    if (!glassColors) glassColors = PaneColorCount(root);
    TQGlassColor::SetColorCount(*glassColors);
    TQConfig::LoadPackaged(root);
    // Both kinds of game are drawn through the same base class, so the loops below need no second
    // version. The endless constructor takes the opposite of the flag: without --guide-unfinished
    // it receives true.
    std::unique_ptr<TQSequenceBase> seq;
    if (level)
        seq = std::make_unique<TQSequenceLevel>(*seed, *level);
    else
        seq = std::make_unique<TQSequenceEndless>(*seed, !guideUnfinished);
    json out;
    out["seed"] = *seed;
    out["mode"] = level ? "level" : "endless";
    if (level) out["level"] = *level;
    out["glassColors"] = *glassColors;
    out["colorOffset"] = TQGlassColor::ColorOffset();
    json b = json::array(), s = json::array(), f = json::array();
    // A negative colour marks the end of the boxes, so the list can be shorter than requested.
    for (int i = 0; i < boxes; ++i) {
        int c = seq->NextBoxColor();
        if (c < 0) break;  // a level's boxes end
        b.push_back(c);
    }
    // Three screws for each requested box, so 20 boxes ask for 60, even if the box list ended
    // early. The finish test applies only to a level and comes before each draw; an endless deal
    // runs to the full count.
    for (int i = 0; i < 3 * boxes && (!level || !seq->isScrewFinish()); ++i)
        s.push_back(seq->NextScrewColor());
    // The test has to precede NextFloor, whose result is dereferenced at once.
    for (int i = 0; i < floorCount && (!level || !seq->isFloorFinish()); ++i)
        f.push_back(seq->NextFloor()->id);
    out["boxes"] = std::move(b);
    out["screws"] = std::move(s);
    out["floors"] = std::move(f);
    std::cout << out.dump() << "\n";
    return 0;
}

// Chooses the command and turns every outcome into an exit code. The argument counts include the
// command word itself, so pack with its two paths makes 3.
int Run(const std::vector<std::string>& args, const char* argv0) {
    if (args.empty()) return Usage("no command");
    const std::string& cmd = args[0];
    try {
        if (cmd == "--help" || cmd == "-h" || cmd == "help") {
            std::cout << HELP;
            return 0;
        }
        if (cmd == "pack") return args.size() == 3 ? Pack(args[1], args[2]) : Usage("pack SRC.json OUT");
        if (cmd == "unpack") return args.size() == 2 ? Unpack(args[1]) : Usage("unpack FILE");
        if (cmd == "check") return args.size() == 2 ? Check(args[1]) : Usage("check DIR");
        if (cmd == "deal") return Deal({args.begin() + 1, args.end()}, argv0);
        return Usage("unknown command \"" + cmd + "\"");
    } catch (const std::invalid_argument& e) {
        return Usage(e.what());
    } catch (const std::exception& e) {
        std::cerr << "torqly-catalog: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    int rc = Run(std::vector<std::string>(argv + 1, argv + argc), argv[0]);
    // A full disk or a closed pipe must not pass for success.
    if (!std::cout.flush()) {
        std::cerr << "torqly-catalog: cannot write to standard output\n";
        // Only a success is changed to 1; an earlier failure keeps its own code.
        return rc == 0 ? 1 : rc;
    }
    return rc;
}
