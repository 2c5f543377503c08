#include "framework/net/RequestKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Bitmap.h"
#include "framework/FrameworkFixture.h"
#include "framework/net/RequestKitJson.h"
#include "platform/Codec.h"
#include "support/LoopbackServer.h"

namespace {

using quorin::RequestKit;
using Bytes = std::vector<std::uint8_t>;

// gzip of "hello gzip" with the encoder's bare header (no name, no time).
const Bytes GZIP_HELLO = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03,
                          0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x57, 0x48, 0xaf, 0xca, 0x2c,
                          0x00, 0x00, 0x19, 0x6a, 0xd2, 0xdf, 0x0a, 0x00, 0x00, 0x00};

// A 2 x 2 RGBA PNG.
const Bytes PNG_2X2 = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                       0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00,
                       0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x16, 0x49, 0x44, 0x41, 0x54, 0x78,
                       0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x08, 0x1b, 0x18, 0x40, 0x34, 0x97, 0x88,
                       0x9c, 0x06, 0x00, 0x36, 0xa9, 0x04, 0xe1, 0x66, 0x07, 0x05, 0x49, 0x00, 0x00, 0x00,
                       0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The range constructor keeps zero bytes, which both the gzip and the PNG data contain; a C string
// would end at the first.
std::string AsString(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

struct Pair {
    int a = 0;
    std::string b;
    bool operator==(const Pair&) const = default;
};
// Has to stand in Pair's own namespace for the JSON library to find it. Reading throws when a
// member is missing or has another type, which is what the mismatch test relies on.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Pair, a, b)

class RequestKitTest : public frameworktest::FrameworkFixture {
protected:
    RequestKitTest() {
        auto& s = _server.server();
        s.Get(R"(/status/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            Hit(req.path);
            res.status = std::stoi(req.matches[1]);
            // HTTP allows no content with 204, so this status goes out bare.
            if (res.status != 204) res.set_content("status", "text/plain");
        });
        s.Get("/flaky", [this](const httplib::Request& req, httplib::Response& res) {
            // Hits 1 to 3 answer 503 and the fourth succeeds, which fits in a budget of five
            // retries.
            if (Hit(req.path) <= 3) {
                res.status = 503;
                return;
            }
            res.set_content("ok", "text/plain");
        });
        s.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
            Hit(req.path);
            // Holds the answer for about 200 x 10 ms = 2 s, far past the client's 0.2 s timeout,
            // but gives up early once the destructor sets _release.
            for (int i = 0; i < 200 && !_release; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        s.Get("/body", [this](const httplib::Request& req, httplib::Response& res) {
            Hit(req.path);
            std::lock_guard lock(_mutex);
            _acceptEncoding = req.get_header_value("Accept-Encoding");
            res.set_content(_body, "application/octet-stream");
        });
        s.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(
                req.has_header("Authorization") ? "auth=" + req.get_header_value("Authorization") : "no auth",
                "text/plain");
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("json"), "application/json");
        });
        s.Get("/image", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(AsString(PNG_2X2), "image/png");
        });
        _server.Start();
    }

    ~RequestKitTest() override {
        // Lets /slow handlers that are still sleeping finish, so that stopping the server need not
        // wait out their 2 s.
        _release = true;
        engine::HttpClient::ResetDefault();  // closes kept-alive connections before the server stops
        _server.Stop();
    }

    int Hit(const std::string& path) {
        std::lock_guard lock(_mutex);
        return ++_hits[path];
    }
    int Hits(const std::string& path) {
        std::lock_guard lock(_mutex);
        return _hits[path];
    }
    void Serve(std::string body) {
        std::lock_guard lock(_mutex);
        _body = std::move(body);
    }

    // Frames until done() holds; no virtual time passes while a request is in flight, so timer delays
    // measure exactly.
    template <class Pred>
    void Settle(Pred done, int maxFrames = 2000) {
        // Testing done() before each frame means a condition that already holds costs none.
        // Running out of frames is not reported, so tests check the result afterwards.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            Frame();
            engine::HttpClient::Default().WaitIdle(10);
        }
    }

    struct Answer {
        int calls = 0;
        bool ok = false;
        std::string text;
    };
    // The callback keeps a reference, so the Answer must outlive the request. calls is counted
    // because an answer given twice would leave ok and text looking right.
    RequestKit::TextCallback Into(Answer& answer) {
        return [&answer](bool ok, const std::string& text) {
            ++answer.calls;
            answer.ok = ok;
            answer.text = text;
        };
    }
    std::string Url(const std::string& path) const { return _server.Url(path); }

    testsupport::LoopbackServer _server;
    std::mutex _mutex;
    std::map<std::string, int> _hits;
    std::string _body;
    std::string _acceptEncoding;
    std::atomic<bool> _release = false;
};

