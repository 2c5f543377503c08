#include "rules/ResUpCtrl.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <thread>

#include "RulesFixtures.h"
#include "config/ID.h"
#include "data/records/PlayerData.h"
#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/net/HttpClient.h"
#include "engine/store/KeyValueStore.h"
#include "framework/FrameworkFixture.h"
#include "framework/net/RequestKit.h"
#include "platform/Codec.h"
#include "rules/TQCatalogCodec.h"
#include "rules/TQConfig.h"
#include "support/ClosedPort.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace {

using testsupport::ClosedPort;

namespace fs = std::filesystem;
using namespace torqly;
using nlohmann::json;
using platform::Bytes;

const char* MANIFEST_PATH = "/torqlyapp/develop/screw_cfg.json";

struct Served {
    int status = 200;
    std::string body;
    int delayMs = 0;
};

std::string Encode(const json& array) {
    return TQCatalogCodec::EncodeJsonText(array.dump());
}

// Every file under root with its size and time, but the store's own files and the cache folder.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Snapshot(const fs::path& root) {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string rel = e.path().lexically_relative(root).generic_string();
        // rfind with position 0 is a prefix test, so this skips data/cfg with its contents and
        // files such as data/store.x.
        if (rel.rfind("data/cfg", 0) == 0 || rel.rfind("data/store.", 0) == 0) continue;
        // A folder's time changes with its entries (the store's journal, the cache folder): files only.
        if (e.is_regular_file()) files[rel] = {e.file_size(), e.last_write_time()};
    }
    return files;
}

class ResUpCtrlTest : public frameworktest::FrameworkFixture {
protected:
    ResUpCtrlTest() {
        rulestest::ResetRules();
        root = engine::Resources::Root();
        base = TQConfig::ReadBaseVersion(root);
        auto floors =
            TQCatalogCodec::ReadFloors(TQCatalogCodec::ReadResourceText(root, TQConfig::FLOORS_PATH));
        auto levels =
            TQCatalogCodec::ReadLevels(TQCatalogCodec::ReadResourceText(root, TQConfig::LEVELS_PATH));
        packagedFloors = floors.size();
        packagedLevels = levels.size();
        // The remote set: the floors over two files, the levels but the last in one, so it is told apart.
        std::vector<TQ_Floor> firstHalf(floors.begin(), floors.begin() + floors.size() / 2);
        std::vector<TQ_Floor> secondHalf(floors.begin() + floors.size() / 2, floors.end());
        levels.pop_back();
        files["f1.json"] = {200, Encode(TQCatalogCodec::ToJson(firstHalf))};
        files["f2.json"] = {200, Encode(TQCatalogCodec::ToJson(secondHalf))};
        files["l1.json"] = {200, Encode(TQCatalogCodec::ToJson(levels))};
        std::vector<TQ_Floor> noTutorial;
        for (const auto& f : firstHalf)
            if (f.id != TQConfig::GUIDE_FLOOR_ID) noTutorial.push_back(f);
        EXPECT_EQ(noTutorial.size() + 1, firstHalf.size());
        withoutTutorialFloor = Encode(TQCatalogCodec::ToJson(noTutorial));

        auto& s = server.server();
        s.Get(MANIFEST_PATH, [this](const httplib::Request&, httplib::Response& res) {
            Served answer;
            {
                std::lock_guard lock(mutex);
                ++manifestHits;
                if (!manifestQueue.empty()) {
                    answer = manifestQueue.front();
                    manifestQueue.pop_front();
                } else {
                    answer = manifest;
                }
            }
            Answer(answer, res);
        });
        s.Get(R"(/files/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            Served answer{404, "", 0};
            {
                std::lock_guard lock(mutex);
                ++fileHits[req.matches[1]];
                maxFilesAtOnce = std::max(maxFilesAtOnce, ++filesAtOnce);
                if (auto it = files.find(req.matches[1]); it != files.end()) answer = it->second;
            }
            Answer(answer, res);
            std::lock_guard lock(mutex);
            --filesAtOnce;
        });
        server.Start();

