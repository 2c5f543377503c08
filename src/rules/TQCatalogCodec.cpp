#include "rules/TQCatalogCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/Codec.h"

namespace torqly {

using nlohmann::json;

namespace {

// Where in the catalogue a value sits, for error messages: "floor catalogue, record 3 (id 12),
// glasses[1].pos".
struct Where {
    std::string catalogue;
    std::size_t index = 0;
    std::optional<std::int64_t> id;

    // An empty member names the record as a whole. Otherwise the path follows in quotes: floor
    // catalogue, record 3 (id 12), member "glasses[1].pos".
    std::string At(std::string_view member) const {
        std::string s = catalogue + ", record " + std::to_string(index);
        if (id) s += " (id " + std::to_string(*id) + ")";
        if (!member.empty()) s += ", member \"" + std::string(member) + "\"";
        return s;
    }
};

// Treats an explicit null like an absent member, which is why the readers below return 0 or false
// for both and RequiredArray refuses both.
const json* Member(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// Accepts whole numbers written as floats: 3.0 gives 3, while 3.5 throws. A bool or string throws
// instead of being converted. path is the prefix put before the name in errors, such as
// "glasses[1].".
std::int32_t ReadInt(const json& object, const char* name, const Where& where, std::string_view path) {
    const json* v = Member(object, name);
    if (v == nullptr) return 0;
    std::string label = std::string(path) + name;
    if (v->is_number_integer()) {
        // Unsigned values beyond the signed range are clamped so the range check below rejects them.
        std::int64_t n =
            v->is_number_unsigned()
                ? static_cast<std::int64_t>(std::min<std::uint64_t>(v->get<std::uint64_t>(), INT64_MAX))
                : v->get<std::int64_t>();
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            throw CatalogError(where.At(label) + " is out of the 32-bit range");
        return static_cast<std::int32_t>(n);
    }
    if (v->is_number_float()) {
        double d = v->get<double>();
        // The range is tested before the cast, because converting a double that does not fit is
        // undefined. A whole value such as 1e12 written as a float fails here too and gets the
        // same message.
        if (std::trunc(d) == d && d >= std::numeric_limits<std::int32_t>::min() &&
            d <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(d);
        throw CatalogError(where.At(label) + " must be a whole number");
    }
    throw CatalogError(where.At(label) + " must be an integer, not " + v->type_name());
}

float ReadFloat(const json& object, const char* name, const Where& where, std::string_view path) {
    const json* v = Member(object, name);
    if (v == nullptr) return 0;
    if (!v->is_number()) throw CatalogError(where.At(std::string(path) + name) + " must be a number");
    double d = v->get<double>();
    if (!std::isfinite(d)) throw CatalogError(where.At(std::string(path) + name) + " must be finite");
    return static_cast<float>(d);
}

bool ReadBool(const json& object, const char* name, const Where& where, std::string_view path) {
    const json* v = Member(object, name);
    if (v == nullptr) return false;
    if (!v->is_boolean()) throw CatalogError(where.At(std::string(path) + name) + " must be true or false");
    return v->get<bool>();
}

const json& RequiredArray(const json& object, const char* name, const Where& where) {
    const json* v = Member(object, name);
    if (v == nullptr) throw CatalogError(where.At(name) + " is missing: the list is required");
    if (!v->is_array()) throw CatalogError(where.At(name) + " must be an array");
    return *v;
}

// Must run before the members of a record are read: it refuses a record that is not an object and
// picks up the id that later errors quote. An id that is not an integer is left out here without
// an error; judging it is left to ReadInt.
Where Locate(const json& record, std::string catalogue, std::size_t index) {
    Where w{std::move(catalogue), index, std::nullopt};
    if (!record.is_object()) throw CatalogError(w.At("") + " must be an object");
    if (const json* id = Member(record, "id"); id != nullptr && id->is_number_integer())
        w.id = id->is_number_unsigned()
                   ? static_cast<std::int64_t>(std::min<std::uint64_t>(id->get<std::uint64_t>(), INT64_MAX))
                   : id->get<std::int64_t>();
    return w;
}

const json& RequireArray(const json& root, const char* catalogue) {
    if (!root.is_array())
        throw CatalogError(std::string(catalogue) + ": the JSON must be an array of records");
    return root;
}

// Takes a name known to ParseSizeType or a number from 1 to 5. An absent type gives the enum's
// zero value, which a written 0 cannot produce, as the range check refuses it.
TQ_Floor::SizeType ReadType(const json& record, const Where& where) {
    const json* v = Member(record, "type");
    if (v == nullptr) return TQ_Floor::SizeType{};
    if (v->is_string()) {
        auto parsed = ParseSizeType(v->get<std::string>());
        if (!parsed)
            throw CatalogError(where.At("type") + " names no size type: \"" + v->get<std::string>() + "\"");
        return *parsed;
    }
    std::int32_t n = ReadInt(record, "type", where, "");
    if (n < 1 || n > 5) throw CatalogError(where.At("type") + " must be 1 to 5, got " + std::to_string(n));
    return static_cast<TQ_Floor::SizeType>(n);
}

}  // namespace

std::string TQCatalogCodec::DecodeToJsonText(std::string_view text) {
    auto bytes = platform::Base64Decode(text);
    if (!bytes) throw CatalogError("catalogue text is not valid Base64");
    auto plain = platform::GzipDecompress(bytes->data(), bytes->size(), MAX_JSON_BYTES);
    if (!plain)
        throw CatalogError("catalogue data is not a valid gzip stream of at most " +
                           std::to_string(MAX_JSON_BYTES >> 20) + " MiB");
    return platform::ToString(*plain);
}

std::string TQCatalogCodec::EncodeJsonText(std::string_view json) {
    return platform::Base64Encode(platform::GzipCompress(platform::ToBytes(json)));
}

json TQCatalogCodec::ParseJsonBounded(std::string_view text, std::size_t maxDepth) {
    // One pass over the brackets outside strings before parsing: the parser keeps its own stack, but
    // whatever walks the value afterwards (printing, copying) recurses once per level.
    // The parser takes a NUL for the end of its input: what follows one would pass unread.
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        throw CatalogError("JSON does not parse: a NUL byte at byte " + std::to_string(nul + 1));
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                throw CatalogError("JSON nests deeper than " + std::to_string(maxDepth) + " levels");
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        throw CatalogError(std::string("JSON does not parse: ") + e.what());
    }
}

namespace {

// Puts "catalogue" before the message, which ParseJsonBounded words without it, since pane
// templates are parsed through it too.
json ParseJson(const std::string& text) {
    try {
        return TQCatalogCodec::ParseJsonBounded(text);
    } catch (const CatalogError& e) {
        throw CatalogError(std::string("catalogue ") + e.what());
    }
}

}  // namespace

std::vector<TQ_Floor> TQCatalogCodec::ReadFloors(std::string_view text) {
    return FloorsFromJson(ParseJson(DecodeToJsonText(text)));
}

std::vector<TQ_Level> TQCatalogCodec::ReadLevels(std::string_view text) {
    return LevelsFromJson(ParseJson(DecodeToJsonText(text)));
}

std::vector<TQ_Floor> TQCatalogCodec::FloorsFromJson(const json& array) {
    std::vector<TQ_Floor> out;
    const json& records = RequireArray(array, "floor catalogue");
    out.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const json& r = records[i];
        Where where = Locate(r, "floor catalogue", i);
        TQ_Floor floor;
        floor.id = ReadInt(r, "id", where, "");
        floor.type = ReadType(r, where);
        floor.holeCount = ReadInt(r, "holeCount", where, "");
        const json& glasses = RequiredArray(r, "glasses", where);
        floor.glasses.reserve(glasses.size());
        for (std::size_t g = 0; g < glasses.size(); ++g) {
            const json& pane = glasses[g];
            // The trailing dot lets the readers append a member name, as in "glasses[1].angleZ";
            // the error about the pane itself cuts it off.
            std::string path = "glasses[" + std::to_string(g) + "].";
            if (!pane.is_object())
                throw CatalogError(where.At(path.substr(0, path.size() - 1)) + " must be an object");
            TQ_Glass glass;
            glass.id = ReadInt(pane, "id", where, path);
            // pos is optional: without it glass.pos keeps its initial value, and a present pos may
            // still lack x or y, which then read as 0.
            if (const json* pos = Member(pane, "pos")) {
                if (!pos->is_object()) throw CatalogError(where.At(path + "pos") + " must be an object");
                glass.pos.x = ReadFloat(*pos, "x", where, path + "pos.");
                glass.pos.y = ReadFloat(*pos, "y", where, path + "pos.");
            }
            glass.angleZ = ReadFloat(pane, "angleZ", where, path);
            glass.xFlip = ReadBool(pane, "xFlip", where, path);
            glass.yFlip = ReadBool(pane, "yFlip", where, path);
            floor.glasses.push_back(glass);
        }
        out.push_back(std::move(floor));
    }
    return out;
}

std::vector<TQ_Level> TQCatalogCodec::LevelsFromJson(const json& array) {
    std::vector<TQ_Level> out;
    const json& records = RequireArray(array, "level catalogue");
    out.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const json& r = records[i];
        Where where = Locate(r, "level catalogue", i);
        TQ_Level level;
        level.id = ReadInt(r, "id", where, "");
        level.holeCount = ReadInt(r, "holeCount", where, "");
        const json& floors = RequiredArray(r, "floors", where);
        level.floors.reserve(floors.size());
        for (std::size_t f = 0; f < floors.size(); ++f) {
            // ReadInt looks members up by name, so the array element is wrapped as member "v"; a
            // bad third floor is reported as "floors[2]:v". The null test is needed because
            // ReadInt would turn null into floor id 0.
            json holder = json::object({{"v", floors[f]}});
            if (floors[f].is_null())
                throw CatalogError(where.At("floors[" + std::to_string(f) + "]") + " is null");
            level.floors.push_back(ReadInt(holder, "v", where, "floors[" + std::to_string(f) + "]:"));
        }
        out.push_back(std::move(level));
    }
    return out;
}

