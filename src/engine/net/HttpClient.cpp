#include "engine/net/HttpClient.h"

#include "core/Log.h"

#include <curl/curl.h>

#include <strings.h>
#include <chrono>
#include <map>
#include <stdexcept>
#include <vector>

namespace engine {
namespace {

constexpr const char* TAG = "[HttpClient] ";

bool InitCurl() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

std::string Trim(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

std::unique_ptr<HttpClient>& DefaultSlot() {
    // The class-wide client may be destroyed at exit: curl (and the TLS library under it) and the log must be
    // set up before it, so that they are torn down after it.
    InitCurl();
    Log::RemoveSink(0);
    static std::unique_ptr<HttpClient> slot;
    return slot;
}

// One request in flight. Its address is stable (owned through unique_ptr) because curl keeps pointers to it.
struct Transfer {
    HttpClient::RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    bool inMulti = false;
    bool finished = false;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string statusLine;
    HttpResponse response;
    std::function<void(HttpResponse&)> onDone;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_mime_free(mime);
        curl_slist_free_all(headerList);
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        std::size_t n = size * count;
        if (self->response.bytes.size() + n > self->maxBytes) {
            self->tooLarge = true;
            return 0;  // makes curl end the transfer with a write error
        }
        self->response.bytes.insert(self->response.bytes.end(), data, data + n);
        return n;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        std::size_t n = size * count;
        std::string_view line(data, n);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new answer (after a redirect or "100 Continue"): only the last one's headers count.
            self->statusLine = Trim(line);
            self->response.headers.clear();
        } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos) {
            self->response.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        }
        return n;
    }
};

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    RequestId nextId = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers;
    std::vector<RequestId> failedToStart;  // completed in the next Update, never inside Send
};

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {
    if (InitCurl()) _impl->multi = curl_multi_init();
    if (!_impl->multi)
        Log::Error(TAG + std::string("libcurl could not be initialised; every request will fail"));
}

HttpClient::~HttpClient() {
    CancelAll();
    if (_impl->multi) curl_multi_cleanup(_impl->multi);
}

HttpClient& HttpClient::Default() {
    auto& slot = DefaultSlot();
    if (!slot) slot = std::make_unique<HttpClient>();
    return *slot;
}

void HttpClient::ResetDefault() {
    DefaultSlot().reset();
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, HttpCallback onDone) {
    return Start(std::move(request), [cb = std::move(onDone)](HttpResponse& response) {
        if (cb) cb(response);
    });
}

HttpClient::RequestId HttpClient::Get(std::string url, HttpCallback onDone, double timeoutSeconds) {
    HttpRequest request;
    request.url = std::move(url);
    request.timeoutSeconds = timeoutSeconds;
    return Send(std::move(request), std::move(onDone));
}

HttpClient::RequestId HttpClient::Post(std::string url, HttpForm form, HttpCallback onDone,
                                       double timeoutSeconds) {
    HttpRequest request;
    request.url = std::move(url);
    request.method = HttpMethod::Post;
    request.form = std::move(form);
    request.timeoutSeconds = timeoutSeconds;
    return Send(std::move(request), std::move(onDone));
}

HttpClient::RequestId HttpClient::GetImage(std::string url, HttpImageCallback onDone, double timeoutSeconds) {
    HttpRequest request;
    request.url = std::move(url);
    request.timeoutSeconds = timeoutSeconds;
    return Start(std::move(request), [cb = std::move(onDone)](HttpResponse& response) {
        std::optional<ImageData> image;
        if (response.error.empty() && response.status >= 200 && response.status < 300) {
            std::string reason;
            image = DecodeImage(response.bytes, &reason);
            if (!image) response.error = "Cannot decode the image: " + reason;
        } else if (response.error.empty()) {
            response.error = "No image in an answer with status " + std::to_string(response.status);
        }
        if (cb) cb(response, std::move(image));
    });
}

