#include "engine/net/UrlEscape.h"

namespace engine {
namespace {

constexpr std::string_view RESERVED = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
constexpr char HEX[] = "0123456789ABCDEF";

void AppendEscaped(std::string& out, unsigned char byte) {
    out += '%';
    out += HEX[byte >> 4];
    out += HEX[byte & 0xf];
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string EscapeURL(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto byte = static_cast<unsigned char>(ch);
        if (byte == ' ') {
            out += '+';
        } else if (byte < 32 || byte > 126 || RESERVED.find(ch) != std::string_view::npos) {
            AppendEscaped(out, byte);
        } else {
            out += ch;
        }
    }
    return out;
}

std::string UnEscapeURL(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '+') {
            out += ' ';
        } else if (ch == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            // Both digits are known to exist here: "%41" gives 4 * 16 + 1 = 65, "A", while a
            // trailing "%4" is copied unchanged.
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // Skipping the digits prevents double decoding: "%2541" becomes "%41".
            i += 2;
        } else {
            out += ch;
        }
    }
    return out;
}

std::string EscapeURLPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char ch : path) {
        auto byte = static_cast<unsigned char>(ch);
        bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                    (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                    byte == '~' || byte == '/';
        if (kept) {
            out += ch;
        } else {
            AppendEscaped(out, byte);
        }
    }
    return out;
}

}  // namespace engine
