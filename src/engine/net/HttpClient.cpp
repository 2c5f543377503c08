#include "engine/net/HttpClient.h"

#include "core/Log.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <pthread.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace engine {
namespace {

constexpr const char* TAG = "[HttpClient] ";

// The static runs curl's global setup once, on the first call, and later calls return the
// remembered result.
bool InitCurl() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

std::string Trim(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks gives an empty string.
    if (begin == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

std::unique_ptr<HttpClient>& DefaultSlot() {
    // The class-wide client may be destroyed at exit: curl (and the TLS library under it) and the log must be
    // set up before it, so that they are torn down after it.
    InitCurl();
    Log::Prepare();
    static std::unique_ptr<HttpClient> slot;
    return slot;
}

// Ids are unique in the process, not only per client: a caller holding the id of a destroyed client's
// request can never cancel another client's.
std::atomic<HttpClient::RequestId> nextRequestId{1};

// One request in flight. Its address is stable (owned through unique_ptr) because curl keeps pointers to it.
// Set up on the calling thread, then owned by the network thread until it is done or cancelled.
struct Transfer {
    HttpClient::RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string statusLine;
    HttpResponse response;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        // The easy handle goes first because it still points to the form and the header list. The
        // two calls after it accept null.
        if (easy) curl_easy_cleanup(easy);
        curl_mime_free(mime);
        curl_slist_free_all(headerList);
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        std::size_t n = size * count;
        // The limit applies to the total so far. With a limit of 10 and 8 bytes held, a block of 2
        // fits, and a block of 3 is refused whole.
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
            // Splits at the first colon only, so a value with colons of its own stays whole. Lines
            // without one, such as the blank line that ends the headers, are passed over.
            self->response.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        }
        // Reporting the full length tells curl to carry on; any other number ends the transfer.
        return n;
    }
};

// A line break inside a name or value would start another header line in the request.
bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

bool HasScheme(std::string_view url, std::string_view scheme) {
    // The colon must follow directly, so "https:" does not match "http". The size test keeps that
    // index inside the text, and letter case is ignored.
    return url.size() > scheme.size() && url[scheme.size()] == ':' &&
           strncasecmp(url.data(), scheme.data(), scheme.size()) == 0;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The local path of "file:///p" or "file://localhost/p", percent escapes decoded; empty when it names
// another host or holds a NUL.
std::string FilePath(std::string_view url) {
    // Relies on the caller having matched the "file" scheme, so the five characters are there.
    std::string_view rest = url.substr(5);  // after "file:"
    if (rest.substr(0, 2) != "//") return {};
    rest.remove_prefix(2);
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return {};
    std::string_view host = rest.substr(0, slash);
    // An empty host is the usual form with three slashes.
    if (!host.empty() && !(host.size() == 9 && strncasecmp(host.data(), "localhost", 9) == 0)) return {};
    rest.remove_prefix(slash);
    // Cut off before decoding, so an escaped question mark, %3F, remains part of the file name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // "%20" gives 2 * 16 + 0 = 32, a space. A percent sign without two hex digits after it is
        // kept as it stands.
        if (rest[i] == '%' && i + 2 < rest.size() && HexDigit(rest[i + 1]) >= 0 &&
            HexDigit(rest[i + 2]) >= 0) {
            path += static_cast<char>(HexDigit(rest[i + 1]) * 16 + HexDigit(rest[i + 2]));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    // The system call would stop at the NUL and open a shorter path than the one named.
    if (path.find('\0') != std::string::npos) return {};
    return path;
}

// Reads a file:// address here rather than through libcurl, whose open waits for ever on a FIFO without
// a writer. Opening without blocking and checking the opened file (not the name) leaves no window in
// which the path could be swapped for something else.
void ReadLocalFile(const std::string& url, std::size_t maxBytes, HttpResponse& response) {
    std::string path = FilePath(url);
    if (path.empty()) {
        response.error = "Not a local file address: " + url;
        return;
    }
    // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // descriptor out of programs started later.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        response.error = "Cannot open " + path + ": " + std::strerror(errno);
        return;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        response.error = "Not a regular file: " + path;
        return;
    }
    // Refused before the buffer is allocated, so a huge file costs no memory.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        close(fd);
        response.error = "The answer is larger than " + std::to_string(maxBytes) + " bytes";
        return;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        // A full buffer does not prove the end of the file. A 100-byte file with a limit of 1000
        // is read once, the buffer grows to 1000, and the next read returns 0 and ends the loop.
        if (got == bytes.size()) {
            if (bytes.size() >= maxBytes) break;
            bytes.resize(std::min(maxBytes, bytes.size() + 4096));  // the file grew while it was read
        }
        ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        // A signal interrupted the read before any data came, so it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            response.error = "Cannot read " + path + ": " + std::strerror(errno);
            return;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // One byte more than the limit tells a file that grew past it from one that ends there.
    if (got == maxBytes) {
        char extra = 0;
        if (read(fd, &extra, 1) == 1) {
            close(fd);
            response.error = "The answer is larger than " + std::to_string(maxBytes) + " bytes";
            return;
        }
    }
    close(fd);
    // Drops the unused tail left by growing the buffer.
    bytes.resize(got);
    response.bytes = std::move(bytes);
    // A file has no HTTP status; 200 lets checks for success, such as the one in GetImage, treat
    // it like a web answer.
    response.status = 200;
}

long Milliseconds(double seconds) {
    double ms = seconds * 1000.0;
    // Curl takes 0 to mean its own default or no limit at all, so 0.4 ms becomes 1. The upper
    // bound keeps the value within a 32-bit long.
    if (ms < 1) return 1;
    if (ms > 1e9) return 1000000000L;
    return static_cast<long>(ms);
}

// A request that ended, waiting for its callback in the next Update.
struct Finished {
    HttpClient::RequestId id = 0;
    HttpResponse response;
};

// Status and error text once curl is done with a transfer.
HttpResponse Complete(Transfer& t, CURLcode result) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = static_cast<int>(status);

    if (t.tooLarge) {
        t.response.error = "The answer is larger than " + std::to_string(t.maxBytes) + " bytes";
    } else if (result != CURLE_OK) {
        t.response.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result);
    } else if (status >= 400) {
        t.response.error = !t.statusLine.empty() ? t.statusLine : "HTTP status " + std::to_string(status);
    }
    return std::move(t.response);
}

}  // namespace