TEST_F(RequestKitTest, FailedAttemptsAreRetriedThenAnsweredOnceWithFalseAndOneErrorLine) {
    struct Case {
        std::string path;
        double timeout;
        std::string line;  // the error line after the URL
    };
    const std::vector<Case> cases = {
        {"/status/500", 10, "---> 500, HTTP/1.1 500 Internal Server Error"},
        {"/status/404", 10, "---> 404, HTTP/1.1 404 Not Found"},
        {"/status/204", 10, "---> 204, "},
        {"/slow", 0.2, "---> 0, "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        log.Clear();
        // The limit holds for each attempt, not for the whole request: with 0.2 s, all six tries
        // still reach /slow.
        RequestKit::Default().SetTimeout(c.timeout);
        Answer answer;
        RequestKit::Default().DoGet(Url(c.path), Into(answer), 5);
        Settle([&] { return answer.calls > 0; });
        // A predicate that never holds runs exactly five more frames, time for a stray second
        // answer to show up.
        Settle([] { return false; }, 5);  // nothing more comes
        EXPECT_EQ(Hits(c.path), 6);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(log.CountContaining("[RequestKit] [Resp] " + Url(c.path) + c.line), 1);
        // With the log cleared for each case, a single error stands for six failed attempts, so
        // the retries on the way are not logged as errors.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    }
}

TEST_F(RequestKitTest, ACancelledOperationNeverAnswersAndStartsNoFurtherAttempt) {
    // Cancelled while an attempt is in flight, and while a retry waits on its timer.
    RequestKit spaced("Spaced", 1.0f);
    Answer inFlight, waiting;
    RequestKit::Operation slow = RequestKit::Default().DoGet(Url("/slow"), Into(inFlight), 5);
    RequestKit::Operation failing = spaced.DoGet(Url("/status/500"), Into(waiting), 5);
    EXPECT_TRUE(slow.IsRunning());
    // Until the first failure is in (its retry waits 1 s) and only the slow attempt is in flight.
    for (int i = 0; i < 500 && !(Hits("/slow") == 1 && engine::HttpClient::Default().ActiveCount() == 1);
         ++i) {
        engine::HttpClient::Default().Update();
        engine::HttpClient::Default().WaitForCompletion(0.01);
    }
    ASSERT_EQ(engine::HttpClient::Default().ActiveCount(), 1u);
    slow.Cancel();
    failing.Cancel();
    EXPECT_FALSE(slow.IsRunning());
    EXPECT_EQ(engine::HttpClient::Default().ActiveCount(), 0u);
    _release = true;
    Advance(3);
    engine::HttpClient::Default().WaitIdle(1);
    EXPECT_EQ(inFlight.calls + waiting.calls, 0);
    EXPECT_EQ(Hits("/slow"), 1);
    EXPECT_EQ(Hits("/status/500"), 1);

    // Cancelling what completed, or nothing, changes nothing.
    Answer done;
    RequestKit::Operation ok = RequestKit::Default().DoGet(Url("/body"), Into(done), 0);
    Settle([&] { return done.calls > 0; });
    ok.Cancel();
    RequestKit::Operation().Cancel();
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(ok.IsRunning());
}

TEST_F(RequestKitTest, RetrySucceedsWithinTheBudgetAndZeroRetriesMeansOneAttempt) {
    Answer flaky;
    RequestKit::Default().DoGet(Url("/flaky"), Into(flaky), 5);
    Settle([&] { return flaky.calls > 0; });
    EXPECT_EQ(Hits("/flaky"), 4);
    EXPECT_TRUE(flaky.ok);
    EXPECT_EQ(flaky.text, "ok");
    EXPECT_EQ(flaky.calls, 1);
    // Three failed attempts that end in success leave no error line.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    Answer once;
    RequestKit::Default().DoGet(Url("/status/500"), Into(once), 0);
    Settle([&] { return once.calls > 0; });
    EXPECT_EQ(Hits("/status/500"), 1);
    EXPECT_FALSE(once.ok);
}

TEST_F(RequestKitTest, RetryDelaySpacesAttemptsOnTheTimerClock) {
    RequestKit kit("Spaced", 2.0f);
    std::vector<double> attempts;
    int seen = 0;
    Answer answer;
    kit.DoGet(Url("/status/500"), Into(answer), 2);
    // Waiting for the client before looking at the count stamps each attempt with the virtual time
    // of the frame that sent it. Two delays of 2 s need about 240 frames at 1/60 s, well inside
    // the 1000.
    for (int i = 0; i < 1000 && answer.calls == 0; ++i) {
        engine::HttpClient::Default().WaitIdle(10);
        if (Hits("/status/500") != seen) {
            seen = Hits("/status/500");
            attempts.push_back(engine::Time::timeAsDouble());
        }
        Frame();
    }
    ASSERT_EQ(attempts.size(), 3u);
    // The timer can fire only on a frame, so the gap may be late by up to one frame of 1/60 s.
    EXPECT_NEAR(attempts[1] - attempts[0], 2.0, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(attempts[2] - attempts[1], 2.0, 1.0 / 60 + 1e-6);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_TRUE(log.Contains("[Spaced] [Resp] "));
}

TEST_F(RequestKitTest, OnlyTheBareGzipHeaderIsInflatedAndInflatingIsBounded) {
    Bytes stamped = GZIP_HELLO;
    stamped[4] = 0x01;  // a modification time: not the encoder's bare header
    // Cuts into the eight-byte trailer that ends gzip data, so the stream stays incomplete.
    Bytes truncated(GZIP_HELLO.begin(), GZIP_HELLO.end() - 6);
    // 2 MiB of zeros packs into a few kilobytes: the download stays under the 1 MiB limit set
    // below, and the inflated size exceeds it.
    Bytes bomb = platform::GzipCompress(Bytes(std::size_t{2} << 20, 0));
    struct Case {
        const char* name;
        std::string body;
        bool ok;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"bare header", AsString(GZIP_HELLO), true, "hello gzip"},
        {"time stamped", AsString(stamped), true, AsString(stamped)},
        {"plain", "just text", true, "just text"},
        {"truncated", AsString(truncated), false, ""},
        {"bomb", AsString(bomb), false, ""},
    };
    RequestKit::Default().SetMaxBytes(std::size_t{1} << 20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(c.body);
        // Every case uses the same path, so the hit count is taken as a difference.
        int before = Hits("/body");
        Answer answer;
        RequestKit::Default().DoGet(Url("/body"), Into(answer), 5);
        Settle([&] { return answer.calls > 0; });
        EXPECT_EQ(answer.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(answer.text, c.text);
        }
        EXPECT_EQ(Hits("/body") - before, 1);  // an answer that came is not fetched again
        EXPECT_EQ(_acceptEncoding, "gzip");
    }
    EXPECT_EQ(log.CountContaining("does not inflate"), 2);
}

TEST_F(RequestKitTest, AuthorizationAndTextFixHooksShapeEveryRequest) {
    RequestKit kit("Hooks", 0);
    std::string token = "Bearer t1";
    // The hook captures token by reference and is asked at each request, so clearing the string
    // later changes the next one. An empty token leaves the header out altogether.
    kit.SetAuthorization([&] { return token; }).SetRespTextFix([](const std::string& t) {
        return "[" + t + "]";
    });
    Answer withAuth, withoutAuth;
    kit.DoGet(Url("/headers"), Into(withAuth), 0);
    Settle([&] { return withAuth.calls > 0; });
    token.clear();
    kit.DoGet(Url("/headers"), Into(withoutAuth), 0);
    Settle([&] { return withoutAuth.calls > 0; });
    EXPECT_EQ(withAuth.text, "[auth=Bearer t1]");
    EXPECT_EQ(withoutAuth.text, "[no auth]");
}

TEST_F(RequestKitTest, JsonAnswersAreTypedAndOneThatDoesNotFitAnswersFalseWithTheDefault) {
    std::vector<std::pair<bool, Pair>> got;
    auto into = [&got](bool ok, Pair p) { got.emplace_back(ok, std::move(p)); };
    Serve(R"({"a": 7, "b": "x"})");
    RequestKit::Default().DoGet<Pair>(Url("/body"), into, 0);
    Settle([&] { return got.size() == 1; });
    // Valid JSON of the wrong shape: a is no number and b is absent.
    Serve(R"({"a": "seven"})");
    RequestKit::Default().DoGet<Pair>(Url("/body"), into, 0);
    Settle([&] { return got.size() == 2; });
    // Here the text is not JSON at all, which must end the same way as a type mismatch.
    RequestKit::Default().DoPost<Pair>(Url("/echo"), engine::HttpForm().AddField("json", "[1,"), into, 0);
    Settle([&] { return got.size() == 3; });
    RequestKit::Default().DoGet<Pair>(Url("/status/500"), into, 0);
    Settle([&] { return got.size() == 4; });

    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], std::make_pair(true, Pair{7, "x"}));
    EXPECT_EQ(got[1], std::make_pair(false, Pair{}));
    EXPECT_EQ(got[2], std::make_pair(false, Pair{}));
    EXPECT_EQ(got[3], std::make_pair(false, Pair{}));
    EXPECT_TRUE(log.Contains("[RequestKit] [DoGet] JsonDeserialze failed:\n url: " + Url("/body") +
                             ",\n resp:{\"a\": \"seven\"}"));
    EXPECT_TRUE(
        log.Contains("[RequestKit] [DoPost] JsonDeserialze failed:\n url: " + Url("/echo") + ",\n resp:[1,"));
}

