#include "engine/net/HttpClient.h"

#include "core/Log.h"
#include "engine/net/UrlEscape.h"
#include "support/ClosedPort.h"
#include "support/TempDir.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Name lookups of STUCK_HOST never answer, as with a DNS server that stays silent, until the test lets
// them go (at most STUCK_SECONDS). libcurl's resolver threads call getaddrinfo, and this executable's
// definition comes before the C library's.
namespace {
constexpr const char* STUCK_HOST = "never-answers.test";
constexpr int STUCK_SECONDS = 3;
std::mutex stuckMutex;
std::condition_variable stuckSignal;
bool stuckReleased = true;
}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
    using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node && std::string_view(node) == STUCK_HOST) {
        std::unique_lock lock(stuckMutex);
        stuckSignal.wait_for(lock, std::chrono::seconds(STUCK_SECONDS), [] { return stuckReleased; });
        return EAI_AGAIN;
    }
    return real(node, service, hints, res);
}

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using testsupport::ClosedPort;
using Bytes = std::vector<std::uint8_t>;

// gzip of "hello gzip" (no name, no time).
const Bytes GZIP_BODY = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03,
                         0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x57, 0x48, 0xaf, 0xca, 0x2c,
                         0x00, 0x00, 0x19, 0x6a, 0xd2, 0xdf, 0x0a, 0x00, 0x00, 0x00};

// A 2 x 2 RGBA PNG: red, half-transparent green / transparent blue, (10, 20, 30, 40).
const Bytes PNG_2X2 = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                       0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00,
                       0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x16, 0x49, 0x44, 0x41, 0x54, 0x78,
                       0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x08, 0x1b, 0x18, 0x40, 0x34, 0x97, 0x88,
                       0x9c, 0x06, 0x00, 0x36, 0xa9, 0x04, 0xe1, 0x66, 0x07, 0x05, 0x49, 0x00, 0x00, 0x00,
                       0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Lets byte arrays, which may hold zero bytes, be used as response bodies and compared as strings;