// The main thread keeps the callbacks; one network thread owns the multi handle and every transfer in it.
// They meet only in the mailbox below, under its mutex, so neither a frame nor a quit ever waits on what
// curl waits on (a name lookup that never ends, a peer that never answers).
struct HttpClient::Impl {
    // Main thread only.
    std::map<RequestId, std::function<void(HttpResponse&)>> pending;  // neither completed nor cancelled
    std::vector<Finished> local;  // file reads and failed starts: completed in the next Update, never in Send
    double connectTimeout = HttpRequest::DEFAULT_CONNECT_TIMEOUT_SECONDS;
    double totalTimeout = HttpRequest::DEFAULT_TIMEOUT_SECONDS;

    // The mailbox.
    std::mutex mutex;
    std::condition_variable finishedSignal;
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<RequestId> cancelled;
    RequestId cancelBelow = 0;  // every transfer with a smaller id is cancelled
    bool stopping = false;
    std::vector<Finished> finished;
    std::string threadError;

    CURLM* multi = nullptr;  // driven by the network thread only; curl_multi_wakeup is safe from any thread
    std::thread thread;

    void Wake() { curl_multi_wakeup(multi); }
    void Run();
};

void HttpClient::Impl::Run() {
    pthread_setname_np(pthread_self(), "http");
    std::map<RequestId, std::unique_ptr<Transfer>> active;
    auto drop = [&](std::map<RequestId, std::unique_ptr<Transfer>>::iterator it) {
        curl_multi_remove_handle(multi, it->second->easy);  // never waits on a lookup: see CURLOPT_QUICK_EXIT
        return active.erase(it);
    };
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> added;
        std::vector<RequestId> gone;
        RequestId below = 0;
        bool stop = false;
        {
            std::lock_guard lock(mutex);
            added.swap(incoming);
            gone.swap(cancelled);
            below = cancelBelow;
            stop = stopping;
        }
        std::vector<Finished> done;
        std::string error;
        for (auto& t : added) {
            if (t->id < below) continue;
            CURLMcode mc = curl_multi_add_handle(multi, t->easy);
            if (mc != CURLM_OK) {
                t->response.error = std::string("Cannot start the request: ") + curl_multi_strerror(mc);
                done.push_back({t->id, std::move(t->response)});
                continue;
            }
            RequestId id = t->id;
            active.emplace(id, std::move(t));
        }
        for (RequestId id : gone)
            if (auto it = active.find(id); it != active.end()) drop(it);
        for (auto it = active.begin(); it != active.end();)
            it = it->first < below ? drop(it) : std::next(it);
        if (stop) {
            while (!active.empty())
                drop(active.begin());
            return;
        }

        int running = 0;
        CURLMcode mc = curl_multi_perform(multi, &running);
        if (mc != CURLM_OK) error = std::string("curl_multi_perform: ") + curl_multi_strerror(mc);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            char* priv = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
            auto* t = reinterpret_cast<Transfer*>(priv);
            CURLcode result = msg->data.result;  // read before removing, which frees the message
            auto it = t ? active.find(t->id) : active.end();
            if (it == active.end()) {
                curl_multi_remove_handle(multi, msg->easy_handle);
                continue;
            }
            done.push_back({t->id, Complete(*t, result)});
            drop(it);
        }
        if (!done.empty() || !error.empty()) {
            {
                std::lock_guard lock(mutex);
                std::move(done.begin(), done.end(), std::back_inserter(finished));
                if (!error.empty()) threadError = std::move(error);
            }
            finishedSignal.notify_all();
        }
        // Sleeps until a socket moves, curl's next time-out, or a Wake (a new request, a cancel, the end).
        if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {
    if (InitCurl()) _impl->multi = curl_multi_init();
    if (_impl->multi) {
        try {
            _impl->thread = std::thread([impl = _impl.get()] { impl->Run(); });
        } catch (const std::system_error& e) {
            Log::Error(TAG + std::string("cannot start the network thread: ") + e.what());
        }
    }
    if (!_impl->thread.joinable())
        Log::Error(TAG + std::string("libcurl could not be initialised; every request will fail"));
}

