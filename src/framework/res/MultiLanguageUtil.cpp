/*
 * Holds the texts of one language in a single shared state and looks them up by number.
 * InitLanguage stores the language name, loads the file that the name points to and hands its
 * bytes to Read, which cleans them, cuts them into records and fills the map. The lookups and
 * lists all read that same map, so before the first load they find it empty. Loading replaces the
 * whole map, so references to texts taken from Dictionary do not survive it.
 */
#include "framework/res/MultiLanguageUtil.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "core/Log.h"
#include "engine/Resources.h"
#include "framework/util/Utf8.h"

namespace quorin {
namespace {

struct LanguageState {
    std::string language;
    std::map<std::int32_t, std::string> dict;
};

LanguageState& State() {
    static LanguageState state;
    return state;
}

// Takes the space and codes 9 to 13. A lone LF does not end a record, so one in front of a key
// lands here and is trimmed: LF followed by "12" still gives 12.
bool IsNumberBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A decimal 32-bit int with optional surrounding blanks and one leading sign.
bool ParseKey(std::string_view text, std::int32_t& out) {
    while (!text.empty() && IsNumberBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsNumberBlank(text.back()))
        text.remove_suffix(1);
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || negative)) text.remove_prefix(1);
    if (text.empty()) return false;
    // Checked by hand because from_chars accepts a minus of its own: without this loop "+-5" would
    // be read as -5.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // 64 bits wide so that -2147483648 works: its magnitude, 2147483648, does not fit a 32-bit int
    // before the sign is applied.
    std::int64_t magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement is not scanned again. The
    // pattern must not be empty, or the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Unloads the asset however the reading ends.
struct UnloadOnExit {
    std::string path;
    ~UnloadOnExit() { engine::Resources::Unload(path); }
};

}  // namespace

const std::string& MultiLanguageUtil::language() {
    return State().language;
}

// The name is set first because the path and the error messages are built from it. When loading
// throws, language() already returns the new name.
void MultiLanguageUtil::InitLanguage(std::string language) {
    State().language = std::move(language);
    LoadLanguageConfig();
}

void MultiLanguageUtil::LoadLanguageConfig() {
    // Created before the load, so the asset is also unloaded when the file is missing or Read
    // throws.
    UnloadOnExit asset{std::string(FOLDER) + State().language};
    std::optional<std::string> bytes = engine::Resources::LoadText(asset.path);
    if (!bytes) throw LanguageError("[MultiLanguageUtil] missing language file " + asset.path);
    Read(*bytes);
}

void MultiLanguageUtil::Read(std::string_view content) {
    // The records below are views into this string, so it has to outlive the loop.
    std::string text = Utf8::Sanitize(content);
    std::string_view rest = text;
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    auto& dict = State().dict;
    dict.clear();
    int recordNumber = 0;
    while (!rest.empty()) {
        std::size_t end = rest.find("\r\n");
        std::string_view record = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
        // Skipped before counting, so the number in an error message counts non-empty records
        // only.
        if (record.empty()) continue;
        ++recordNumber;
        auto where = [&] { return " in record " + std::to_string(recordNumber) + " of " + State().language; };

        std::size_t separator = record.find(SEPARATOR);
        if (separator == std::string_view::npos)
            throw LanguageError("[MultiLanguageUtil] no separator" + where());
        std::int32_t key = 0;
        if (!ParseKey(record.substr(0, separator), key))
            throw LanguageError("[MultiLanguageUtil] key is not a number" + where());
        if (dict.contains(key))
            throw LanguageError("[MultiLanguageUtil] key " + std::to_string(key) + " given twice" + where());
        std::string_view piece = record.substr(separator + 1);
        // Key 7 with the pieces "a" and "b" stores just "a". Without a second separator find gives
        // npos and the whole piece is kept.
        std::string value(piece.substr(0, piece.find(SEPARATOR)));
        ReplaceAll(value, "\\t", "\u3000");
        ReplaceAll(value, "\\n", "\n");
        dict.emplace(key, std::move(value));
    }
}

std::string MultiLanguageUtil::Get(std::int32_t key) {
    auto& dict = State().dict;
    if (auto it = dict.find(key); it != dict.end()) return it->second;
    engine::Log::Warning("Key not exits:" + std::to_string(key));
    return {};
}

bool MultiLanguageUtil::HasKey(std::int32_t key) {
    return State().dict.contains(key);
}

void MultiLanguageUtil::Clear() {
    State().dict.clear();
}

const std::map<std::int32_t, std::string>& MultiLanguageUtil::Dictionary() {
    return State().dict;
}

std::vector<std::int32_t> MultiLanguageUtil::Keys() {
    std::vector<std::int32_t> keys;
    for (const auto& [key, text] : Dictionary())
        keys.push_back(key);
    return keys;
}

// Same map order as Keys, so equal positions in the two lists belong together as long as the map
// has not changed in between.
std::vector<std::string> MultiLanguageUtil::Values() {
    std::vector<std::string> values;
    for (const auto& [key, text] : Dictionary())
        values.push_back(text);
    return values;
}

}  // namespace quorin
