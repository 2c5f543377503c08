#include "framework/net/RequestKit.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <utility>

#include "core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/ImageData.h"
#include "engine/render/Bitmap.h"
#include "framework/loop/Timer.h"
#include "framework/net/NetworkWait.h"
#include "platform/Codec.h"

namespace quorin {

struct RequestKit::Settings {
    std::string tag;
    float retryDelay = 0;
    TextFix textFix;
    Authorization authorization;
    double timeout = DEFAULT_TIMEOUT;
    std::size_t maxBytes = DEFAULT_MAX_BYTES;
};

struct RequestKit::Operation::State {
    engine::HttpClient::RequestId attempt = 0;  // the attempt in flight; 0 between attempts
    bool cancelled = false;
    bool completed = false;
};

namespace {

using Settings = RequestKit::Settings;
using OperationState = std::shared_ptr<RequestKit::Operation::State>;
using SettingsPtr = std::shared_ptr<Settings>;
// Final outcome of one operation: the last answer and whether it succeeded.
using Done = std::function<void(bool ok, const engine::HttpResponse& response)>;

// Holds the shared kit; the slot is empty until Default fills it and again after ResetDefault.
std::unique_ptr<RequestKit>& DefaultSlot() {
    static std::unique_ptr<RequestKit> slot;
    return slot;
}

void WriteError(const std::string& tag, const std::string& info) {
    engine::Log::Error("[" + tag + "] " + info);
}

// Runs a step of a completion; whatever it raises is logged, never passed on.
template <class F>
void Guarded(const Settings& s, const std::string& url, F&& step) {
    engine::Log::Guarded([&] { return "[" + s.tag + "] completion of " + url; }, std::forward<F>(step));
}

// The header an encoder writes with no name and no time; other gzip headers pass as text.
bool IsGZipData(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::array<std::uint8_t, 8> header = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The size test comes first, so a body under eight bytes counts as text and std::equal never
    // reads past its end.
    return bytes.size() >= header.size() && std::equal(header.begin(), header.end(), bytes.begin());
}

// One attempt, and the attempts after it while the budget lasts.
void DoRequest(SettingsPtr s, OperationState op, engine::HttpRequest request, int retry, Done done) {
    if (op->cancelled) return;
    std::string authorization;
    if (s->authorization) {
        try {
            authorization = s->authorization();
        } catch (const std::exception& e) {
            WriteError(s->tag, "authorization for " + request.url + " failed: " + e.what());
        } catch (...) {
            WriteError(s->tag, "authorization for " + request.url + " failed");
        }
    }
    engine::HttpRequest attempt = request;
    if (!authorization.empty()) attempt.SetHeader("Authorization", authorization);
    attempt.SetHeader("Accept-Encoding", "gzip");
    attempt.timeoutSeconds = s->timeout;
    attempt.maxBytes = s->maxBytes;

    op->attempt = engine::HttpClient::Default().Send(
        std::move(attempt), [s, op, request = std::move(request), retry,
                             done = std::move(done)](const engine::HttpResponse& response) mutable {
            op->attempt = 0;
            NetworkWait::NoteProgress();
            bool ok = response.error.empty() && response.status == 200;
            if (!ok && retry > 0) {
                auto again = [s, op, request = std::move(request), retry, done = std::move(done)]() mutable {
                    DoRequest(s, op, std::move(request), retry - 1, std::move(done));
                };
                if (s->retryDelay > 0) {
                    Timer::Pop()->Delay(s->retryDelay)->Action(std::move(again))->Execute();
                } else {
                    again();
                }
                return;
            }
            op->completed = true;
            if (!ok)
                WriteError(s->tag, "[Resp] " + response.url + "---> " + std::to_string(response.status) +
                                       ", " + response.error);
            Guarded(*s, response.url, [&] { done(ok, response); });
        });
}

// Builds the final step for text answers: inflate if needed, apply the fix, then call back. Each
// failing branch returns right after its callback, so the caller hears exactly once.
Done TextStep(SettingsPtr s, RequestKit::TextCallback onCompletion) {
    return [s, cb = std::move(onCompletion)](bool ok, const engine::HttpResponse& response) {
        if (!cb) return;
        if (!ok) {
            cb(false, response.error);
            return;
        }
        std::string text;
        if (IsGZipData(response.bytes)) {
            // The limit is passed again because a body that arrived within maxBytes can grow far
            // beyond it when inflated.
            auto plain = platform::GzipDecompress(response.bytes.data(), response.bytes.size(), s->maxBytes);
            if (!plain) {
                std::string error =
                    "the gzip answer does not inflate within " + std::to_string(s->maxBytes) + " bytes";
                WriteError(s->tag, "[Resp] " + response.url + "---> " + std::to_string(response.status) +
                                       ", " + error);
                cb(false, error);
                return;
            }
            text = platform::ToString(*plain);
        } else {
            text = response.Text();
        }
        // The fix runs after inflating, so it sees plain text. A standard exception from it turns
        // a successful answer into a failure, without another attempt.
        if (s->textFix) {
            try {
                text = s->textFix(text);
            } catch (const std::exception& e) {
                std::string error = std::string("the text fix failed: ") + e.what();
                WriteError(s->tag, "[Resp] " + response.url + "---> " + std::to_string(response.status) +
                                       ", " + error);
                cb(false, error);
                return;
            }
        }
        // Called outside the try block, so an exception from the callback itself is not taken for
        // a failed fix and answered a second time; Guarded logs it.
        cb(true, text);
    };
}

}  // namespace

RequestKit& RequestKit::Default() {
    auto& slot = DefaultSlot();
    if (!slot) slot = std::make_unique<RequestKit>("RequestKit", 0.0f);
    return *slot;
}

void RequestKit::ResetDefault() {
    // References obtained from Default earlier are invalid after this; the next Default call
    // builds a new kit with plain settings.
    DefaultSlot().reset();
}

RequestKit::RequestKit(std::string tag, float retryDelay) : _settings(std::make_shared<Settings>()) {
    _settings->tag = std::move(tag);
    _settings->retryDelay = retryDelay;
}

RequestKit::~RequestKit() = default;

RequestKit& RequestKit::SetRespTextFix(TextFix fn) {
    _settings->textFix = std::move(fn);
    return *this;
}

RequestKit& RequestKit::SetAuthorization(Authorization fn) {
    _settings->authorization = std::move(fn);
    return *this;
}

RequestKit& RequestKit::SetTimeout(double seconds) {
    _settings->timeout = seconds;
    return *this;
}

RequestKit& RequestKit::SetMaxBytes(std::size_t bytes) {
    _settings->maxBytes = bytes;
    return *this;
}

const std::string& RequestKit::tag() const {
    return _settings->tag;
}
float RequestKit::retryDelay() const {
    return _settings->retryDelay;
}
double RequestKit::timeout() const {
    return _settings->timeout;
}
std::size_t RequestKit::maxBytes() const {
    return _settings->maxBytes;
}

void RequestKit::Operation::Cancel() {
    if (!_state || _state->cancelled || _state->completed) return;
    _state->cancelled = true;
    if (_state->attempt != 0) engine::HttpClient::Default().Cancel(_state->attempt);
    _state->attempt = 0;
}

bool RequestKit::Operation::IsRunning() const {
    return _state && !_state->cancelled && !_state->completed;
}

RequestKit::Operation RequestKit::DoGet(std::string url, TextCallback onCompletion, int retry) {
    engine::HttpRequest request;
    request.url = std::move(url);
    auto op = std::make_shared<Operation::State>();
    DoRequest(_settings, op, std::move(request), retry, TextStep(_settings, std::move(onCompletion)));
    return Operation(op);
}

RequestKit::Operation RequestKit::DoPost(std::string url, engine::HttpForm form, TextCallback onCompletion,
                                         int retry) {
    engine::HttpRequest request;
    request.url = std::move(url);
    request.method = engine::HttpMethod::Post;
    request.form = std::move(form);
    auto op = std::make_shared<Operation::State>();
    DoRequest(_settings, op, std::move(request), retry, TextStep(_settings, std::move(onCompletion)));
    return Operation(op);
}

RequestKit::Operation RequestKit::GetTexture(std::string url, TextureCallback onCompletion, int retry) {
    engine::HttpRequest request;
    request.url = std::move(url);
    Done step = [s = _settings, cb = std::move(onCompletion)](bool ok, const engine::HttpResponse& response) {
        if (!cb) return;
        std::shared_ptr<const engine::Bitmap> texture;
        if (ok) {
            std::string reason;
            if (auto image = engine::DecodeImage(response.bytes, &reason))
                texture = engine::Bitmap::FromRGBA(image->width, image->height, image->rgba.data());
            if (!texture)
                WriteError(s->tag, "[Resp] " + response.url + "---> " + std::to_string(response.status) +
                                       ", not an image: " + reason);
        }
        cb(texture != nullptr, texture);
    };
    auto op = std::make_shared<Operation::State>();
    DoRequest(_settings, op, std::move(request), retry, std::move(step));
    return Operation(op);
}

void RequestKit::Log(const std::string&) const {}

void RequestKit::LogError(const std::string& info) const {
    WriteError(_settings->tag, info);
}

void RequestKit::LogError(const std::string& tag, const std::string& info) {
    WriteError(tag, info);
}

}  // namespace quorin
