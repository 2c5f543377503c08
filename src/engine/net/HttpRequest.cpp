/*
 * Setting a request header and reading a response header both match names through SameName, so
 * letter case is ignored alike in each.
 */
#include "engine/net/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts are needed because std::tolower is undefined for negative values, which
               // a plain char above 127 may be.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

HttpRequest& HttpRequest::SetHeader(std::string name, std::string value) {
    auto it =
        std::find_if(headers.begin(), headers.end(), [&](const auto& h) { return SameName(h.first, name); });
    if (it != headers.end()) {
        // Only the value changes: setting "accept" after "Accept" keeps the first spelling and its
        // place in the order.
        it->second = std::move(value);
    } else {
        headers.emplace_back(std::move(name), std::move(value));
    }
    return *this;
}

std::string HttpResponse::Text() const {
    std::size_t skip = 0;
    // The size test comes first so that short bodies are not indexed past their end.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) skip = 3;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (SameName(key, name)) return value;
    }
    return std::nullopt;
}

}  // namespace engine
