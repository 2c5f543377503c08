/*
 * Decodes, encodes and repairs UTF-8 text. Sanitize steps through the text with DecodeAt, which
 * moves the index by at least one byte on each call, so the loop ends; bad bytes go out through
 * Append as U+FFFD.
 */
#include "framework/util/Utf8.h"

namespace quorin {

char32_t Utf8::DecodeAt(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // The lead byte's high bits give the number of continuation bytes; 0 marks a stray
    // continuation byte or an impossible lead.
    std::size_t extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 0;
    if (extra == 0 || i + extra >= text.size()) {
        ++i;
        return REPLACEMENT;
    }
    // The mask keeps the lead's payload bits. E2 82 AC has extra 2 and mask 0x0F, so cp goes 0x2,
    // 0x82, 0x20AC.
    char32_t cp = lead & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return REPLACEMENT;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    static constexpr char32_t MIN_FOR_LENGTH[] = {0, 0x80, 0x800, 0x10000};
    // C0 80 would give 0, below the 0x80 minimum for two bytes, so this overlong form is refused.
    if (cp < MIN_FOR_LENGTH[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return REPLACEMENT;
    }
    i += extra + 1;
    return cp;
}

void Utf8::Append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8::Sanitize(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        char32_t cp = DecodeAt(text, i);
        // A U+FFFD really present in the text takes three bytes, so a one-byte step singles out an
        // ill-formed byte.
        if (cp == REPLACEMENT && i - start == 1)
            Append(out, cp);
        else
            out.append(text.substr(start, i - start));
    }
    return out;
}

}  // namespace quorin