// the iterator pair keeps the full length where a C string would stop at the first zero.
std::string AsString(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Owns the server, its thread and the client under test. The handlers run on server threads, so
// the state they share with the test, the _release flag, is guarded by _mutex.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        _server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Test", "yes");
            res.set_content("hello", "text/plain");
        });
        _server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        _server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        _server.Get("/moved",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        // Labels the body as gzip and echoes the Accept-Encoding it was sent, so a test can see
        // both what the client asked for and whether it touched the body.
        _server.Get("/gzip", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_header("X-Asked", req.get_header_value("Accept-Encoding"));
            res.set_content(AsString(GZIP_BODY), "application/octet-stream");
        });
        _server.Get("/image", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(AsString(PNG_2X2), "image/png");
        });
        _server.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Authorization") + "|" + req.get_header_value("X-Custom"),
                            "text/plain");
        });
        // Holds the reply until TearDown sets _release, or for 10 seconds at most. Tests with
        // shorter time-outs therefore see no answer, and a forgotten release cannot hang the run
        // for good.
        _server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(_mutex);
            _released.wait_for(lock, std::chrono::seconds(10), [this] { return _release; });
            res.set_content("late", "text/plain");
        });
        _server.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Content-Type", req.get_header_value("Content-Type"));
            res.set_header("X-A", req.get_param_value("a"));
            res.set_content(req.body, "text/plain");
        });
        _server.Post("/multipart", [](const httplib::Request&, httplib::Response& res,
                                      const httplib::ContentReader& reader) {
            std::string parts;  // name[filename]=content; per part, in arrival order
            // The first callback opens a part and the second receives its content. The semicolon
            // is added per content call, so the expected text relies on these tiny parts arriving
            // in one piece each.
            reader(
                [&](const httplib::MultipartFormData& part) {
                    parts += part.name + "[" + part.filename + "]=";
                    return true;
                },
                [&](const char* data, std::size_t size) {
                    parts.append(data, size);
                    parts += ";";
                    return true;
                });
            res.set_content(parts, "text/plain");
        });
        // Binding happens before the thread starts, so _port is known here and Url() can use it;
        // listen_after_bind then blocks its thread until the server is stopped.
        _port = _server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(_port, 0);
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // The loop starts on the other thread at an unknown moment. Waiting for it keeps a test
        // from sending, or TearDown from stopping, before the server is up.
        while (!_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The order matters: handlers waiting in /slow are released first, then the client goes, then
    // the server stops, and only then can the thread be joined. With the release left out,
    // stopping would have to wait for /slow to run out its 10 seconds.
    void TearDown() override {
        {
            // The flag changes under the mutex so that a handler between testing it and going to
            // sleep cannot miss the notification.
            std::lock_guard lock(_mutex);
            _release = true;
        }
        _released.notify_all();
        _clientOwner.reset();  // closes kept-alive connections, which the server would otherwise wait out
        _server.stop();
        if (_thread.joinable()) _thread.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    // Blocking fetch of a server path. A timeout of 0 leaves the choice to the client's default
    // time-outs.
    HttpResponse Fetch(const std::string& path, double timeout = 10) {
        HttpRequest request;
        request.url = Url(path);
        request.timeoutSeconds = timeout;
        return _client.SendAndWait(std::move(request));
    }

    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _mutex;
    std::condition_variable _released;
    bool _release = false;
    // Held by pointer so that TearDown can destroy the client ahead of the server. It must stay
    // declared before _client, which is bound to it during construction and dangles once the owner
    // is reset.
    std::unique_ptr<HttpClient> _clientOwner = std::make_unique<HttpClient>();
    HttpClient& _client = *_clientOwner;
};

TEST(ClosedPortTest, AClosedPortRefusesConnectionsAndNoOneElseCanTakeIt) {
    int port = ClosedPort();
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    int taker = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(taker, 0);
    EXPECT_NE(bind(taker, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(errno, EADDRINUSE);
    close(taker);
    int client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(client, 0);
    EXPECT_NE(connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(errno, ECONNREFUSED);
    close(client);
}

TEST(UrlEscapeTest, EscapesReservedAndNonPrintableBytesAndReadsThemBack) {
    struct Case {
        std::string text, escaped;
    };
    // Each pair is checked in both directions. A space becomes a plus sign rather than %20, a real
    // plus therefore has to become %2B, and bytes outside ASCII are escaped one by one: the two
    // UTF-8 bytes c3 a9 give %C3%A9.
    const Case cases[] = {
        {"a b", "a+b"},
        {"@&;:<>=?\"'/\\!#%+$,{}|^[]`",
         "%40%26%3B%3A%3C%3E%3D%3F%22%27%2F%5C%21%23%25%2B%24%2C%7B%7D%7C%5E%5B%5D%60"},
        {"AZaz09-_.~()*", "AZaz09-_.~()*"},
        {"\xc3\xa9\n\x7f", "%C3%A9%0A%7F"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::EscapeURL(c.text), c.escaped);
        EXPECT_EQ(engine::UnEscapeURL(c.escaped), c.text);
    }
    // Unescaping takes hex digits in either case, so %2f and %2F both give a slash. Sequences that
    // are malformed (%zz) or cut short (%4) stay as they are.
    EXPECT_EQ(engine::UnEscapeURL("%2f%2F%zz%4"), "//%zz%4");
}

TEST(UrlEscapeTest, PathsKeepUnreservedBytesAndSlashes) {
    EXPECT_EQ(engine::EscapeURLPath("/tmp/AZaz09-_.~/x"), "/tmp/AZaz09-_.~/x");
    EXPECT_EQ(engine::EscapeURLPath("/a b/%?#+\xc3\xa9"), "/a%20b/%25%3F%23%2B%C3%A9");
    EXPECT_EQ(engine::EscapeURLPath(""), "");
}

TEST_F(HttpClientTest, AnswersCarryStatusErrorTextBodyAndHeaders) {
    struct Case {
        const char* path;
        int status;
        const char* error;
        const char* text;
    };
    // A redirect is followed, so /moved ends with the status and body of /ok. For 404 and 500 the
    // error is the status line, and the body is still delivered beside it.
    const Case cases[] = {
        {"/ok", 200, "", "hello"},
        {"/moved", 200, "", "hello"},
        {"/missing", 404, "HTTP/1.1 404 Not Found", "nope"},
        {"/fail", 500, "HTTP/1.1 500 Internal Server Error", "boom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int calls = 0;
        HttpResponse got;
        _client.Get(Url(c.path), [&](const HttpResponse& r) {
            ++calls;
            got = r;
        });
        EXPECT_EQ(calls, 0);  // callbacks run inside Update only
        // No frame loop runs here, so WaitIdle has to deliver the completion itself; false would
        // mean the request was still open after 10 seconds.
        ASSERT_TRUE(_client.WaitIdle(10));
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.error, c.error);
        EXPECT_EQ(got.Text(), c.text);
        // The name is written in another case than the server uses, since header lookup ignores
        // case.
        EXPECT_EQ(got.Header("content-type").value_or(""), "text/plain");
    }
    EXPECT_EQ(Fetch("/ok").Header("X-TEST").value_or(""), "yes");
}

TEST_F(HttpClientTest, RequestsWithoutAnAnswerCompleteWithStatusZeroAndAnError) {
    struct Case {
        const char* name;
        std::string url;
        double timeout;
        const char* errorPart;
    };
    // The first letter of "onnect" is left off so that the match does not depend on its case. An
    // empty errorPart is found in any string, so those rows only require that some error is
    // present. The last address passes libcurl's limit of 8,000,000 bytes per string, so setting
    // the option fails before anything is sent.
    const Case cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", 10, "onnect"},
        {"time-out", Url("/slow"), 0.2, "timed out"},
        {"bad address", "http://exa mple.invalid/", 10, ""},
        {"scheme not allowed", "ftp://127.0.0.1/", 10, ""},
        {"missing file", "file:///no/such/file.txt", 10, ""},
        {"address longer than libcurl takes", "http://127.0.0.1/" + std::string(9'000'000, 'a'), 10,
         "CURLOPT_URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        HttpResponse got;
        auto start = std::chrono::steady_clock::now();
        HttpRequest request;
        request.url = c.url;
        request.timeoutSeconds = c.timeout;
        _client.Send(request, [&](const HttpResponse& r) {
            ++calls;
            got = r;
        });
        ASSERT_TRUE(_client.WaitIdle(10));
        // Well below the 10 seconds that /slow can hold its reply, so passing shows that the
        // request's own 0.2 second limit ended it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got.status, 0);
        EXPECT_FALSE(got.error.empty());
        EXPECT_NE(got.error.find(c.errorPart), std::string::npos) << got.error;
    }
}

// While it lives, lookups of STUCK_HOST hang.
class StuckLookups {
public:
    StuckLookups() {
        std::lock_guard lock(stuckMutex);
        stuckReleased = false;
    }
    ~StuckLookups() {
        {
            std::lock_guard lock(stuckMutex);
            stuckReleased = true;
        }
        stuckSignal.notify_all();
    }
};

TEST_F(HttpClientTest, ALookupThatNeverAnswersHoldsNoUpdateCancelOrDestruction) {
    using Clock = std::chrono::steady_clock;
    using namespace std::chrono_literals;
    StuckLookups stuck;
    const std::string url = std::string("http://") + STUCK_HOST + "/";
    Clock::duration longest{};
    auto timed = [&](auto&& call) {
        auto start = Clock::now();
        call();
        longest = std::max(longest, Clock::now() - start);
    };

    // The request ends at its time-out, while its lookup still hangs.
    int calls = 0;
    HttpResponse got;
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = 0.3;
    auto start = Clock::now();
    _client.Send(request, [&](const HttpResponse& r) {
        ++calls;
        got = r;
    });
    while (calls == 0 && Clock::now() - start < 5s) {
        timed([&] { _client.Update(); });
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_LT(Clock::now() - start, 1.5s);
    EXPECT_EQ(got.status, 0);
    EXPECT_NE(got.error.find("timed out"), std::string::npos) << got.error;

    // Quit with lookups in progress: cancelling and destroying return at once.
    _client.Get(
        url, [&](const HttpResponse&) { ++calls; }, 30);
    auto quitting = std::make_unique<HttpClient>();
    quitting->Get(
        url, [&](const HttpResponse&) { ++calls; }, 30);
    for (int i = 0; i < 5; ++i) {
        timed([&] {
            _client.Update();
            quitting->Update();
        });
        std::this_thread::sleep_for(20ms);
    }
    timed([&] { _client.CancelAll(); });
    timed([&] { quitting.reset(); });
    EXPECT_EQ(calls, 1);
    EXPECT_LT(longest, 100ms) << std::chrono::duration<double>(longest).count() << " s";
}

TEST_F(HttpClientTest, GzipBodyIsPassedOnUndecoded) {
    HttpRequest request;
    request.url = Url("/gzip");
    // The caller asks for gzip itself, so it gets the compressed bytes as sent, along with the
    // Content-Encoding header it needs to decode them.
    request.SetHeader("Accept-Encoding", "gzip");
    HttpResponse r = _client.SendAndWait(request);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.bytes, GZIP_BODY);
    EXPECT_EQ(r.Header("Content-Encoding").value_or(""), "gzip");
    EXPECT_EQ(r.Header("X-Asked").value_or(""), "gzip");
}

TEST_F(HttpClientTest, FileAddressReadsTheFileWithStatus200) {
    testsupport::TempDir dir;
    // The zero byte and 0xff show that the file is read as binary, neither cut at a terminator nor
    // converted as text.
    Bytes content = {'a', 0, 'b', 0xff};
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the client opens it.
    std::ofstream(dir.path() / "data.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), 4);
    HttpRequest request;
    request.url = "file://" + (dir.path() / "data.bin").string();
    HttpResponse r = _client.SendAndWait(request);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.bytes, content);

    std::ofstream(dir.path() / "a b%.txt") << "spaced";
    // The host may be empty or localhost. The path is percent-decoded: %20 gives the space and %25
    // the percent sign, which leads to "a b%.txt" on disk.
    request.url = "file://localhost" + (dir.path() / "a%20b%25.txt").string();
    r = _client.SendAndWait(request);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(AsString(r.bytes), "spaced");
}

TEST_F(HttpClientTest, FileAddressesThatAreNoRegularFileWithinTheLimitFailAtOnce) {
    testsupport::TempDir dir;
    std::string fifo = (dir.path() / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // nobody ever writes: an open that blocks never returns
    std::ofstream(dir.path() / "big.txt") << "four";
    struct Case {
        const char* name;
        std::string url;
        std::size_t maxBytes;
        const char* errorPart;
    };
    // The fifo and /dev/zero would block or never end if they were read like files, so the kind of
    // file has to be checked first. The size case holds 4 bytes against a limit of 3, and a host
    // other than the local one is turned down rather than ignored.
    const Case cases[] = {
        {"fifo", "file://" + fifo, HttpRequest::DEFAULT_MAX_BYTES, "Not a regular file"},
        {"device", "file:///dev/zero", HttpRequest::DEFAULT_MAX_BYTES, "Not a regular file"},
        {"folder", "file://" + dir.path().string(), HttpRequest::DEFAULT_MAX_BYTES, "Not a regular file"},
        {"too large", "file://" + (dir.path() / "big.txt").string(), 3, "larger than 3 bytes"},
        {"other host", "file://example.invalid/etc/hostname", HttpRequest::DEFAULT_MAX_BYTES, "Not a local"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.url = c.url;
        request.maxBytes = c.maxBytes;
        auto start = std::chrono::steady_clock::now();
        HttpResponse r = _client.SendAndWait(request);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.bytes.empty());
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
    }
}

TEST_F(HttpClientTest, RequestWithoutATimeOutOfItsOwnEndsAtTheClientsDefault) {
    // The request passes 0 and so has no limit of its own; the sub-second defaults have to end it
    // while /slow is still holding its reply.
    _client.SetDefaultTimeouts(0.2, 0.3);
    auto start = std::chrono::steady_clock::now();
    HttpResponse r = Fetch("/slow", 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
    // Zero means "use the default" in a request, but as a default it would leave nothing to fall
    // back on, and it is rejected.
    EXPECT_THROW(_client.SetDefaultTimeouts(0, 1), std::invalid_argument);
}

TEST_F(HttpClientTest, PostSendsFieldsInOrderUrlEncodedOrMultipart) {
    engine::HttpForm form;
    form.AddField("b", 2).AddField("a", "x y&z/\xc3\xa9").AddField("c", "");
    HttpResponse plain;
    _client.Post(Url("/form"), form, [&](const HttpResponse& r) { plain = r; });
    ASSERT_TRUE(_client.WaitIdle(10));
    EXPECT_EQ(plain.status, 200);
    // Fields keep the order in which they were added. In the second value the space becomes +, &
    // becomes %26 and / becomes %2F, while the empty field c still appears with its equals sign.
    EXPECT_EQ(plain.Text(), "b=2&a=x+y%26z%2F%C3%A9&c=");
    EXPECT_EQ(plain.Header("X-Content-Type").value_or(""), "application/x-www-form-urlencoded");
    EXPECT_EQ(plain.Header("X-A").value_or(""), "x y&z/\xc3\xa9");  // the server reads back what was sent

    engine::HttpForm mixed;
    // One binary part switches the whole form to multipart, where values travel unescaped: "x y&z"
    // arrives exactly as written.
    mixed.AddField("b", "2").AddBinaryData("blob", {0, 1, 0xff}, "b.bin").AddField("a", "x y&z");
    HttpResponse multi;
    _client.Post(Url("/multipart"), mixed, [&](const HttpResponse& r) { multi = r; });
    ASSERT_TRUE(_client.WaitIdle(10));
    EXPECT_EQ(multi.status, 200);
    // The zero byte is built separately because inside a literal it would end the C string and
    // drop the rest of the expected text.
    EXPECT_EQ(multi.Text(), "b[]=2;blob[b.bin]=" + std::string(1, '\0') + "\x01\xff;a[]=x y&z;");
}

TEST_F(HttpClientTest, RequestHeadersAreSent) {
    HttpRequest request;
    request.url = Url("/headers");
    // Setting a header again replaces the earlier value, whatever the case of the name, so three
    // calls leave two headers and "old" is never sent.
    request.SetHeader("Authorization", "old")
        .SetHeader("X-Custom", "v")
        .SetHeader("authorization", "Bearer t");
    EXPECT_EQ(request.headers.size(), 2u);
    EXPECT_EQ(_client.SendAndWait(request).Text(), "Bearer t|v");

    // A line break in a value would end this header and begin another one, so the request fails
    // with status 0 and an error naming the header.
    request.SetHeader("X-Bad", "a\r\nInjected: 1");
    HttpResponse bad = _client.SendAndWait(request);
    EXPECT_EQ(bad.status, 0);
    EXPECT_NE(bad.error.find("X-Bad"), std::string::npos);
}

TEST_F(HttpClientTest, ImageDownloadDecodesIntoRgbaPixels) {
    std::optional<engine::ImageData> image;
    HttpResponse answer;
    _client.GetImage(Url("/image"), [&](const HttpResponse& r, std::optional<engine::ImageData> i) {
        answer = r;
        image = std::move(i);
    });
    ASSERT_TRUE(_client.WaitIdle(10));
    ASSERT_TRUE(image) << answer.error;
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    // Four bytes per pixel, row by row from the top left. Colours are not multiplied by alpha: the
    // half-transparent green keeps 255 and the fully transparent blue keeps its colour too.
    EXPECT_EQ(image->rgba, (Bytes{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40}));

    struct Case {
        const char* path;
        const char* errorPart;
    };
    // Both failures still call back, with no image: /ok answers 200 with text that is no picture,
    // and /missing fails by its status.
    for (Case c : {Case{"/ok", "decode"}, Case{"/missing", "404"}}) {
        bool called = false;
        _client.GetImage(Url(c.path), [&](const HttpResponse& r, std::optional<engine::ImageData> i) {
            called = true;
            EXPECT_FALSE(i);
            EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        });
        ASSERT_TRUE(_client.WaitIdle(10));
        EXPECT_TRUE(called);
    }
}

TEST_F(HttpClientTest, ThrowingCallbackIsLoggedAndOtherCompletionsStillRun) {
    engine::LogCapture log;
    int calls = 0;
    // The throwing request still counts itself first, so the total is 1 + 3 = 4 when the exception
    // has stopped none of the others.
    _client.Get(Url("/ok"), [&](const HttpResponse&) {
        ++calls;
        throw std::runtime_error("callback broke");
    });
    for (int i = 0; i < 3; ++i)
        _client.Get(Url("/ok"), [&](const HttpResponse&) { ++calls; });
    ASSERT_TRUE(_client.WaitIdle(10));
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 1);
    EXPECT_TRUE(log.Contains("callback broke"));
}

TEST_F(HttpClientTest, CancelledRequestsNeverCallBack) {
    int calls = 0;
    auto count = [&](const HttpResponse&) { ++calls; };
    auto first = _client.Get(Url("/slow"), count);
    // The id is dropped, so only CancelAll can end this request.
    _client.Get(Url("/slow"), count);
    auto third = _client.Get(Url("/ok"), count);
    _client.Update();
    EXPECT_TRUE(_client.Cancel(third));
    // A second cancel finds nothing left and reports false.
    EXPECT_FALSE(_client.Cancel(third));
    _client.CancelAll();
    EXPECT_FALSE(_client.IsRunning(first));
    EXPECT_EQ(_client.ActiveCount(), 0u);
    // About 100 ms of further updates, giving a late reply the chance to reach a callback that
    // should be gone.
    for (int i = 0; i < 20; ++i) {
        _client.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(calls, 0);

    // A completion that cancels a sibling finished in the same frame stops that sibling's callback too
    // (local files are read in one step, so both finish in the first Update).
    testsupport::TempDir dir;
    std::ofstream(dir.path() / "f.txt") << "f";
    std::string file = "file://" + (dir.path() / "f.txt").string();
    // Declared before the first request because its callback needs the sibling's id, which exists
    // only after the second Get. Capturing by reference lets the callback read the value assigned
    // later.
    HttpClient::RequestId second = 0;
    _client.Get(file, [&](const HttpResponse&) {
        ++calls;
        EXPECT_TRUE(_client.Cancel(second));
    });
    second = _client.Get(file, count);
    _client.Update();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(_client.ActiveCount(), 0u);
    EXPECT_EQ(Fetch("/ok").Text(), "hello");  // the client still works after cancelling

    // Quit: a client destroyed with requests in flight cancels them.
    {
        HttpClient quitting;
        quitting.Get(Url("/slow"), count);
        quitting.Update();
    }
    EXPECT_EQ(calls, 1);
}

}  // namespace
