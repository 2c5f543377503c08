#include "data/remote/ResUpCfg.h"

#include <gtest/gtest.h>

namespace {

using torqly::ResUpCfg;

TEST(ResUpCfgTest, ManifestTextFillsTheStoredFieldsOnly) {
    std::string why;
    auto cfg = ResUpCfg::FromManifestText(
        R"({"version": 2024070001, "min_app_version": 2, "url_floor": ["https://a/f.json"], "url_level": [],
            "floor_load": 9, "extra": true})",
        why);
    ASSERT_TRUE(cfg) << why;
    EXPECT_EQ(cfg->version, 2024070001);
    EXPECT_EQ(cfg->min_app_version, 2);
    EXPECT_EQ(cfg->url_floor, std::vector<std::string>{"https://a/f.json"});
    EXPECT_EQ(cfg->url_level, std::vector<std::string>{});
    EXPECT_EQ(cfg->floor_load, 0);
    EXPECT_FALSE(ResUpCfg::FromManifestText(R"({"version": 1e3, "url_floor": [], "url_level": []})", why));
    EXPECT_FALSE(ResUpCfg::FromManifestText(
        R"({"min_app_version": 4294967296, "url_floor": [], "url_level": []})", why));
    using namespace std::string_literals;
    EXPECT_FALSE(ResUpCfg::FromManifestText("{\"url_floor\": [], \"url_level\": []}\0garbage"s, why));
}

TEST(ResUpCfgTest, CacheNamesAreTheLastPathSegmentOfAnHttpAddress) {
    EXPECT_EQ(ResUpCfg::CacheFileName("https://cdn.example/torqly/v3/Floors_1.json"), "Floors_1.json");
    EXPECT_EQ(ResUpCfg::CacheFileName("HTTP://cdn.example/a/b.json?sig=1/2#x"), "b.json");
    EXPECT_EQ(ResUpCfg::CacheFileName("http://cdn.example/a/%41.json"), "%41.json");
    // The last segment is judged in its decoded form: .%2E is "..", %2F a slash, %5C a backslash
    // and %00 a null character. An accepted name keeps its escapes, as %41.json above shows.
    for (const char* refused :
         {"ftp://cdn.example/a.json", "file:///etc/passwd", "http://cdn.example", "http://cdn.example/a/",
          "http://cdn.example/a/..", "http://cdn.example/a/.%2E", "http://cdn.example/a/%2F..",
          "http://cdn.example/a/%5C", "http://cdn.example/a/%00", "http://cdn.example/a/b\x7F"})
        EXPECT_FALSE(ResUpCfg::CacheFileName(refused)) << refused;
}

TEST(ResUpCfgTest, NamesSharedByTwoFilesAreRefused) {
    ResUpCfg cfg;
    cfg.url_floor = std::vector<std::string>{"https://a/x/F.json"};
    // F.json and f.json differ only in case, yet they count as one name, since they would be the
    // same file where the file system ignores case.
    cfg.url_level = std::vector<std::string>{"https://b/y/f.json"};
    std::string why;
    EXPECT_FALSE(cfg.CacheFileNames(why));
    EXPECT_NE(why.find("two files"), std::string::npos);
    cfg.url_level = std::vector<std::string>{"https://b/y/l.json"};
    // The names of the floor files come first, followed by those of the level files.
    EXPECT_EQ(cfg.CacheFileNames(why), (std::vector<std::string>{"F.json", "l.json"}));
}

}  // namespace
