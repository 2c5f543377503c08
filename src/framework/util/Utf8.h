#pragma once
// UTF-8 decoding for the text helpers: code points one by one, and a clean copy of untrusted bytes.

#include <string>
#include <string_view>

namespace quorin {

class Utf8 {
public:
    static constexpr char32_t REPLACEMENT = 0xFFFD;

    // The code point starting at text[i] (i < text.size()); advances i past it. A byte that does
    // not start a well-formed sequence (truncated, overlong, surrogate, past U+10FFFF) decodes as
    // REPLACEMENT and advances i by one.
    static char32_t DecodeAt(std::string_view text, std::size_t& i);
    static void Append(std::string& out, char32_t codePoint);
    // text with every ill-formed byte replaced by U+FFFD.
    static std::string Sanitize(std::string_view text);
};

}  // namespace quorin
