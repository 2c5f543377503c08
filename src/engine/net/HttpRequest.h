#pragma once
// What HttpClient sends and what it hands back.

#include "engine/net/HttpForm.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod {
    Get,   // no body
    Post,  // the form as body
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    // Answers larger than this fail with an error text instead of filling memory.
    static constexpr std::size_t DEFAULT_MAX_BYTES = std::size_t{64} << 20;
    // A server that accepts and never answers must not hold a request for ever: these apply when the
    // request names no time-out of its own (HttpClient::SetDefaultTimeouts changes them per client).
    static constexpr double DEFAULT_CONNECT_TIMEOUT_SECONDS = 5;  // name lookup and connection
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 30;         // the whole request

    // http://, https:// or file:// (a local regular file: "file:///abs/path" or "file://localhost/abs/path").
    std::string url;
    HttpMethod method = HttpMethod::Get;
    HttpForm form;              // the body of a POST
    HttpHeaders headers;        // sent in this order
    double timeoutSeconds = 0;  // seconds for the whole request; 0 or less: the client's default
    std::size_t maxBytes = DEFAULT_MAX_BYTES;

    // Sets a header, replacing an earlier one of the same name (names compare without letter case).
    HttpRequest& SetHeader(std::string name, std::string value);
};

struct HttpResponse {
    std::string url;
    // The HTTP status of the final answer after redirects; 200 for a file:// address that was read; 0 when no
    // answer came (refused, unresolved, timed out before the status line, bad address).
    int status = 0;
    // Empty on success. Otherwise the transfer error ("Connection refused", "Operation timed out ...") or,
    // for a status of 400 and above, the answer's status line ("HTTP/1.1 404 Not Found").
    std::string error;
    // The answer's body exactly as sent: a gzip body stays compressed (the caller decides).
    std::vector<std::uint8_t> bytes;
    HttpHeaders headers;  // of the final answer, in order

    // The body as UTF-8 text, without a leading byte-order mark.
    std::string Text() const;
    // The first header of that name (compared without letter case), or nothing.
    std::optional<std::string> Header(std::string_view name) const;
};

}  // namespace engine
