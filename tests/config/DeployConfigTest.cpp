#include "config/DeployConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "config/ID.h"
#include "support/TempDir.h"

using namespace torqly;

namespace {

class DeployConfigTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends a test early, so loaded values don't leak into the next one.
    ~DeployConfigTest() override { DeployConfig::ResetForTests(); }

    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (dir.path() / name).string();
        // The temporary stream closes at the end of this statement, so the text is written before
        // the path is handed out.
        std::ofstream(path) << text;
        return path;
    }
    DeployConfig::EnvLookup Env() {
        // Reads the map at each call, so it must not outlive the fixture. An unset name gives
        // nullopt, which differs from a variable set to an empty text.
        return [this](const std::string& name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
    }

    testsupport::TempDir dir;
    std::map<std::string, std::string> env;
};

TEST_F(DeployConfigTest, DefaultsAreHarmless) {
    std::string error;
    ASSERT_TRUE(DeployConfig::Init("", Env(), error));
    EXPECT_EQ(DeployConfig::source(), "defaults");
    EXPECT_EQ(ID::URL_CFG_, "");  // no remote catalogues until a deployment names a server
    // The .invalid domain is reserved and doesn't resolve, so these defaults lead to no server.
    for (const std::string* url : {&ID::PA_URL_, &ID::VELMO_ANA_URL_, &ID::URL_PRIVACY_})
        EXPECT_NE(url->find(".invalid"), std::string::npos) << *url;
    EXPECT_EQ(ID::VELMO_ANA_KEY_.size(), 16u);
    EXPECT_EQ(ID::VELMO_ANA_SECRET_.size(), 32u);
    EXPECT_EQ(ID::MED_KEY_.size(), 86u);
    EXPECT_FALSE(DeployConfig::desktopAds().seed.has_value());
}

TEST_F(DeployConfigTest, FileFromTheCommandLineOrTheEnvironmentAndOneValueOverridden) {
    std::string a = Write("a.json", R"({"PA_URL_": "https://pa.example.test", "VELMO_ANA_SECRET_": "fromfile",
        "desktopAds": {"fillRate": 0.5, "initDelay": 0, "seed": 9}})");
    std::string b = Write("b.json", R"({"PA_URL_": "https://other.example.test"})");
    // Names b while a is passed as the path; the first Init must use a, the second, with no path,
    // must use b.
    env["TORQLY_DEPLOY"] = b;
    env["TORQLY_VELMO_ANA_SECRET_"] = "fromenv";
    // An unknown name in the environment is ignored, whereas an unknown member in a file makes
    // Init refuse it.
    env["TORQLY_NOT_AN_ID_"] = "ignored";
    std::string error;
    ASSERT_TRUE(DeployConfig::Init(a, Env(), error)) << error;
    EXPECT_EQ(DeployConfig::source(), a);
    EXPECT_EQ(ID::PA_URL_, "https://pa.example.test");
    EXPECT_EQ(ID::VELMO_ANA_SECRET_, "fromenv");
    EXPECT_EQ(DeployConfig::desktopAds().fillRate, 0.5f);
    EXPECT_EQ(DeployConfig::desktopAds().initDelay, 0.0f);
    // Not in the file, so the default stays.
    EXPECT_EQ(DeployConfig::desktopAds().countdownSeconds, 5.0f);
    EXPECT_EQ(DeployConfig::desktopAds().seed, 9u);

    // Each Init starts from the defaults again: b says nothing about fillRate, so it returns to
    // 0.9 instead of keeping 0.5.
    ASSERT_TRUE(DeployConfig::Init("", Env(), error));
    EXPECT_EQ(DeployConfig::source(), b);
    EXPECT_EQ(ID::PA_URL_, "https://other.example.test");
    EXPECT_EQ(DeployConfig::desktopAds().fillRate, 0.9f);
}