HttpClient::RequestId HttpClient::Start(HttpRequest request, std::function<void(HttpResponse&)> onDone) {
    auto transfer = std::make_unique<Transfer>();
    Transfer& t = *transfer;
    t.id = _impl->nextId++;
    t.onDone = std::move(onDone);
    t.maxBytes = request.maxBytes;
    t.response.url = request.url;
    RequestId id = t.id;
    _impl->transfers.emplace(id, std::move(transfer));

    auto failStart = [&](std::string error) {
        t.response.error = std::move(error);
        t.finished = true;
        _impl->failedToStart.push_back(id);
        return id;
    };
    if (!_impl->multi) return failStart("HTTP client unavailable: libcurl could not be initialised");
    t.easy = curl_easy_init();
    if (!t.easy) return failStart("HTTP client unavailable: cannot create a transfer");

    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);  // the caller decides about gzip bodies
    if (request.timeoutSeconds > 0 && request.timeoutSeconds < 1e9) {
        long ms = static_cast<long>(request.timeoutSeconds * 1000.0);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms > 0 ? ms : 1L);
    }

    bool hasExpect = false;
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value)) {
            return failStart("Invalid request header \"" + name + "\"");
        }
        hasExpect = hasExpect || strcasecmp(name.c_str(), "Expect") == 0;
        // "Name;" is curl's way to send a header with an empty value; "Name:" would remove it.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        curl_slist* grown = curl_slist_append(t.headerList, line.c_str());
        if (!grown) return failStart("Out of memory while building the request headers");
        t.headerList = grown;
    }

    if (request.method == HttpMethod::Post) {
        // Waiting for "100 Continue" costs a second with servers that never send it.
        if (!hasExpect) {
            curl_slist* grown = curl_slist_append(t.headerList, "Expect:");
            if (!grown) return failStart("Out of memory while building the request headers");
            t.headerList = grown;
        }
        if (request.form.IsMultipart()) {
            t.mime = curl_mime_init(e);
            if (!t.mime) return failStart("Out of memory while building the form");
            for (const HttpFormField& field : request.form.Fields()) {
                curl_mimepart* part = curl_mime_addpart(t.mime);
                if (!part) return failStart("Out of memory while building the form");
                curl_mime_name(part, field.name.c_str());
                curl_mime_data(part, field.value.data(), field.value.size());
                if (field.binary) {
                    curl_mime_filename(part, field.fileName.c_str());
                    curl_mime_type(part, field.mimeType.c_str());
                }
            }
            curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
        } else {
            std::string body = request.form.UrlEncoded();
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
        }
    }
    if (t.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

    CURLMcode mc = curl_multi_add_handle(_impl->multi, e);
    if (mc != CURLM_OK) return failStart(std::string("Cannot start the request: ") + curl_multi_strerror(mc));
    t.inMulti = true;
    return id;
}

namespace {

// Fills in status and error text once curl is done with a transfer.
void Complete(Transfer& t, CURLcode result) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    const char* scheme = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_SCHEME, &scheme);
    bool isFile = scheme && strcasecmp(scheme, "file") == 0;
    if (isFile && result == CURLE_OK) status = 200;
    t.response.status = static_cast<int>(status);

    if (t.tooLarge) {
        t.response.error = "The answer is larger than " + std::to_string(t.maxBytes) + " bytes";
    } else if (result != CURLE_OK) {
        t.response.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result);
    } else if (status >= 400) {
        t.response.error = !t.statusLine.empty() ? t.statusLine : "HTTP status " + std::to_string(status);
    }
    t.finished = true;
}

}  // namespace

void HttpClient::Update() {
    std::vector<RequestId> done;
    done.swap(_impl->failedToStart);
    if (_impl->multi) {
        int running = 0;
        CURLMcode mc = curl_multi_perform(_impl->multi, &running);
        if (mc != CURLM_OK) Log::Error(TAG + std::string("curl_multi_perform: ") + curl_multi_strerror(mc));
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(_impl->multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            char* priv = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
            auto* t = reinterpret_cast<Transfer*>(priv);
            CURLcode result = msg->data.result;  // read before removing, which frees the message
            curl_multi_remove_handle(_impl->multi, msg->easy_handle);
            if (!t) continue;
            t->inMulti = false;
            Complete(*t, result);
            done.push_back(t->id);
        }
    }

    // A callback may cancel or start requests: look each finished one up again before running it.
    for (RequestId id : done) {
        auto it = _impl->transfers.find(id);
        if (it == _impl->transfers.end()) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        _impl->transfers.erase(it);
        HttpResponse response = std::move(t->response);
        auto onDone = std::move(t->onDone);
        t.reset();
        try {
            if (onDone) onDone(response);
        } catch (const std::exception& ex) {
            Log::Exception(TAG + std::string("Completion of ") + response.url + " threw: " + ex.what());
        } catch (...) {
            Log::Exception(TAG + std::string("Completion of ") + response.url +
                           " threw a non-standard exception");
        }
    }
}

bool HttpClient::Cancel(RequestId id) {
    auto it = _impl->transfers.find(id);
    if (it == _impl->transfers.end()) return false;
    Transfer& t = *it->second;
    if (t.inMulti) curl_multi_remove_handle(_impl->multi, t.easy);
    _impl->transfers.erase(it);
    return true;
}

void HttpClient::CancelAll() {
    for (auto& [id, t] : _impl->transfers) {
        if (t->inMulti) curl_multi_remove_handle(_impl->multi, t->easy);
    }
    _impl->transfers.clear();
    _impl->failedToStart.clear();
}

bool HttpClient::IsRunning(RequestId id) const {
    return _impl->transfers.count(id) != 0;
}

std::size_t HttpClient::ActiveCount() const {
    return _impl->transfers.size();
}

void HttpClient::Wait(int milliseconds) {
    if (_impl->multi && _impl->failedToStart.empty()) {
        curl_multi_poll(_impl->multi, nullptr, 0, milliseconds, nullptr);
    }
}

HttpResponse HttpClient::SendAndWait(HttpRequest request) {
    std::optional<HttpResponse> result;
    std::string url = request.url;
    RequestId id =
        Start(std::move(request), [&result](HttpResponse& response) { result = std::move(response); });
    for (;;) {
        Update();
        if (result) return std::move(*result);
        if (!IsRunning(id)) break;
        Wait(50);
    }
    HttpResponse cancelled;
    cancelled.url = std::move(url);
    cancelled.error = "cancelled";
    return cancelled;
}

bool HttpClient::WaitIdle(double maxSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    for (;;) {
        Update();
        if (ActiveCount() == 0) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        Wait(20);
    }
}

}  // namespace engine
