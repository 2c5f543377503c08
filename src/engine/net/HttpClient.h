#pragma once
// Non-blocking HTTP(S) and file:// requests over libcurl's multi interface.
//
// Send starts a request and returns at once. The transfers run on the client's own network thread, which
// owns the multi handle: no call of the client ever waits on a name lookup, a connection or an answer, so
// neither a frame nor a quit can stall on the network. The frame loop calls Update every frame; it runs the
// completion callbacks of the requests that finished since, on the calling (main) thread, inside Update.
// Each request completes exactly once with an HttpResponse: failures (bad address, refused connection,
// time-out, an error status) arrive as a response with a status and an error text, never as an exception
// out of Update. A callback that throws is logged and does not stop the other completions.
// TLS certificates are verified with libcurl's defaults. Answers are passed on undecoded: a gzip body stays
// gzip. Redirects are followed (up to 10, http and https only; an https request follows https only).
// Every request has a time-out (HttpRequest's defaults: 5 s to connect, 30 s in all). A libcurl option that
// one of these limits depends on and that libcurl refuses fails the request instead of running it unbounded.
// A file:// address is read by the client itself (in Send, completing in the next Update), never by
// blocking on something that is not a regular file (a FIFO, a device, a folder): those fail at once, and so
// does a file larger than the request's maxBytes.
//
// Cancel and CancelAll end running requests at once; the callback of a cancelled request is never called.
// The destructor cancels what is still running; a name lookup still in progress is left to end by itself.
// Main thread only, like the callbacks. A callback may start or cancel requests, but must not destroy the
// client that runs it.

#include "engine/net/HttpRequest.h"
#include "engine/net/ImageData.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

using HttpCallback = std::function<void(const HttpResponse& response)>;
// The image is present when the answer succeeded and decoded; otherwise response.error says why.
using HttpImageCallback = std::function<void(const HttpResponse& response, std::optional<ImageData> image)>;

class HttpClient {
public:
    using RequestId = std::uint64_t;  // never 0, never reused within the process

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The class-wide client the frame loop updates; made on first use.
    static HttpClient& Default();
    // Destroys the class-wide client, cancelling its requests (quit, tests).
    static void ResetDefault();

    RequestId Send(HttpRequest request, HttpCallback onDone);
    RequestId Get(std::string url, HttpCallback onDone, double timeoutSeconds = 0);
    // POSTs the form: URL-encoded, or multipart when a field is binary.
    RequestId Post(std::string url, HttpForm form, HttpCallback onDone, double timeoutSeconds = 0);
    // GETs an image and decodes it into RGBA pixels. An answer that is no image fails with an error text.
    RequestId GetImage(std::string url, HttpImageCallback onDone, double timeoutSeconds = 0);

    // Time-outs for requests that name none (seconds; connect is capped by total). Both must be above 0.
    void SetDefaultTimeouts(double connectSeconds, double totalSeconds);

    // Runs the callbacks of the requests that finished since the last Update. Never blocks.
    void Update();

    // Ends a running request without calling its callback. False when it is not running (done, unknown).
    bool Cancel(RequestId id);
    void CancelAll();
    bool IsRunning(RequestId id) const;
    // Requests started and not yet completed or cancelled.
    std::size_t ActiveCount() const;

    // Blocks until a finished request waits for Update, or maxSeconds of real time passed; true when one
    // waits. For the headless frame's network wait, tests and tools.
    bool WaitForCompletion(double maxSeconds);
    // For tests and tools, never the frame loop: pumps Update (waiting for completions between) until the
    // request completes. A request cancelled meanwhile returns status 0 and the error "cancelled".
    HttpResponse SendAndWait(HttpRequest request);
    // Pumps Update until nothing is running or maxSeconds passed; true when nothing is running.
    bool WaitIdle(double maxSeconds);

private:
    struct Impl;
    RequestId Start(HttpRequest request, std::function<void(HttpResponse&)> onDone);

    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
