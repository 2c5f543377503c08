#pragma once
// Non-blocking HTTP(S) and file:// requests over libcurl's multi interface, driven from the frame loop.
//
// Send starts a request and returns at once; the frame loop calls Update every frame, which moves every
// transfer on without waiting and runs the completion callbacks of finished requests, on the calling (main)
// thread, inside Update. Each request completes exactly once with an HttpResponse: failures (bad address,
// refused connection, time-out, an error status) arrive as a response with a status and an error text, never
// as an exception out of Update. A callback that throws is logged and does not stop the other completions.
// TLS certificates are verified with libcurl's defaults. Answers are passed on undecoded: a gzip body stays
// gzip. Redirects are followed (up to 10, http and https only; an https request follows https only).
// Every request has a time-out (HttpRequest's defaults: 5 s to connect, 30 s in all). A libcurl option that
// one of these limits depends on and that libcurl refuses fails the request instead of running it unbounded.
// A file:// address is read by the client itself, never by blocking on something that is not a regular file
// (a FIFO, a device, a folder): those fail at once, and so does a file larger than the request's maxBytes.
//
// Cancel and CancelAll end running requests at once; the callback of a cancelled request is never called.
// The destructor cancels what is still running. Main thread only, like the callbacks. A callback may start
// or cancel requests, but must not destroy the client that runs it.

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
    using RequestId = std::uint64_t;  // never 0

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

    // Moves every transfer on without blocking, then runs the callbacks of the requests that finished.
    void Update();

    // Ends a running request without calling its callback. False when it is not running (done, unknown).
    bool Cancel(RequestId id);
    void CancelAll();
    bool IsRunning(RequestId id) const;
    // Requests started and not yet completed or cancelled.
    std::size_t ActiveCount() const;

    // For tests and tools, never the frame loop: pumps Update (sleeping on the sockets between) until the
    // request completes. A request cancelled meanwhile returns status 0 and the error "cancelled".
    HttpResponse SendAndWait(HttpRequest request);
    // Pumps Update until nothing is running or maxSeconds passed; true when nothing is running.
    bool WaitIdle(double maxSeconds);

private:
    struct Impl;
    RequestId Start(HttpRequest request, std::function<void(HttpResponse&)> onDone);
    void Wait(int milliseconds);

    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