HttpClient::~HttpClient() {
    CancelAll();
    if (_impl->thread.joinable()) {
        {
            std::lock_guard lock(_impl->mutex);
            _impl->stopping = true;
        }
        _impl->Wake();
        _impl->thread.join();
    }
    if (_impl->multi) curl_multi_cleanup(_impl->multi);
}

HttpClient& HttpClient::Default() {
    auto& slot = DefaultSlot();
    if (!slot) slot = std::make_unique<HttpClient>();
    return *slot;
}

// References obtained from Default before this call are no longer valid; the next Default makes a
// new client.
void HttpClient::ResetDefault() {
    DefaultSlot().reset();
}

void HttpClient::SetDefaultTimeouts(double connectSeconds, double totalSeconds) {
    // Written as a negated test so that NaN is refused too. Both values are checked before either
    // is stored.
    if (!(connectSeconds > 0) || !(totalSeconds > 0))
        throw std::invalid_argument("HTTP time-outs must be above 0 seconds");
    _impl->connectTimeout = connectSeconds;
    _impl->totalTimeout = totalSeconds;
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, HttpCallback onDone) {
    return Start(std::move(request), [cb = std::move(onDone)](HttpResponse& response) {
        // An empty callback is allowed: the request still runs and its answer is discarded.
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
    // Decoding happens inside Update, on the thread that calls it, so a large image holds that
    // call up.
    return Start(std::move(request), [cb = std::move(onDone)](HttpResponse& response) {
        std::optional<ImageData> image;
        if (response.error.empty() && response.status >= 200 && response.status < 300) {
            std::string reason;
            image = DecodeImage(response.bytes, &reason);
            // A failed decode is reported in the same field as a network error, so the callback
            // has one place to look.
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
    t.id = nextRequestId++;
    t.maxBytes = request.maxBytes;
    t.response.url = request.url;
    RequestId id = t.id;
    _impl->pending.emplace(id, std::move(onDone));

    auto failStart = [&](std::string error) {
        t.response.error = std::move(error);
        _impl->local.push_back({id, std::move(t.response)});
        return id;
    };
    if (HasScheme(request.url, "file")) {
        // A local regular file within maxBytes: read here, so it completes in the next Update like an answer.
        ReadLocalFile(request.url, request.maxBytes, t.response);
        _impl->local.push_back({id, std::move(t.response)});
        return id;
    }
    if (!_impl->thread.joinable())
        return failStart("HTTP client unavailable: libcurl could not be initialised");
    t.easy = curl_easy_init();
    if (!t.easy) return failStart("HTTP client unavailable: cannot create a transfer");

    // Every option below bounds what the request may do; one that libcurl refuses (an old libcurl without
    // the protocol lists, say) fails the request.
    CURL* e = t.easy;
    const char* refused = nullptr;
    auto set = [&](CURLoption option, auto value, const char* name) {
        if (!refused && curl_easy_setopt(e, option, value) != CURLE_OK) refused = name;
    };
    double total = request.timeoutSeconds > 0 ? request.timeoutSeconds : _impl->totalTimeout;
    bool secure = HasScheme(request.url, "https");
    set(CURLOPT_URL, request.url.c_str(), "CURLOPT_URL");
    set(CURLOPT_PRIVATE, static_cast<void*>(&t), "CURLOPT_PRIVATE");
    set(CURLOPT_ERRORBUFFER, t.errorBuffer, "CURLOPT_ERRORBUFFER");
    set(CURLOPT_NOSIGNAL, 1L, "CURLOPT_NOSIGNAL");
    set(CURLOPT_WRITEFUNCTION, &Transfer::OnBody, "CURLOPT_WRITEFUNCTION");
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t), "CURLOPT_WRITEDATA");
    set(CURLOPT_HEADERFUNCTION, &Transfer::OnHeader, "CURLOPT_HEADERFUNCTION");
    set(CURLOPT_HEADERDATA, static_cast<void*>(&t), "CURLOPT_HEADERDATA");
    set(CURLOPT_PROTOCOLS_STR, "http,https", "CURLOPT_PROTOCOLS_STR");
    // An https request never continues in the clear.
    set(CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https", "CURLOPT_REDIR_PROTOCOLS_STR");
    set(CURLOPT_FOLLOWLOCATION, 1L, "CURLOPT_FOLLOWLOCATION");
    set(CURLOPT_MAXREDIRS, 10L, "CURLOPT_MAXREDIRS");
    set(CURLOPT_HTTP_CONTENT_DECODING, 0L, "CURLOPT_HTTP_CONTENT_DECODING");  // the caller decides about gzip
    set(CURLOPT_TIMEOUT_MS, Milliseconds(total), "CURLOPT_TIMEOUT_MS");
    set(CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(std::min(total, _impl->connectTimeout)),
        "CURLOPT_CONNECTTIMEOUT_MS");
    if (refused) return failStart(std::string("Cannot set up the request: libcurl refused ") + refused);
#if LIBCURL_VERSION_NUM >= 0x075700
    // Ending a transfer whose name lookup still runs leaves the lookup's thread to end by itself instead of
    // joining it (which lasts as long as the resolver takes to give up). Not a limit: an older libcurl
    // that refuses it only makes the network thread, never the main thread, wait.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif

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
            set(CURLOPT_MIMEPOST, t.mime, "CURLOPT_MIMEPOST");
        } else {
            std::string body = request.form.UrlEncoded();
            set(CURLOPT_POST, 1L, "CURLOPT_POST");
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()),
                "CURLOPT_POSTFIELDSIZE_LARGE");
            set(CURLOPT_COPYPOSTFIELDS, body.c_str(), "CURLOPT_COPYPOSTFIELDS");
        }
    }
    if (t.headerList) set(CURLOPT_HTTPHEADER, t.headerList, "CURLOPT_HTTPHEADER");
    if (refused) return failStart(std::string("Cannot set up the request: libcurl refused ") + refused);

    {
        std::lock_guard lock(_impl->mutex);
        _impl->incoming.push_back(std::move(transfer));
    }
    _impl->Wake();
    return id;
}