        dataDir = tmp.path() / "data";
        fs::create_directories(dataDir);
        std::ofstream(tmp.path() / "outside.txt") << "outside";
        std::ofstream(dataDir / "keep.txt") << "keep";
        engine::Application::SetPersistentDataPath(dataDir);
        OpenStore();
        ID::URL_CFG_ = server.Url(MANIFEST_PATH);
    }

    ~ResUpCtrlTest() override {
        // The client is reset before the server stops. The server in turn must stop before the
        // members its handlers use are destroyed.
        engine::HttpClient::ResetDefault();
        server.Stop();
        PlayerData::Reset();
        engine::KeyValueStore::ResetDefault();
        ID::ResetToDefaults();
        rulestest::ResetRules();
    }

    static void Answer(const Served& answer, httplib::Response& res) {
        if (answer.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
        res.status = answer.status;
        // A 204 answer carries no body, so no content is set for it.
        if (answer.status != 204) res.set_content(answer.body, "application/octet-stream");
    }

    void OpenStore() {
        // The records are reset before the store under them is replaced, so what is read next
        // comes from the newly opened store and not from memory.
        PlayerData::Reset();
        engine::KeyValueStore::ResetDefault();
        ASSERT_TRUE(engine::KeyValueStore::OpenDefault(dataDir.string()));
    }
    // What a new launch on the same data folder starts from.
    void Relaunch() {
        // Files on disk stay; the records, the loaded catalogues and the log start afresh.
        // Clearing the log keeps lines of an earlier run from satisfying a later expectation.
        OpenStore();
        TQConfig::Clear();
        log.Clear();
    }

    std::string FileUrl(const std::string& name) const { return server.Url("/files/" + name); }
    std::string Manifest(std::int64_t version, std::vector<std::string> floorFiles = {"f1.json", "f2.json"},
                         std::vector<std::string> levelFiles = {"l1.json"}, int minApp = 1) const {
        json floorUrls = json::array(), levelUrls = json::array();
        // A name without a scheme is placed under /files/ on the test server, while one containing
        // "://" goes in unchanged. This lets a case mix plain names with hostile addresses.
        for (const auto& f : floorFiles)
            floorUrls.push_back(f.find("://") == std::string::npos ? FileUrl(f) : f);
        for (const auto& l : levelFiles)
            levelUrls.push_back(l.find("://") == std::string::npos ? FileUrl(l) : l);
        return json{{"version", version},
                    {"min_app_version", minApp},
                    {"url_floor", floorUrls},
                    {"url_level", levelUrls}}
            .dump();
    }
    void ServeManifest(std::string text) {
        // Affects requests made once manifestQueue is empty, since queued answers go first.
        std::lock_guard lock(mutex);
        manifest = {200, std::move(text), 0};
    }
    int FileHits(const std::string& name) {
        std::lock_guard lock(mutex);
        return fileHits[name];
    }
    int AllFileHits() {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const auto& [name, hits] : fileHits)
            n += hits;
        return n;
    }

    // One check to its end and until every request of it has answered; returns the completions.
    int RunCheck() {
        ResUpCtrl ctrl;
        int calls = 0;
        ctrl.Check([&] { ++calls; });
        // Goes on after completion while requests are active, so a late answer that wrongly
        // completed the check again would raise the count. The cap of 3000 frames ends a check
        // that hangs, and the expectation after the loop then fails.
        for (int i = 0; i < 3000 && (!ctrl.isCompleted() || engine::HttpClient::Default().ActiveCount() > 0);
             ++i) {
            Frame();
            engine::HttpClient::Default().WaitIdle(0.05);
        }
        EXPECT_TRUE(ctrl.isCompleted());
        return calls;
    }

    bool HasPackagedSet() const {
        // Compares counts, not contents; enough here because the remote set is one level short.
        return TQConfig::floors().size() == packagedFloors && TQConfig::levels().size() == packagedLevels;
    }
    bool HasRemoteSet() const {
        return TQConfig::floors().size() == packagedFloors && TQConfig::levels().size() == packagedLevels - 1;
    }
    std::int64_t CachedVersion() const { return PlayerData::resUpInfo().cfg->version; }
    std::set<std::string> CacheFolders() const {
        std::set<std::string> names;
        std::error_code ec;
        // The error_code overload turns a missing folder into an empty result instead of an
        // exception.
        if (fs::is_directory(dataDir / "cfg", ec))
            for (const auto& e : fs::directory_iterator(dataDir / "cfg"))
                names.insert(e.path().filename().string());
        return names;
    }

    testsupport::TempDir tmp;
    fs::path dataDir;
    fs::path root;
    std::int64_t base = 0;
    std::size_t packagedFloors = 0, packagedLevels = 0;
    std::string withoutTutorialFloor;

    testsupport::LoopbackServer server;
    std::mutex mutex;
    Served manifest{404, "", 0};
    std::deque<Served> manifestQueue;  // answered first, one per request
    int manifestHits = 0;
    std::map<std::string, Served> files;
    std::map<std::string, int> fileHits;
    int filesAtOnce = 0, maxFilesAtOnce = 0;  // file requests the server is answering
};