TEST_F(DeployConfigTest, RefusedFilesNameTheMemberNeverTheValue) {
    const std::string secret = "Sup3rS3cretValue";
    struct Case {
        std::string text;
        std::string names;  // in the error
    } cases[] = {
        {R"({"VELMO_ANA_SECRET_": ")" + secret + R"(" ,, })", "not valid JSON"},
        {R"({"VELMO_ANA_SECRET_": )" + secret + "}", "not valid JSON"},
        {R"(["VELMO_ANA_SECRET_", ")" + secret + R"("])", "one JSON object"},
        {R"({"MED_KEY_": ")" + secret + R"(", "MED_KYE_": ")" + secret + R"("})",
         "\"MED_KYE_\" is not known"},
        {R"({"ATTR_KEY_": 4711, "VELMO_ANA_SECRET_": ")" + secret + R"("})",
         "\"ATTR_KEY_\" must be a string"},
        {R"({"desktopAds": [1]})", "\"desktopAds\" must be an object"},
        {R"({"desktopAds": {"fillRate": 1.5}})", "\"desktopAds.fillRate\" must be between 0 and 1"},
        {R"({"desktopAds": {"loadDelay": "slow"}})", "\"desktopAds.loadDelay\" must be a number"},
        {R"({"desktopAds": {"seed": -3}})", "\"desktopAds.seed\" must be a whole number"},
        {R"({"desktopAds": {"colour": 1}})", "\"desktopAds.colour\" is not known"},
        // Errors the parser raises itself still name the member, and never echo the text.
        {R"({"VELMO_ANA_SECRET_": ")" + secret + R"(", "desktopAds": {"initDelay": 1e400}})",
         "\"desktopAds.initDelay\" holds a number out of range"},
        {R"({"VELMO_ANA_SECRET_": ")" + secret + R"(", "MED_KEY_": "\u12)" + secret + "\"}",
         "\"MED_KEY_\" holds not valid JSON"},
        {std::string("{}\0", 3) + secret, "a NUL byte"},
        {R"({"desktopAds": {"countdownSeconds": 1e30}})",
         "\"desktopAds.countdownSeconds\" must be between 0 and 3600 seconds"},
        {R"({"desktopAds": {"initDelay": 3600.5}})", "\"desktopAds.initDelay\" must be between 0 and 3600"},
        {R"({"desktopAds": {"loadDelay": -0.1}})", "\"desktopAds.loadDelay\" must be between 0 and 3600"},
        {R"({"PA_URL_": "http://pa.example.test/)" + secret + R"("})",
         "\"PA_URL_\" must be an https address"},
        {R"({"VELMO_ANA_URL_": "HTTP://127.0.0.1.example.test"})", "\"VELMO_ANA_URL_\" must be an https"},
        {R"({"VELMO_ANA_URL_": "http://localhost@evil.example.test"})",
         "\"VELMO_ANA_URL_\" must be an https"},
    };
    for (const Case& c : cases) {
        std::string path = Write("bad.json", c.text);
        std::string error;
        EXPECT_FALSE(DeployConfig::Init(path, Env(), error)) << c.text;
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(error.find(secret), std::string::npos) << error;
        EXPECT_EQ(error.find("4711"), std::string::npos) << error;
        EXPECT_EQ(error.find("1e"), std::string::npos) << error;
        // Nothing of a refused file is applied.
        EXPECT_EQ(ID::MED_KEY_, std::string(86, '0'));
    }
    std::string error;
    EXPECT_FALSE(DeployConfig::Init((dir.path() / "missing.json").string(), Env(), error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST_F(DeployConfigTest, OnlySmallRegularFilesAreRead) {
    std::string big = Write("big.json", "{}" + std::string((std::size_t{1} << 20) - 1, ' '));
    struct Case {
        std::string path;
        std::string names;
    } cases[] = {
        {dir.path().string(), "is not a regular file"},
        {"/dev/zero", "is not a regular file"},  // would read without end
        {big, "is larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DeployConfig::Init(c.path, Env(), error)) << c.path;
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
    }
    std::string error;
    std::string exact = Write("exact.json", "{}" + std::string((std::size_t{1} << 20) - 2, ' '));
    EXPECT_TRUE(DeployConfig::Init(exact, Env(), error)) << error;
}

TEST_F(DeployConfigTest, PlainHttpCarriesTheKeysOnlyToThisMachine) {
    std::string error;
    for (const char* url :
         {"http://127.0.0.1:8080/", "http://127.9.9.9", "http://[::1]:9/x", "http://LOCALHOST",
          "http://u:p@localhost:8/p?q", "https://remote.example.test"}) {
        std::string path = Write(
            "ok.json", std::string(R"({"PA_URL_": ")") + url + R"(", "VELMO_ANA_URL_": ")" + url + R"("})");
        EXPECT_TRUE(DeployConfig::Init(path, Env(), error)) << url << ": " << error;
        EXPECT_EQ(ID::VELMO_ANA_URL_, url);
    }
    // An override from the environment is held to the same rule and named.
    env["TORQLY_VELMO_ANA_URL_"] = "http://10.0.0.1/ana";
    EXPECT_FALSE(DeployConfig::Init("", Env(), error));
    EXPECT_NE(error.find("\"VELMO_ANA_URL_\" must be an https address"), std::string::npos) << error;
    EXPECT_EQ(error.find("10.0.0.1"), std::string::npos) << error;
}

}  // namespace
