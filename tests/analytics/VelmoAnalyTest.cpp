#include "analytics/VelmoAnaly.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <locale>
#include <mutex>
#include <thread>

#include "analytics/AnalyticsServices.h"
#include "analytics/FakeSdks.h"
#include "config/DeployConfig.h"
#include "config/ID.h"
#include "engine/net/HttpClient.h"
#include "engine/net/UrlEscape.h"
#include "framework/Framework.h"
#include "support/ClosedPort.h"
#include "support/EngineFixture.h"

using namespace torqly;

namespace {

using testsupport::ClosedPort;

using Pairs = std::vector<std::pair<std::string, std::string>>;

const char* kKey = "AppKey0123456789";
const char* kSecret = "SecretSecretSecretSecretSecret12";

// The fields of a URL-encoded body, in order.
Pairs Fields(const std::string& body) {
    Pairs out;
    std::size_t at = 0;
    // The bound is inclusive because the last field ends at body.size(). For "a=1&b" the first
    // pass ends at 3 and moves to 4, the second ends at 5 and moves to 6, which stops the loop. An
    // empty body still yields one pair of empty strings.
    while (at <= body.size()) {
        std::size_t end = body.find('&', at);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(at, end - at);
        // For a field without '=', eq is npos and eq + 1 wraps to 0, so the whole text becomes
        // both key and value.
        std::size_t eq = pair.find('=');
        out.emplace_back(engine::UnEscapeURL(pair.substr(0, eq)), engine::UnEscapeURL(pair.substr(eq + 1)));
        at = end + 1;
    }
    return out;
}

// A back end on loopback that records every post and answers with `status`.
class BackEnd {
public:
    // Port 0 takes any free port. If a given port can't be bound, the member becomes -1, which a
    // caller should check before relying on the server.
    explicit BackEnd(int port = 0) {
        server.set_keep_alive_max_count(1);  // no idle connection keeps the server from stopping
        server.Post(R"(/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on a server thread while the test reads posts from its own, so both
            // sides take the lock.
            std::lock_guard g(lock);
            posts.emplace_back(req.path, req.body);
            res.status = status;
            res.set_content(status == 200 ? "{\"code\":0}" : "boom", "application/json");
        });
        this->port = port ? (server.bind_to_port("127.0.0.1", port) ? port : -1)
                          : server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Returning earlier would let a test post, or the destructor call stop, before the listen
        // loop runs.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BackEnd() {
        // Stopping ends listen_after_bind, the thread's whole work; without it join would wait for
        // ever.
        server.stop();
        thread.join();
    }
    // Returns a copy made under the lock, so the caller can go through it while further posts
    // arrive.
    std::vector<std::pair<std::string, std::string>> Posts() {
        std::lock_guard g(lock);
        return posts;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }

    httplib::Server server;
    std::thread thread;
    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> posts;
    // Atomic because a test sets it while the server thread may be reading it.
    std::atomic<int> status = 200;
    int port = 0;
};

class VelmoAnalyTest : public testsupport::EngineFixture {
protected:
    VelmoAnalyTest() {
        quorin::Framework::ResetForTests();
        quorin::Framework::Init();
        DeployConfig::ResetForTests();
        AnalyticsServices::ResetForTests();
        VelmoAnaly::ResetForTests();
        engine::HttpClient::ResetDefault();
        eng().AddHook(engine::FramePhase::Update, [] { engine::HttpClient::Default().Update(); }).Release();
        ID::VELMO_ANA_KEY_ = kKey;
        ID::VELMO_ANA_SECRET_ = kSecret;
        attribution->id = "AF-Id_1";
        AnalyticsServices::UseAttribution(attribution);
        AnalyticsServices::UseSocial(social);
        AnalyticsServices::SetSocialInitedQuery([this] { return socialInited; });
        VelmoAnaly::SetRandomSource([this](std::int32_t lo, std::int32_t hi) {
            ++randomDraws;
            EXPECT_EQ(lo, 100000);
            EXPECT_EQ(hi, 999999999);
            return 123456;
        });
        VelmoAnaly::SetClock([this] { return clock++; });
    }
    ~VelmoAnalyTest() override {
        engine::HttpClient::ResetDefault();
        VelmoAnaly::ResetForTests();
        AnalyticsServices::ResetForTests();
        DeployConfig::ResetForTests();
        quorin::Framework::ResetForTests();
    }
    // Virtual seconds of frames; the loopback answers arrive in real time between them.
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    void RunUntil(BackEnd& backEnd, std::size_t posts) {
        for (int i = 0; i < 2000 && backEnd.Posts().size() < posts; ++i)
            Run(1.0 / 60);
        Run(0.1);
    }