TEST_F(ResUpCtrlTest, WithoutAManifestAddressThePackagedSetLoadsAtOnceWithoutARequest) {
    ID::URL_CFG_ = "";
    ResUpCtrl ctrl;
    int calls = 0;
    ctrl.Check([&] { ++calls; });
    EXPECT_EQ(calls, 1);  // before Check returned
    EXPECT_TRUE(HasPackagedSet());
    EXPECT_TRUE(log.Contains("[ResUpCheck] Use LocalBase Config"));
    // Further frames would bring out a second completion or a delayed request.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(manifestHits, 0);
    EXPECT_FALSE(fs::exists(dataDir / "cfg"));
}

TEST_F(ResUpCtrlTest, FirstLaunchWithTheServerUnreachableLoadsThePackagedSetAndCachesNothing) {
    // The port was bound and released a moment ago, so the connection is refused rather than left
    // to time out.
    ID::URL_CFG_ = "http://127.0.0.1:" + std::to_string(ClosedPort()) + MANIFEST_PATH;
    EXPECT_EQ(RunCheck(), 1);
    EXPECT_TRUE(HasPackagedSet());
    // Without a manifest the first two numbers are 0; the third is the packaged version.
    EXPECT_TRUE(log.Contains("[ResUpCheck] 0 0, " + std::to_string(base) + ", 0"));
    EXPECT_TRUE(log.Contains("[ResUpCheck] Use LocalBase Config"));
    EXPECT_FALSE(fs::exists(dataDir / "cfg"));
    EXPECT_EQ(CachedVersion(), 0);
    EXPECT_FALSE(PlayerData::resUpInfo().cfg->url_floor);
}