TEST_F(RequestKitTest, TexturesDecodeAndAnAnswerThatIsNoImageFails) {
    std::vector<std::shared_ptr<const engine::Bitmap>> textures;
    std::vector<bool> oks;
    auto into = [&](bool ok, std::shared_ptr<const engine::Bitmap> t) {
        oks.push_back(ok);
        textures.push_back(std::move(t));
    };
    RequestKit::Default().GetTexture(Url("/image"), into, 0);
    Settle([&] { return oks.size() == 1; });
    Serve("no image");
    // The transfer itself succeeds; decoding is what fails.
    RequestKit::Default().GetTexture(Url("/body"), into, 0);
    Settle([&] { return oks.size() == 2; });
    ASSERT_EQ(oks.size(), 2u);
    EXPECT_TRUE(oks[0]);
    ASSERT_TRUE(textures[0]);
    EXPECT_EQ(textures[0]->width(), 2);
    EXPECT_EQ(textures[0]->height(), 2);
    EXPECT_FALSE(oks[1]);
    EXPECT_FALSE(textures[1]);
}

TEST_F(RequestKitTest, ThrowingCallbacksAndHooksAreLoggedAndTheKitMayDieFirst) {
    Answer later;
    {
        // The kit goes out of scope before its request has been answered, so the completion has to
        // work without it. later sits outside the block because the callback writes to it
        // afterwards.
        RequestKit kit("Gone", 0);
        kit.SetRespTextFix([](const std::string&) -> std::string { throw std::runtime_error("bad fix"); });
        kit.DoGet(Url("/body"), Into(later), 0);
    }
    RequestKit::Default().DoGet(
        Url("/body"), [](bool, const std::string&) { throw std::runtime_error("caller failed"); }, 0);
    Settle([&] { return later.calls > 0 && engine::HttpClient::Default().ActiveCount() == 0; });
    EXPECT_EQ(later.calls, 1);
    // A text fix that throws turns a good transfer into a failed answer, still delivered once.
    EXPECT_FALSE(later.ok);
    EXPECT_TRUE(log.Contains("bad fix"));
    EXPECT_TRUE(log.Contains("[RequestKit] completion of " + Url("/body") + " threw: caller failed"));
}

}  // namespace