    std::shared_ptr<analyticstest::FakeAttribution> attribution =
        std::make_shared<analyticstest::FakeAttribution>();
    std::shared_ptr<analyticstest::FakeSocial> social = std::make_shared<analyticstest::FakeSocial>();
    bool socialInited = false;
    int randomDraws = 0;
    std::int64_t clock = 1700000000;
};

TEST_F(VelmoAnalyTest, LoginPostsItsFieldsInOrderSignedOverTheSortedFields) {
    BackEnd backEnd;
    // The trailing slash must not be doubled when the path is added: the server still has to see
    // /api/login. Other tests pass the address without it.
    ID::VELMO_ANA_URL_ = backEnd.url() + "/";
    VelmoAnaly::UserLogin_("Ad Id/7", "1", 2);
    RunUntil(backEnd, 1);
    auto posts = backEnd.Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].first, "/api/login");
    // Signed input, lower-cased before hashing:
    // af_id=AF-Id_1&bundle_id=com.torqly.app&idfa=Ad+Id%2F7&nonce=123456&timestamp=1700000000
    //   &version=2&app_key=AppKey0123456789 followed directly by the secret.
    Pairs expected = {{"af_id", "AF-Id_1"},
                      {"idfa", "Ad Id/7"},
                      {"version", "2"},
                      {"app_key", kKey},
                      {"bundle_id", "com.torqly.app"},
                      {"nonce", "123456"},
                      {"timestamp", "1700000000"},
                      {"signature", "C028FCBF39584CD3321E92B2BBAA099B"}};
    EXPECT_EQ(Fields(posts[0].second), expected);
    // The whole input is lowered, so neither the secret's nor a value's letter case matters.
    VelmoAnaly::Fields fields = {{"af_id", std::string("af-id_1")}, {"version", 2}};
    EXPECT_EQ(VelmoAnaly::Sign(fields, kSecret),
              VelmoAnaly::Sign({{"af_id", std::string("AF-ID_1")}, {"version", 2}},
                               "secretsecretsecretsecretsecret12"));
    for (const auto& entry : log.Entries())
        EXPECT_EQ(entry.message.find(kSecret), std::string::npos) << entry.message;
}