TEST_F(ResUpCtrlTest, ManifestAttemptsAreRetriedUpToSixTimes) {
    struct Case {
        const char* name;
        std::vector<Served> first;  // answers before the manifest itself
        double timeout;
        bool remote;
    };
    // The hang answers after 800 ms, well past the 0.2 second timeout of its case, so the client
    // gives up first.
    Served fail500{500, "", 0}, empty204{204, "", 0}, hang{200, "", 800};
    // {5, fail500} makes five copies, leaving the sixth attempt to get the real manifest. With six
    // bad answers a seventh attempt would succeed, so ending on the packaged set shows that none
    // is made.
    const std::vector<Case> cases = {
        {"five 500s, then the manifest", {5, fail500}, 10, true},
        {"six 204s", {6, empty204}, 10, false},
        {"six time-outs", {6, hang}, 0.2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Together with removing the cache folder at the end of the loop, this makes each case a
        // first launch. A stored base + 1 from the first case would otherwise carry over.
        PlayerData::Clear<ResUpInfo>();
        TQConfig::Clear();
        {
            std::lock_guard lock(mutex);
            manifestQueue.assign(c.first.begin(), c.first.end());
            manifest = {200, Manifest(base + 1), 0};
            manifestHits = 0;
        }
        quorin::RequestKit::Default().SetTimeout(c.timeout);
        EXPECT_EQ(RunCheck(), 1);
        EXPECT_EQ(manifestHits, 6);
        EXPECT_EQ(HasRemoteSet(), c.remote);
        EXPECT_EQ(HasPackagedSet(), !c.remote);
        fs::remove_all(dataDir / "cfg");
    }
}

TEST_F(ResUpCtrlTest, ANewerManifestIsDownloadedCachedAndStoredAndTheNextProcessReadsTheCache) {
    ServeManifest(Manifest(base + 1));
    EXPECT_EQ(RunCheck(), 1);
    EXPECT_TRUE(log.Contains("[ResUpCheck] Use Remote Config"));
    EXPECT_TRUE(HasRemoteSet());
    const fs::path folder = dataDir / "cfg" / std::to_string(base + 1);
    for (const char* name : {"f1.json", "f2.json", "l1.json"}) {
        std::ifstream in(folder / name, std::ios::binary);
        // The cache holds the files as they were served, still encoded, so the comparison is byte
        // for byte.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), files[name].body) << name;
        EXPECT_EQ(FileHits(name), 1);
    }
    EXPECT_EQ(CachedVersion(), base + 1);
    ASSERT_TRUE(PlayerData::resUpInfo().cfg->url_floor);
    EXPECT_EQ(PlayerData::resUpInfo().cfg->url_floor->size(), 2u);

    // The next launch is another process on the same data folder; the server no longer has the files.
    engine::HttpClient::ResetDefault();  // no connection shared with the child
    // The parent lets go of its records and store before forking, so the child opens the folder
    // itself and takes over no open store.
    PlayerData::Reset();
    engine::KeyValueStore::ResetDefault();
    {
        std::lock_guard lock(mutex);
        // A download attempt by the child would now get 404, so the remote set can come from
        // nowhere but the cache.
        files.clear();
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Relaunch();
        int calls = RunCheck();
        // Expectations failing in the child would not reach the parent's test result, so the exit
        // code says which condition broke: 1 for the completion count, 2 for the missing log line,
        // 3 for the wrong set, 4 for a remote load.
        int code = calls != 1                                       ? 1
                   : !log.Contains("[ResUpCheck] Use Local Config") ? 2
                   : !HasRemoteSet()                                ? 3
                   : log.Contains("[ResUpCheck] Use Remote Config") ? 4
                                                                    : 0;
        // _exit skips destructors and exit handlers; a normal return would tear down the fixture
        // in the child too, including the temporary folder the parent still uses.
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Counted in the parent, where the server runs, so requests from the child would show. The
    // three are from the first check.
    EXPECT_EQ(AllFileHits(), 3);  // the cache was read, nothing downloaded
}

TEST_F(ResUpCtrlTest, AHigherVersionReplacesTheCacheFolder) {
    ServeManifest(Manifest(base + 1));
    RunCheck();
    EXPECT_EQ(CacheFolders(), std::set<std::string>{std::to_string(base + 1)});
    Relaunch();
    ServeManifest(Manifest(base + 2));
    EXPECT_EQ(RunCheck(), 1);
    EXPECT_TRUE(log.Contains("[ResUpCheck] Use Remote Config"));
    EXPECT_TRUE(HasRemoteSet());
    // Comparing the whole set of folder names proves both that the new folder exists and that the
    // one for base + 1 is gone.
    EXPECT_EQ(CacheFolders(), std::set<std::string>{std::to_string(base + 2)});
    EXPECT_EQ(CachedVersion(), base + 2);
}

TEST_F(ResUpCtrlTest, FailedFilesFallBackOnceAndLaterAnswersAreDropped) {
    // Two failures in one check must still give one fallback, one log line and one completion.
    files["f1.json"].status = 500;
    files["f2.json"].status = 500;
    files["l1.json"].delayMs = 300;  // a good answer that comes after the fallback
    ServeManifest(Manifest(base + 1));
    EXPECT_EQ(RunCheck(), 1);
    EXPECT_TRUE(HasPackagedSet());
    EXPECT_EQ(log.CountContaining("[ResUpCheck] Use LocalBase Config"), 1);
    EXPECT_EQ(log.CountContaining("the remote config is abandoned"), 1);
    // RunCheck waits for this slow answer too, so it has arrived by now and still changed neither
    // the loaded set nor the cache.
    EXPECT_EQ(FileHits("l1.json"), 1);
    EXPECT_TRUE(CacheFolders().empty());
    EXPECT_EQ(CachedVersion(), 0);
}

TEST_F(ResUpCtrlTest, AtMostFourFilesLoadAtOnceAndAnAbandonedSetStartsNoFurtherAttempt) {
    // The floors over eight slow files: all load, never more than four at a time.
    auto floors = TQCatalogCodec::ReadFloors(TQCatalogCodec::ReadResourceText(root, TQConfig::FLOORS_PATH));
    std::vector<std::string> parts;
    for (std::size_t k = 0; k < 8; ++k) {
        std::vector<TQ_Floor> part(floors.begin() + floors.size() * k / 8,
                                   floors.begin() + floors.size() * (k + 1) / 8);
        parts.push_back("p" + std::to_string(k) + ".json");
        files[parts.back()] = {200, Encode(TQCatalogCodec::ToJson(part)), 100};
    }
    ServeManifest(Manifest(base + 1, parts));
    EXPECT_EQ(RunCheck(), 1);
    EXPECT_TRUE(HasRemoteSet());
    EXPECT_EQ(maxFilesAtOnce, static_cast<int>(ResUpCtrl::PARALLEL_FILES));
    for (const auto& name : parts)
        EXPECT_EQ(FileHits(name), 1) << name;

    // A file that fails at once gives the set up while three slow failures are in flight and five wait:
    // none of those eight is tried again, and none that waited is asked for.
    Relaunch();
    fs::remove_all(dataDir / "cfg");
    PlayerData::Clear<ResUpInfo>();
    {
        std::lock_guard lock(mutex);
        fileHits.clear();
        files["bad.json"] = {500, "", 0};
        for (const auto& name : parts)
            files[name] = {500, "", 300};
    }
    std::vector<std::string> withBad = parts;
    withBad.insert(withBad.begin(), "bad.json");
    ServeManifest(Manifest(base + 2, withBad));
    ResUpCtrl ctrl;
    int calls = 0;
    ctrl.Check([&] { ++calls; });
    for (int i = 0; i < 1000 && !ctrl.isCompleted(); ++i) {
        Frame();
        engine::HttpClient::Default().WaitIdle(0.01);
    }
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(HasPackagedSet());
    EXPECT_EQ(engine::HttpClient::Default().ActiveCount(), 0u);
    for (int i = 0; i < 60; ++i) {  // well past the slow answers and the retries they would have had
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(FileHits("bad.json"), ResUpCtrl::RETRY + 1);
    int slowHits = 0;
    for (const auto& name : parts) {
        EXPECT_LE(FileHits(name), 1) << name;
        slowHits += FileHits(name);
    }
    EXPECT_EQ(slowHits, static_cast<int>(ResUpCtrl::PARALLEL_FILES) - 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(ResUpCtrlTest, AManifestForANewerAppIsNeverDownloaded) {
    // The last argument is min_app_version; 3 is more than the running app offers, although the
    // version itself is newer.
    ServeManifest(Manifest(base + 1, {"f1.json", "f2.json"}, {"l1.json"}, 3));
    EXPECT_EQ(RunCheck(), 1);
    // The first two numbers come from the manifest, its min_app_version and its version, followed
    // by the packaged version.
    EXPECT_TRUE(
        log.Contains("[ResUpCheck] 3 " + std::to_string(base + 1) + ", " + std::to_string(base) + ", 0"));
    // The local branch is chosen, but with no cached set it ends in the packaged one.
    EXPECT_TRUE(log.Contains("[ResUpCheck] Use Local Config"));
    EXPECT_EQ(AllFileHits(), 0);
    EXPECT_TRUE(HasPackagedSet());  // nothing cached yet
}

TEST_F(ResUpCtrlTest, RefusedManifestsAndFilesEndInThePackagedSetAndTouchNothingOutsideTheCache) {
    const std::string v = std::to_string(base + 1);
    // The tail of a manifest, starting with a comma and closing the object. It is valid by itself,
    // so the version's type is the one thing wrong in the case that uses it.
    const std::string fine = R"(, "url_floor": [")" + FileUrl("f1.json") + R"("], "url_level": [")" +
                             FileUrl("l1.json") + R"("]})";
    Bytes truncatedCatalogue = platform::GzipCompress(platform::ToBytes(R"([{"id": 1, "glasses": []}])"));
    // A gzip stream ends in an 8-byte trailer of checksum and length. Cutting 5 bytes leaves the
    // compressed data whole but the trailer incomplete, so a reader that stops at the end of the
    // data would miss the damage.
    truncatedCatalogue.resize(truncatedCatalogue.size() - 5);
    struct Case {
        const char* name;
        std::string manifest;
        std::string file;  // what f1.json serves instead, when set
    };
    // Escaped names matter after decoding: %2F.. becomes /.. and %2e%2E becomes a plain dot-dot.
    // The repeated name comes from two different addresses that would land on one cache file. The
    // two bombs sit at different layers: one is a gzip stream as the answer itself, the other is
    // gzip inside Base64, as a catalogue is packed.
    const std::vector<Case> cases = {
        {"manifest null", "null", ""},
        {"manifest array", "[1, 2]", ""},
        {"manifest without arrays", R"({"version": )" + v + "}", ""},
        {"version of the wrong type", R"({"version": "high")" + fine, ""},
        {"url list of numbers", R"({"version": )" + v + R"(, "url_floor": [1], "url_level": []})", ""},
        {"both lists empty", R"({"version": )" + v + R"(, "url_floor": [], "url_level": []})", ""},
        {"dot-dot segment", Manifest(base + 1, {".."}), ""},
        {"escaped separator", Manifest(base + 1, {"%2F.."}), ""},
        {"empty segment", Manifest(base + 1, {""}), ""},
        {"control character", Manifest(base + 1, {"f%0A1.json"}), ""},
        {"raw control character", Manifest(base + 1, {"f\x01.json"}), ""},
        {"backslash", Manifest(base + 1, {"..\\..\\outside.txt"}), ""},
        {"file address", Manifest(base + 1, {"file://" + (tmp.path() / "outside.txt").string()}), ""},
        {"no path", Manifest(base + 1, {server.Url("")}), ""},
        {"one name twice", Manifest(base + 1, {"f1.json", server.Url("/files/x/f1.json")}), ""},
        {"not Base64", Manifest(base + 1), "@@@"},
        {"gzip answer bomb", Manifest(base + 1),
         platform::ToString(platform::GzipCompress(Bytes(std::size_t{2} << 20, 'A')))},
        {"catalogue bomb", Manifest(base + 1),
         platform::Base64Encode(platform::GzipCompress(Bytes(std::size_t{2} << 20, ' ')))},
        {"truncated catalogue gzip", Manifest(base + 1), platform::Base64Encode(truncatedCatalogue)},
        {"catalogue of the wrong shape", Manifest(base + 1), Encode(json{{"id", 1}})},
        {"catalogue failing the check", Manifest(base + 1), withoutTutorialFloor},
        {"escaped dot-dot", Manifest(base + 1, {"%2e%2E"}), ""},
    };
    // The limit is 1 MiB. Both bombs expand to 2 MiB but travel as far less, so a limit on the
    // received size alone would let them through.
    quorin::RequestKit::Default().SetMaxBytes(std::size_t{1} << 20);
    const std::string original = files["f1.json"].body;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch();
        {
            std::lock_guard lock(mutex);
            // Put back for cases without a file of their own, since the previous case may have
            // replaced it.
            files["f1.json"].body = c.file.empty() ? original : c.file;
        }
        ServeManifest(c.manifest);
        // Taken after Relaunch, so that what reopening the store does is not counted as a change
        // made by the check.
        auto before = Snapshot(tmp.path());
        EXPECT_EQ(RunCheck(), 1);
        EXPECT_TRUE(HasPackagedSet());
        EXPECT_EQ(log.CountContaining("[ResUpCheck] Use LocalBase Config"), 1);
        EXPECT_EQ(Snapshot(tmp.path()), before);
        EXPECT_TRUE(CacheFolders().empty());
        EXPECT_EQ(CachedVersion(), 0);
    }
}

