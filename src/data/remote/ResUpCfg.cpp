#include "data/remote/ResUpCfg.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "data/serialization/SerializeUtil.h"

namespace torqly {

using nlohmann::json;

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // The length test must come first: std::equal walks the whole prefix and would read past a
    // shorter text.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // std::tolower is undefined for negative values other than EOF, and a plain char
               // may be negative for bytes from 0x80 up.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Takes either case, so 'b' and 'B' both give 11; -1 marks a character that is no hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Spaces and bytes from 0x80 up, such as those of UTF-8 names, pass.
bool IsPlainNameByte(unsigned char c) {
    return c >= 0x20 && c != 0x7F && c != '/' && c != '\\';
}

// Untrusted text for a log line: control characters become "?".
std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// An absent or null member counts as 0 and skips the range test.
std::optional<std::int64_t> IntegerMember(const json& object, const char* name, std::int64_t low,
                                          std::int64_t high, std::string& why) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return 0;
    // The parser holds positive numbers as unsigned, so one above the signed maximum is caught
    // here, before the conversion could wrap it to a negative. A number written as 3.0 is refused
    // as well.
    if (!it->is_number_integer() ||
        (it->is_number_unsigned() &&
         it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))) {
        why = std::string("\"") + name + "\" is not a 64-bit integer";
        return std::nullopt;
    }
    std::int64_t v = it->get<std::int64_t>();
    if (v < low || v > high) {
        why = std::string("\"") + name + "\" is out of range";
        return std::nullopt;
    }
    return v;
}

// An empty array passes here; CacheFileNames refuses a manifest only when both lists are empty.
std::optional<std::vector<std::string>> UrlList(const json& object, const char* name, std::string& why) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_array()) {
        why = std::string("\"") + name + "\" is not an array";
        return std::nullopt;
    }
    if (it->size() > ResUpCfg::MAX_FILES) {
        why =
            std::string("\"") + name + "\" lists more than " + std::to_string(ResUpCfg::MAX_FILES) + " files";
        return std::nullopt;
    }
    std::vector<std::string> urls;
    for (const auto& u : *it) {
        if (!u.is_string()) {
            why = std::string("\"") + name + "\" holds a value that is not a string";
            return std::nullopt;
        }
        urls.push_back(u.get<std::string>());
    }
    return urls;
}

}  // namespace

const RecordClass& ResUpCfg::StaticClass() {
    static const RecordClass rc("ResUpCfg", {
                                                TORQLY_FIELD(ResUpCfg, version),
                                                TORQLY_FIELD(ResUpCfg, min_app_version),
                                                TORQLY_FIELD(ResUpCfg, url_floor),
                                                TORQLY_FIELD(ResUpCfg, url_level),
                                            });
    return rc;
}

bool ResUpCfg::operator==(const ResUpCfg& other) const {
    return SerializeUtil::StoredEquals(*this, other);
}

bool ResUpCfg::IsNetworkUrl(std::string_view url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

std::optional<ResUpCfg> ResUpCfg::FromManifestText(const std::string& text, std::string& why) {
    // The parser takes a NUL for the end of its input: what follows one would pass unread.
    json j = text.find('\0') == std::string::npos ? json::parse(text, nullptr, false)
                                                  : json(json::value_t::discarded);
    if (j.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        why = std::string("a JSON ") + j.type_name() + ", not an object";
        return std::nullopt;
    }
    ResUpCfg cfg;
    auto version = IntegerMember(j, "version", std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::max(), why);
    auto minApp = IntegerMember(j, "min_app_version", std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max(), why);
    auto floors = UrlList(j, "url_floor", why);
    auto levels = UrlList(j, "url_level", why);
    if (!version || !minApp || !floors || !levels) return std::nullopt;
    cfg.version = *version;
    cfg.min_app_version = static_cast<std::int32_t>(*minApp);
    cfg.url_floor = std::move(*floors);
    cfg.url_level = std::move(*levels);
    return cfg;
}

std::optional<std::vector<std::string>> ResUpCfg::CacheFileNames(std::string& why) const {
    if (!url_floor || !url_level) {
        why = "no file lists";
        return std::nullopt;
    }
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto* list : {&*url_floor, &*url_level}) {
        for (const auto& url : *list) {
            auto name = ResUpCfg::CacheFileName(url);
            if (!name) {
                why = "refused file address \"" + Printable(url) + "\"";
                return std::nullopt;
            }
            // The set spans both lists and ignores case, so "Floor.json" and "floor.json" clash:
            // they would be one file on a file system that ignores case.
            if (!seen.insert(Lower(*name)).second) {
                why = "two files named \"" + *name + "\"";
                return std::nullopt;
            }
            names.push_back(*name);
        }
    }
    if (names.empty()) {
        why = "no files";
        return std::nullopt;
    }
    return names;
}

std::optional<std::string> ResUpCfg::CacheFileName(std::string_view url) {
    if (!IsNetworkUrl(url)) return std::nullopt;
    std::string_view rest = url.substr(url.find("://") + 3);
    // The query goes before the last slash is looked for: "host/a.json?x=b/c" gives "a.json", not
    // "c".
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::size_t slash = rest.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;  // no path at all
    std::string_view name = rest.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    // The decoded form serves the checks alone; the name returned keeps its escapes, so "a%20b"
    // stays "a%20b".
    std::string decoded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (!IsPlainNameByte(c)) return std::nullopt;
        if (c == '%' && i + 2 < name.size() && HexDigit(name[i + 1]) >= 0 && HexDigit(name[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, the slash, and is refused. A "%" without two hex
            // digits after it is kept as an ordinary character.
            c = static_cast<unsigned char>(HexDigit(name[i + 1]) * 16 + HexDigit(name[i + 2]));
            if (!IsPlainNameByte(c)) return std::nullopt;
            i += 2;
        }
        decoded += static_cast<char>(c);
    }
    // Catches dots that were written as escapes, such as "%2e%2e".
    if (decoded == "." || decoded == "..") return std::nullopt;
    return std::string(name);
}

}  // namespace torqly