void HttpClient::Update() {
    std::vector<Finished> done;
    done.swap(_impl->local);
    std::string error;
    {
        std::lock_guard lock(_impl->mutex);
        std::move(_impl->finished.begin(), _impl->finished.end(), std::back_inserter(done));
        _impl->finished.clear();
        error.swap(_impl->threadError);
    }
    if (!error.empty()) Log::Error(TAG + error);

    // A callback may cancel or start requests: look each finished one up again before running it.
    for (Finished& f : done) {
        auto it = _impl->pending.find(f.id);
        if (it == _impl->pending.end()) continue;
        auto onDone = std::move(it->second);
        _impl->pending.erase(it);
        Log::Guarded([&] { return TAG + std::string("Completion of ") + f.response.url; },
                     [&] {
                         if (onDone) onDone(f.response);
                     });
    }
}

bool HttpClient::Cancel(RequestId id) {
    if (_impl->pending.erase(id) == 0) return false;
    if (_impl->thread.joinable()) {
        {
            std::lock_guard lock(_impl->mutex);
            _impl->cancelled.push_back(id);
        }
        _impl->Wake();
    }
    return true;
}

void HttpClient::CancelAll() {
    _impl->pending.clear();
    _impl->local.clear();
    if (!_impl->thread.joinable()) return;
    {
        std::lock_guard lock(_impl->mutex);
        _impl->cancelBelow = nextRequestId.load();
        _impl->cancelled.clear();
        _impl->finished.clear();
    }
    _impl->Wake();
}

bool HttpClient::IsRunning(RequestId id) const {
    return _impl->pending.count(id) != 0;
}

std::size_t HttpClient::ActiveCount() const {
    return _impl->pending.size();
}

bool HttpClient::WaitForCompletion(double maxSeconds) {
    if (!_impl->local.empty()) return true;
    std::unique_lock lock(_impl->mutex);
    return _impl->finishedSignal.wait_for(lock, std::chrono::duration<double>(std::max(0.0, maxSeconds)),
                                          [this] { return !_impl->finished.empty(); });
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
        WaitForCompletion(0.05);
    }
    HttpResponse cancelled;
    cancelled.url = std::move(url);
    cancelled.error = "cancelled";
    return cancelled;
}

bool HttpClient::WaitIdle(double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::duration<double>(maxSeconds);
    for (;;) {
        Update();
        if (ActiveCount() == 0) return true;
        auto now = Clock::now();
        if (now >= deadline) return false;
        WaitForCompletion(std::min(0.05, std::chrono::duration<double>(deadline - now).count()));
    }
}

}  // namespace engine
