#pragma once
// URL escaping of text as web forms and signed reports expect it, and of file paths, on UTF-8 bytes.

#include <string>
#include <string_view>

namespace engine {

// A space becomes "+"; a byte below 32 or above 126, or one of @&;:<>=?"'/\!#%+$,{}|^[]` becomes "%" and two
// upper-case hexadecimal digits; every other byte stays as it is.
std::string EscapeURL(std::string_view text);
// The reverse: "+" becomes a space and "%" with two hexadecimal digits (either case) becomes that byte; a
// "%" not followed by two hexadecimal digits stays as it is.
std::string UnEscapeURL(std::string_view text);
// A file path as the path part of a URL: every byte but a letter, a digit, "-._~" or "/" becomes "%"
// and two upper-case hexadecimal digits.
std::string EscapeURLPath(std::string_view path);

}  // namespace engine