// Writes every member, zeros included, under the names FloorsFromJson reads. The type goes out as
// its number, and a finite float widens to double exactly, so reading narrows it back to the same
// value.
json TQCatalogCodec::ToJson(const std::vector<TQ_Floor>& floors) {
    json out = json::array();
    for (const auto& f : floors) {
        json glasses = json::array();
        for (const auto& g : f.glasses) {
            glasses.push_back({{"id", g.id},
                               {"pos", {{"x", g.pos.x}, {"y", g.pos.y}}},
                               {"angleZ", g.angleZ},
                               {"xFlip", g.xFlip},
                               {"yFlip", g.yFlip}});
        }
        out.push_back({{"id", f.id},
                       {"type", static_cast<std::int32_t>(f.type)},
                       {"glasses", std::move(glasses)},
                       {"holeCount", f.holeCount}});
    }
    return out;
}

json TQCatalogCodec::ToJson(const std::vector<TQ_Level>& levels) {
    json out = json::array();
    for (const auto& l : levels)
        out.push_back({{"id", l.id}, {"floors", l.floors}, {"holeCount", l.holeCount}});
    return out;
}

// A file with the exact name wins. Otherwise the path is taken as lacking an extension, and
// exactly one file in the folder must match by stem: "TQ_Glass_7" finds TQ_Glass_7.json but not
// TQ_Glass_7.json.bak, whose stem is TQ_Glass_7.json. A missing folder, no match and two matches
// all give nullopt, so callers cannot tell them apart.
std::optional<std::filesystem::path> TQCatalogCodec::FindResource(const std::filesystem::path& root,
                                                                  std::string_view resourcePath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exact = root / fs::path(std::string(resourcePath));
    if (fs::is_regular_file(exact, ec)) return exact;
    fs::path folder = exact.parent_path();
    std::string stem = exact.filename().string();
    std::optional<fs::path> found;
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (entry.path().stem().string() != stem) continue;
        if (found) return std::nullopt;  // ambiguous: two files share the name
        found = entry.path();
    }
    return found;
}

