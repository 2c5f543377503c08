#pragma once
// The texts of one language, keyed by number, read from the text asset "Language/" + language.
// Class-wide; main thread only.
//
// Language file: UTF-8 records separated by CR LF (empty records skipped; LF alone separates
// nothing). A record is the key in decimal (blanks around it and a sign allowed), U+0002, then the
// text; a further U+0002 ends the text. In the text, backslash + "t" stands for the ideographic
// space U+3000 and backslash + "n" for a line feed. A leading byte-order mark is ignored.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// A language file that is missing or cannot be read.
class LanguageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MultiLanguageUtil {
public:
    static constexpr std::string_view FOLDER = "Language/";
    static constexpr char SEPARATOR = '\x02';

    // The language last given to InitLanguage ("" before).
    static const std::string& language();

    // Sets language, then replaces the texts with those of its file. Throws LanguageError for a
    // missing file (texts unchanged) or at the first record without separator, with a key that is
    // not a 32-bit number or that is already loaded (the records before it stay loaded).
    static void InitLanguage(std::string language);

    // The text of key; for a key not loaded, "" and the warning "Key not exits:" + key.
    static std::string Get(std::int32_t key);
    static bool HasKey(std::int32_t key);
    // Empties the texts (the language name stays).
    static void Clear();

    // Read-only views of the texts, in key order.
    static const std::map<std::int32_t, std::string>& Dictionary();
    static std::vector<std::int32_t> Keys();
    static std::vector<std::string> Values();

private:
    static void LoadLanguageConfig();
    static void Read(std::string_view content);
};

}  // namespace quorin
