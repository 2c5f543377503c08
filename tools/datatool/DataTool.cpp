// torqly-data: the player records of a data folder, for support and for tests.
//
//   torqly-data dump  [--data-dir D]            the five records as one JSON object by class name
//   torqly-data check [--data-dir D]            exits 1 naming every record that does not decode
//   torqly-data raw NAME [--data-dir D]         the record's unscrambled object-graph bytes to stdout
//   torqly-data import NAME FILE [--data-dir D] stores FILE's object-graph bytes as record NAME
//
// The game must not be running on the folder: the store refuses a second process. The tool only
// opens a store that exists and never repairs one: a support tool must not change what it inspects.
// Only import writes; the other commands open the store for reading only.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "data/records/CountInfo.h"
#include "data/records/DeviceInfo.h"
#include "data/records/LevelInfo.h"
#include "data/records/PlayerDataInfo.h"
#include "data/records/RecordJson.h"
#include "data/records/ResUpInfo.h"
#include "data/records/SettingInfo.h"
#include "data/serialization/SerializeUtil.h"
#include "engine/Application.h"
#include "engine/store/KeyValueStore.h"

namespace {

using torqly::Serializable;

constexpr const char* USAGE =
    "usage: torqly-data COMMAND [--data-dir DIR]\n"
    "  dump               print the five player records as one JSON object keyed by class name\n"
    "  check              exit 1 naming every record that does not decode\n"
    "  raw NAME           write record NAME's unscrambled object-graph bytes to standard output\n"
    "  import NAME FILE   store the object-graph bytes in FILE as record NAME, as the game stores it\n"
    "NAME is one of CountInfo, DeviceInfo, ResUpInfo, SettingInfo, LevelInfo. FILE is a regular file of at\n"
    "most 1 MiB (1048576 bytes) holding one object graph and nothing after it.\n"
    "dump, check and raw only read: they never change a byte of the folder (no lock file, log or index\n"
    "file is made), so a read-only folder can be inspected.\n"
    "Texts of records the game could not read are kept aside under \"PDI_<NAME>.bad.<UTC time>\": dump\n"
    "shows them under \"aside\", check lists them (they do not fail it). Text that is not UTF-8 is\n"
    "dumped with U+FFFD in place of the bad bytes.\n"
    "DIR defaults to the game's data folder; it must hold the game's store (it is never created, and a\n"
    "corrupt store is reported, not repaired), and the game must not be running on it.\n"
    "Exit codes: 0 success; 1 a record does not decode, a file is refused, or standard output cannot be\n"
    "written; 2 bad usage; 3 the data folder cannot be opened (missing, no store, an empty or foreign\n"
    "file, corrupt, in use).\n";

// A record is a few hundred bytes; a remote-config manifest with its file lists a few kilobytes.
constexpr std::size_t MAX_IMPORT_BYTES = std::size_t{1} << 20;

// Pairs a record's class name with a factory. The commands work through the Serializable base, so
// a further record type needs one entry in Kinds() and no other change to the reading code.
struct RecordKind {
    const char* name;
    std::function<std::unique_ptr<Serializable>()> make;
};

const std::vector<RecordKind>& Kinds() {
    static const std::vector<RecordKind> kinds = {
        {"CountInfo", [] { return std::make_unique<torqly::CountInfo>(); }},
        {"DeviceInfo", [] { return std::make_unique<torqly::DeviceInfo>(); }},
        {"ResUpInfo", [] { return std::make_unique<torqly::ResUpInfo>(); }},
        {"SettingInfo", [] { return std::make_unique<torqly::SettingInfo>(); }},
        {"LevelInfo", [] { return std::make_unique<torqly::LevelInfo>(); }},
    };
    return kinds;
}

// Compares the whole name, case included: "CountInfo" is found, while "countinfo" gives nullptr,
// which main reports as a usage error.
const RecordKind* FindKind(const std::string& name) {
    for (const RecordKind& k : Kinds())
        if (name == k.name) return &k;
    return nullptr;
}

// Reading and importing both build their key here, so they address the same entry: CountInfo is
// stored under PDI_CountInfo.
std::string Key(const RecordKind& k) {
    return "PDI_" + std::string(k.name);
}

// The stored record, or nullptr with `error` set (absent key, unreadable text).
std::unique_ptr<Serializable> Read(engine::KeyValueStore& store, const RecordKind& k, std::string& error) {
    if (!store.HasKey(Key(k))) {
        // Dump compares this exact text to tell a missing record from a damaged one, so change
        // both together.
        error = "absent";
        return nullptr;
    }
    auto record = k.make();
    // DeserializeInto can fail in two ways, by returning false or by throwing. Both end as nullptr
    // with a reason, so one bad record does not stop Dump or Check from going on to the next. The
    // true marks stored text; Import passes false for plain bytes.
    try {
        if (!torqly::SerializeUtil::DeserializeInto(std::string_view(store.GetString(Key(k))), true,
                                                    *record)) {
            error = "the stored graph holds no record";
            return nullptr;
        }
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    return record;
}

// Every kept-aside text of every record, by key.
std::vector<std::string> AsideKeys(const engine::KeyValueStore& store) {
    std::vector<std::string> keys;
    for (const RecordKind& k : Kinds())
        for (auto& key : torqly::PlayerDataInfo::AsideKeys(store, Key(k)))
            keys.push_back(std::move(key));
    return keys;
}

int Dump(engine::KeyValueStore& store) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    int rc = 0;
    for (const RecordKind& k : Kinds()) {
        std::string error;
        auto record = Read(store, k, error);
        if (record) {
            out[k.name] = torqly::RecordToJson(*record);
        } else {
            out[k.name] = nullptr;
            std::cerr << "torqly-data: " << k.name << ": " << error << "\n";
            if (error != "absent") rc = 1;
        }
    }
    auto aside = AsideKeys(store);
    if (!aside.empty()) {
        nlohmann::ordered_json kept = nlohmann::ordered_json::object();
        for (const auto& key : aside)
            kept[key] = store.GetString(key);
        out["aside"] = std::move(kept);
    }
    std::string text;
    try {
        text = out.dump(2);
    } catch (const nlohmann::json::type_error&) {
        // Stored text need not be UTF-8 (a damaged record, a foreign writer); show what can be shown.
        text = out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        std::cerr << "torqly-data: some stored text is not UTF-8; its bad bytes are shown as U+FFFD\n";
    }
    std::cout << text << "\n";
    return rc;
}

int Check(engine::KeyValueStore& store) {
    int rc = 0;
    for (const RecordKind& k : Kinds()) {
        std::string error;
        if (!Read(store, k, error)) {
            std::cout << k.name << ": " << error << "\n";
            rc = 1;
        }
    }
    for (const auto& key : AsideKeys(store))
        std::cout << "kept aside: " << key << " (" << store.GetString(key).size() << " bytes)\n";
    return rc;
}

// A whole regular file of at most maxBytes, or nullopt with the reason on stderr.
std::optional<torqly::Bytes> ReadSmallFile(const std::string& file, std::size_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        std::cerr << "torqly-data: " << file
                  << (std::filesystem::exists(file, ec) ? " is not a regular file\n" : " does not exist\n");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    torqly::Bytes bytes;
    char chunk[65536];
    while (in && bytes.size() <= maxBytes) {
        in.read(chunk, sizeof chunk);
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    }
    if (in.bad() || !in.eof() || bytes.size() > maxBytes) {
        std::cerr << "torqly-data: " << file
                  << (bytes.size() > maxBytes ? " is larger than " + std::to_string(maxBytes) + " bytes\n"
                                              : std::string(" cannot be read\n"));
        return std::nullopt;
    }
    return bytes;
}

int Raw(engine::KeyValueStore& store, const RecordKind& k) {
    if (!store.HasKey(Key(k))) {
        std::cerr << "torqly-data: " << k.name << " is not stored\n";
        return 1;
    }
    auto bytes = platform::Base64Decode(store.GetString(Key(k)));
    if (!bytes) {
        std::cerr << "torqly-data: " << k.name << " is not Base64 text\n";
        return 1;
    }
    torqly::SerializeUtil::Scramble(*bytes);
    // An empty text decodes to no bytes, whose data() may be null: nothing to write then.
    if (!bytes->empty()) std::fwrite(bytes->data(), 1, bytes->size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int Import(engine::KeyValueStore& store, const RecordKind& k, const std::string& file) {
    auto read = ReadSmallFile(file, MAX_IMPORT_BYTES);
    if (!read) return 1;
    torqly::Bytes& bytes = *read;
    // Only a graph the game can read is stored; then it is written back in the game's own form.
    auto record = k.make();
    try {
        if (!torqly::SerializeUtil::DeserializeWhole(std::span<const std::uint8_t>(bytes), *record)) {
            std::cerr << "torqly-data: " << file << " holds no record\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "torqly-data: " << file << " is not a " << k.name << ": " << e.what() << "\n";
        return 1;
    }
    torqly::SerializeUtil::Scramble(bytes);
    store.SetString(Key(k), platform::Base64Encode(bytes));
    if (!store.Flush()) {
        std::cerr << "torqly-data: the store did not write: " << store.LastError() << "\n";
        return 1;
    }
    return 0;
}

int Run(int argc, char** argv) {
    std::vector<std::string> args;
    std::string dataDir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << USAGE;
            return 0;
        }
        if (a == "--data-dir") {
            if (i + 1 >= argc) {
                std::cerr << "torqly-data: --data-dir needs a folder\n" << USAGE;
                return 2;
            }
            dataDir = argv[++i];
            continue;
        }
        args.push_back(a);
    }
    if (args.empty()) {
        std::cerr << USAGE;
        return 2;
    }
    const std::string& command = args[0];
    const std::size_t wanted = command == "raw" ? 2 : command == "import" ? 3 : 1;
    if ((command != "dump" && command != "check" && command != "raw" && command != "import") ||
        args.size() != wanted) {
        std::cerr << USAGE;
        return 2;
    }
    const RecordKind* kind = nullptr;
    if (wanted >= 2 && !(kind = FindKind(args[1]))) {
        std::cerr << "torqly-data: unknown record " << args[1] << "\n" << USAGE;
        return 2;
    }

    engine::Log::SetQuiet(true);
    if (dataDir.empty()) dataDir = engine::Application::persistentDataPath().string();
    engine::KeyValueStore store;
    if (!(args[0] == "import" ? store.OpenExisting(dataDir) : store.OpenReadOnly(dataDir))) {
        std::cerr << "torqly-data: " << store.LastError() << "\n";
        return 3;
    }
    if (command == "dump") return Dump(store);
    if (command == "check") return Check(store);
    if (command == "raw") return Raw(store, *kind);
    return Import(store, *kind, args[2]);
}

}  // namespace

int main(int argc, char** argv) {
    int rc = 1;
    try {
        rc = Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "torqly-data: " << e.what() << "\n";
        return 1;
    }
    // A full disk or a closed pipe must not pass for success.
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "torqly-data: cannot write to standard output\n";
        return rc == 0 ? 1 : rc;
    }
    return rc;
}