TEST_F(VelmoAnalyTest, NoAnswerRepostsTheIdenticalFormUntilOneComesAndA500IsNotRepeated) {
    int port = ClosedPort();
    ID::VELMO_ANA_URL_ = "http://127.0.0.1:" + std::to_string(port);
    VelmoAnaly::PurchaseWorth_(3, 0.5f, 1.25f, "p1", "");
    Run(16);  // three posts without an answer
    EXPECT_EQ(log.CountContaining("not reachable"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_LE(engine::HttpClient::Default().ActiveCount(), 1u);
    {
        testsupport::FreeClosedPort(port);  // the back end comes up where nothing answered
        BackEnd backEnd(port);
        ASSERT_EQ(backEnd.port, port);
        RunUntil(backEnd, 1);
        Run(12);  // answered: nothing more
        auto posts = backEnd.Posts();
        ASSERT_EQ(posts.size(), 1u);
        // The form was built once: same nonce, same timestamp, same signature as the first try.
        EXPECT_EQ(randomDraws, 1);
        Pairs fields = Fields(posts[0].second);
        ASSERT_EQ(fields.size(), 11u);
        EXPECT_EQ(fields[9], (std::pair<std::string, std::string>("timestamp", "1700000000")));
        EXPECT_EQ(engine::HttpClient::Default().ActiveCount(), 0u);
    }
    BackEnd failing;
    failing.status = 500;
    ID::VELMO_ANA_URL_ = failing.url();
    VelmoAnaly::ResetForTests();
    VelmoAnaly::ABTestTag_(4, "colours", "b", "bright");
    RunUntil(failing, 1);
    Run(12);
    ASSERT_EQ(failing.Posts().size(), 1u);
    EXPECT_EQ(failing.Posts()[0].first, "/api/ab_test_tag");
}

TEST_F(VelmoAnalyTest, LoginWaitsForTheAttributionId) {
    BackEnd backEnd;
    ID::VELMO_ANA_URL_ = backEnd.url();
    attribution->id = "";
    // The id is still empty, so the login is held back through 11 virtual seconds. It is sent
    // after the id appears and carries the new value. The last Run(11) shows that it goes out only
    // once.
    VelmoAnaly::UserLogin_("idfa", "1", 2);
    Run(11);
    EXPECT_TRUE(backEnd.Posts().empty());
    attribution->id = "late-id";
    Run(5);
    RunUntil(backEnd, 1);
    Run(11);
    ASSERT_EQ(backEnd.Posts().size(), 1u);
    EXPECT_EQ(Fields(backEnd.Posts()[0].second)[0].second, "late-id");
}

// A locale that writes decimal commas, as many players' do.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST_F(VelmoAnalyTest, PurchaseWorthWritesCLocaleNumbersAndTellsTheOtherServicesOnlyOnceSocialIsUp) {
    BackEnd backEnd;
    ID::VELMO_ANA_URL_ = backEnd.url();
    // The locale owns the facet and deletes it. Streams created from now on take the global
    // locale, so a number written through one without care would read 0,5 instead of 0.5.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    VelmoAnaly::PurchaseWorth_(1, 0.5f, 1.25f, "order-9", "Starter pack");
    socialInited = true;
    VelmoAnaly::PurchaseWorth_(1, 2.0f, 0.99f, "", "");
    // Restored before any frames run, since both forms are expected to hold text by now and the
    // setting is process-wide.
    std::locale::global(previous);
    RunUntil(backEnd, 2);
    auto posts = backEnd.Posts();
    ASSERT_EQ(posts.size(), 2u);
    // The two posts may arrive in either order, so the one with "order-9" is moved to the front.
    if (posts[0].second.find("order-9") == std::string::npos) std::swap(posts[0], posts[1]);
    Pairs first = Fields(posts[0].second);
    Pairs head(first.begin(), first.begin() + 6);
    Pairs expected = {{"af_id", "AF-Id_1"},       {"type", "1"},
                      {"revenue", "1.250000"},    {"worth", "0.500000"},
                      {"purchase_id", "order-9"}, {"purchase_name", "Starter pack"}};
    EXPECT_EQ(head, expected);
    // Both events come from the second purchase: the first was made while the social service was
    // down, and its revenue of 1.25 appears in neither receiver.
    ASSERT_EQ(attribution->events.size(), 2u);
    EXPECT_EQ(attribution->events[0].name, "af_purchase");
    std::map<std::string, std::string> purchase = {
        {"af_currency", "USD"}, {"af_revenue", "0.990000"}, {"af_quantity", "1"}};
    EXPECT_EQ(attribution->events[0].values, purchase);
    EXPECT_EQ(attribution->events[1].name, "fb_test_purchase");
    ASSERT_EQ(social->purchases.size(), 1u);
    EXPECT_EQ(social->purchases[0].second, "USD");
}

TEST_F(VelmoAnalyTest, WithoutAnAddressNothingIsSentOrLogged) {
    ID::VELMO_ANA_URL_ = "";
    VelmoAnaly::ABTestTag_(1, "a", "b", "c");
    Run(1);
    EXPECT_EQ(engine::HttpClient::Default().ActiveCount(), 0u);
    EXPECT_TRUE(log.Entries().empty());
}

// Plain byte order would put "app_key" before "version", but app_key goes behind every other key.
// Upper case sorts before lower case, so "Zeta" precedes "alpha". A key is not before itself, as a
// strict ordering demands.
TEST(VelmoAnalyOrderTest, AppKeySignsLastTheOthersInOrdinalOrder) {
    struct Case {
        const char *a, *b;
        bool before;
    } cases[] = {
        {"af_id", "app_key", true}, {"app_key", "version", false}, {"Zeta", "alpha", true},
        {"nonce", "idfa", false},   {"app_key", "app_key", false}, {"app", "app_key", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelmoAnaly::FormKeyCompare_(c.a, c.b), c.before) << c.a << " " << c.b;
}

}  // namespace