TEST_F(ResUpCtrlTest, ACachedSetOlderThanThePackagedOneOrUnreadableIsNotUsed) {
    struct Case {
        const char* name;
        std::int64_t cachedVersion;
        bool writeFiles;
    };
    // The first set is complete on disk and fails on its version alone; the second has a good
    // version but no files.
    const std::vector<Case> cases = {
        {"older than the packaged set", base - 1, true},
        {"files missing", base + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch();
        ResUpCfg cached;
        cached.version = c.cachedVersion;
        cached.url_floor = std::vector<std::string>{FileUrl("f1.json"), FileUrl("f2.json")};
        cached.url_level = std::vector<std::string>{FileUrl("l1.json")};
        // Plants the record an earlier successful check would have left; saving it puts the store
        // and the cache folder under the test's control.
        PlayerData::resUpInfo().cfg = cached;
        ASSERT_TRUE(PlayerData::resUpInfo().Save());
        fs::remove_all(dataDir / "cfg");
        if (c.writeFiles) {
            fs::path folder = dataDir / "cfg" / std::to_string(c.cachedVersion);
            fs::create_directories(folder);
            for (const char* name : {"f1.json", "f2.json", "l1.json"})
                std::ofstream(folder / name, std::ios::binary) << files[name].body;
        }
        // The manifest must not be newer than what is there, or a download would hide the cache
        // decision. A cached base - 1 gets a manifest of base, and a cached base + 1 gets the same
        // base + 1.
        ServeManifest(Manifest(std::max(base, c.cachedVersion)));
        EXPECT_EQ(RunCheck(), 1);
        EXPECT_TRUE(log.Contains("[ResUpCheck] Use Local Config"));
        EXPECT_TRUE(log.Contains("the cached config is not used"));
        EXPECT_TRUE(HasPackagedSet());
        EXPECT_EQ(AllFileHits(), 0);
    }
}

TEST_F(ResUpCtrlTest, AnUnreadableBaseVersionStillLoadsThePackagedSetAndCompletes) {
    const fs::path res = tmp.path() / "res";
    fs::create_directories(res / "Config");
    // The check runs on a copy, so the real resources keep their version file; the catalogues in
    // the copy remain loadable.
    fs::copy(root / "Config", res / "Config", fs::copy_options::recursive);
    // A version of 0 stands for one that could not be read. Even the newer manifest then leads to
    // no download.
    std::ofstream(res / "Config" / "cfg_verion", std::ios::trunc) << "0";
    engine::Resources::SetRoot(res);
    ServeManifest(Manifest(base + 1));
    int calls = RunCheck();
    // The root is shared by the whole process, so it is put back before the expectations; the
    // loaded set and the log stay available to them.
    engine::Resources::SetRoot(root);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains("[ResUpCheck] Use LocalBase Config"));
    EXPECT_TRUE(HasPackagedSet());
    EXPECT_EQ(AllFileHits(), 0);
}

}  // namespace