std::string TQCatalogCodec::ReadResourceText(const std::filesystem::path& root, std::string_view resourcePath,
                                             std::size_t maxBytes) {
    auto file = FindResource(root, resourcePath);
    if (!file)
        throw CatalogError("resource \"" + std::string(resourcePath) + "\" not found under " + root.string());
    return ReadFileBounded(*file, maxBytes);
}

// maxBytes must be below the largest size_t, as the loop computes maxBytes + 1.
std::string TQCatalogCodec::ReadFileBounded(const std::filesystem::path& file, std::size_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw CatalogError(file.string() + (std::filesystem::exists(file, ec) ? " is not a regular file"
                                                                              : " does not exist"));
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CatalogError("cannot read " + file.string());
    // Read one byte past the bound: the size on disk may change while we read.
    std::string text;
    char chunk[65536];
    // With a bound of 10 the loop takes at most 11 bytes: a file of 10 passes, and a longer one
    // stops at 11 and throws below. The read that meets the end of the file puts the stream in its
    // fail state, so the gcount bytes are appended before the loop tests the stream again.
    while (in && text.size() <= maxBytes) {
        in.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, maxBytes + 1 - text.size())));
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets eof and fail but not bad, so a normal end of file does not throw here.
    if (in.bad()) throw CatalogError("cannot read " + file.string());
    if (text.size() > maxBytes)
        throw CatalogError(file.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
    return text;
}

}  // namespace torqly
