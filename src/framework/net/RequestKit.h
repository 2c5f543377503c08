#pragma once
// Asynchronous HTTP requests with what every caller wants: a retry budget with an optional delay between
// retries (framework timers), an optional "Authorization" header, transparent gzip answers, an optional
// fix-up of answer texts, JSON-typed variants and one uniform error line. An operation starts the request
// and returns at once; the completion runs later on the main thread, inside HttpClient::Update of the
// class-wide client, exactly once per operation. No exception ever leaves a completion: one raised by a
// hook or a caller's callback is logged.
//
// `retry` is the number of further attempts after the first: 5 means at most 6. An attempt succeeds when
// the client reports no error and the status is exactly 200 (204 and 304 are failures too). A kit may be
// destroyed while its requests run: they finish with the settings they started with. Every operation hands
// back an Operation, which a caller that gives up on the answer cancels.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/net/HttpForm.h"

namespace engine {
class Bitmap;
}

namespace quorin {

class RequestKit {
public:
    using TextCallback = std::function<void(bool ok, const std::string& text)>;
    // The texture is present exactly when ok is true.
    using TextureCallback = std::function<void(bool ok, std::shared_ptr<const engine::Bitmap> texture)>;
    using TextFix = std::function<std::string(const std::string& text)>;
    using Authorization = std::function<std::string()>;

    // One started operation. Cancel ends its running attempt and every attempt still to come; its completion
    // is then never called. Cancelling an operation that completed, or an empty one, does nothing. Copies
    // share the operation. Main thread only.
    class Operation {
    public:
        Operation() = default;
        void Cancel();
        // Started, neither completed nor cancelled.
        bool IsRunning() const;

        struct State;

    private:
        friend class RequestKit;
        explicit Operation(std::shared_ptr<State> state) : _state(std::move(state)) {}
        std::shared_ptr<State> _state;
    };

    // Seconds one attempt may take before it fails as timed out.
    static constexpr double DEFAULT_TIMEOUT = 10;
    // Bytes an answer may have, before and after inflating.
    static constexpr std::size_t DEFAULT_MAX_BYTES = std::size_t{64} << 20;

    // The shared instance: tag "RequestKit", no retry delay, no hooks. Made on first use.
    static RequestKit& Default();
    // Forgets the shared instance (tests); running requests finish as they started.
    static void ResetDefault();

    // retryDelay: seconds of timer time before a retry; 0 or less retries at once.
    RequestKit(std::string tag, float retryDelay);
    ~RequestKit();
    RequestKit(const RequestKit&) = delete;
    RequestKit& operator=(const RequestKit&) = delete;

    // Applied to every successful text answer.
    RequestKit& SetRespTextFix(TextFix fn);
    // Asked before every attempt; a non-empty result is sent as the "Authorization" header.
    RequestKit& SetAuthorization(Authorization fn);
    // Seconds per attempt (each attempt has its own); 0 or less: no limit.
    RequestKit& SetTimeout(double seconds);
    RequestKit& SetMaxBytes(std::size_t bytes);

    const std::string& tag() const;
    float retryDelay() const;
    double timeout() const;
    std::size_t maxBytes() const;

    // GET; the answer as text: a body starting 1F 8B 08 00 00 00 00 00 is inflated (bounded by maxBytes;
    // one that does not inflate fails), anything else is the client's text. On failure the text is the
    // client's error text.
    Operation DoGet(std::string url, TextCallback onCompletion, int retry);
    // POSTs the form's fields; every attempt sends the same form.
    Operation DoPost(std::string url, engine::HttpForm form, TextCallback onCompletion, int retry);
    // The text answer read as JSON into a T (nlohmann's from_json for T). An answer that does not fit T is
    // logged and answered with false and T{}; so is a failed request. Defined in RequestKitJson.h.
    template <class T>
    Operation DoGet(std::string url, std::function<void(bool, T)> onCompletion, int retry);
    template <class T>
    Operation DoPost(std::string url, engine::HttpForm form, std::function<void(bool, T)> onCompletion,
                     int retry);
    // GETs an image and decodes it into a texture (pixels the code cannot change).
    Operation GetTexture(std::string url, TextureCallback onCompletion, int retry);

    // Does nothing: the kit's progress lines are off.
    void Log(const std::string& info) const;
    // "[" + tag + "] " + info at error level.
    void LogError(const std::string& info) const;
    static void LogError(const std::string& tag, const std::string& info);

    struct Settings;

private:
    std::shared_ptr<Settings> _settings;
};

}  // namespace quorin
