#include "rules/ResUpCtrl.h"

// Sections: paths and catalogue files · the check (decision, three ways to load, completion).

#include <deque>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "config/AppInfo.h"
#include "config/ID.h"
#include "core/Log.h"
#include "data/records/PlayerData.h"
#include "data/remote/ResUpCfg.h"
#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/net/UrlEscape.h"
#include "framework/net/NetworkWait.h"
#include "framework/net/RequestKit.h"
#include "platform/Codec.h"
#include "rules/TQCatalogCheck.h"
#include "rules/TQCatalogCodec.h"
#include "rules/TQConfig.h"

namespace torqly {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* TAG = "[ResUpCheck] ";

// ---- paths and catalogue files ------------------------------------------------------------------

// A file address for a local path (made absolute: "file://" + a relative path would name a host), every
// byte but unreserved ones and "/" percent-escaped.
std::string FileUrl(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return "file://" + engine::EscapeURLPath((ec ? path : absolute).string());
}

// A catalogue file's JSON array: Base64, then gzip inflated within the kit's cap.
json DecompressConfig(const std::string& text) {
    auto bytes = platform::Base64Decode(text);
    if (!bytes) throw CatalogError("not Base64");
    auto plain =
        platform::GzipDecompress(bytes->data(), bytes->size(), quorin::RequestKit::Default().maxBytes());
    if (!plain) throw CatalogError("not a gzip stream that inflates within the answer cap");
    // With exceptions switched off, bad text yields a discarded value, which is reported as the
    // same CatalogError as the steps before.
    json j = json::parse(plain->begin(), plain->end(), nullptr, false);
    if (j.is_discarded()) throw CatalogError("not JSON");
    return j;
}

}  // namespace

std::string ResUpCtrl::DataPath(bool isFile) {
    fs::path path = engine::Application::persistentDataPath();
    return isFile ? path.string() : FileUrl(path);
}

std::optional<fs::path> ResUpCtrl::CacheFolder(std::int64_t version) {
    // Versions below 1 have no folder, so deleting "version 0", which stands for nothing cached,
    // removes nothing. Version 12 lives in cfg/12 under the data folder.
    if (version < 1) return std::nullopt;
    return fs::path(DataPath(true)) / "cfg" / std::to_string(version);
}

// ---- the check ----------------------------------------------------------------------------------

struct ResUpCtrl::State : std::enable_shared_from_this<State> {
    std::int64_t _localBaseVer = 0;
    std::optional<ResUpCfg> _remoteCfg;
    Callback _onComplete;

    bool started = false;
    bool completed = false;
    std::uint64_t load = 0;  // the load in progress; answers of any other are dropped
    ResUpCfg loading;        // the manifest whose files are loading (remote or cached)
    bool loadingRemote = false;
    struct CatalogueFile {
        std::string url;
        std::string name;  // in the cache folder
        bool isFloor = false;
    };
    std::deque<CatalogueFile> waiting;  // files of the load not started yet
    std::uint64_t nextRequest = 0;
    std::map<std::uint64_t, quorin::RequestKit::Operation>
        requests;  // the manifest's and the files' in flight
    std::vector<TQ_Floor> floors;
    std::vector<TQ_Level> levels;
    quorin::NetworkWait::Hold hold;
    fs::path root;

    std::int64_t CachedVersion() const {
        const auto& cfg = PlayerData::resUpInfo().cfg;
        return cfg ? cfg->version : 0;
    }

    void GetLocalBaseVersion() {
        try {
            _localBaseVer = TQConfig::ReadBaseVersion(root);
        } catch (const std::exception& e) {
            engine::Log::Error(TAG + std::string("the packaged base version cannot be read: ") + e.what());
            // 0 marks an unusable base version; Decide then goes straight to the packaged
            // catalogues, whatever the manifest says.
            _localBaseVer = 0;
        }
    }

    void GetRemoteCfg() {
        const std::string& url = ID::URL_CFG_;
        if (url.empty()) {
            OnManifest(false, "");
            return;
        }
        if (!ResUpCfg::IsNetworkUrl(url)) {
            engine::Log::Warning(TAG + std::string("the manifest address is not http or https; not fetched"));
            OnManifest(false, "");
            return;
        }
        std::weak_ptr<State> weak = weak_from_this();
        std::uint64_t key = ++nextRequest;
        requests[key] = quorin::RequestKit::Default().DoGet(
            url,
            [weak, key](bool ok, const std::string& text) {
                auto s = weak.lock();
                if (!s) return;
                s->requests.erase(key);
                s->OnManifest(ok, text);
            },
            RETRY);
    }

    void OnManifest(bool ok, const std::string& text) {
        if (completed) return;
        // A failed, empty or refused answer leaves this default manifest in place, so the decision
        // still goes ahead.
        _remoteCfg = ResUpCfg{};
        if (ok && !text.empty()) {
            std::string why;
            if (auto cfg = ResUpCfg::FromManifestText(text, why)) {
                _remoteCfg = std::move(*cfg);
            } else {
                engine::Log::Warning(TAG + std::string("the manifest is refused: ") + why);
            }
        }
        Decide();
    }

    // With base 10 and cached 12, remote 13 is downloaded if this app version is new enough, and
    // otherwise the cached set is used; remote 12 also means the cached set, and remote 9 the
    // packaged one. AbandonRemote comes back here with remote version 0, which is below any base
    // that gets past the first test, so the second pass ends on the packaged set.
    void Decide() {
        if (completed) return;
        if (!_remoteCfg) _remoteCfg = ResUpCfg{};
        if (_localBaseVer <= 0) {
            engine::Log::Info("[ResUpCheck] Use LocalBase Config");
            UseLocalBaseCfg();
            return;
        }
        const ResUpCfg& remote = *_remoteCfg;
        std::int64_t cached = CachedVersion();
        engine::Log::Info("[ResUpCheck] " + std::to_string(remote.min_app_version) + " " +
                          std::to_string(remote.version) + ", " + std::to_string(_localBaseVer) + ", " +
                          std::to_string(cached));
        if (remote.min_app_version <= AppInfo::VersionCode && remote.version > _localBaseVer &&
            remote.version > cached) {
            engine::Log::Info("[ResUpCheck] Use Remote Config");
            UseRemoteCfg();
        } else if (remote.version < _localBaseVer) {
            engine::Log::Info("[ResUpCheck] Use LocalBase Config");
            UseLocalBaseCfg();
        } else {
            engine::Log::Info("[ResUpCheck] Use Local Config");
            UseLocalCfg();
        }
    }

    // Starts loading the files of cfg (downloads, or reads of its cache folder); false (with the reason)
    // when its file names are refused.
    bool StartLoad(const ResUpCfg& cfg, bool remote, std::string& why) {
        auto names = cfg.CacheFileNames(why);
        if (!names) return false;
        loading = cfg;
        loading.floor_load = 0;
        loading.level_load = 0;
        loadingRemote = remote;
        floors.clear();
        levels.clear();
        ++load;
        waiting.clear();
        std::vector<std::string> urls = *cfg.url_floor;
        urls.insert(urls.end(), cfg.url_level->begin(), cfg.url_level->end());
        for (std::size_t i = 0; i < urls.size(); ++i) {
            const std::string& name = (*names)[i];
            waiting.push_back({remote ? urls[i] : FileUrl(*CacheFolder(cfg.version) / name), name,
                               i < cfg.url_floor->size()});
        }
        StartWaitingFiles();
        return true;
    }

    // Keeps PARALLEL_FILES files of the load in progress loading while there are more.
    void StartWaitingFiles() {
        std::uint64_t id = load;
        bool remote = loadingRemote;
        std::weak_ptr<State> weak = weak_from_this();
        while (requests.size() < PARALLEL_FILES && !waiting.empty()) {
            CatalogueFile file = std::move(waiting.front());
            waiting.pop_front();
            std::uint64_t key = ++nextRequest;
            requests[key] = quorin::RequestKit::Default().DoGet(
                file.url,
                [weak, id, key, remote, isFloor = file.isFloor, name = file.name](bool ok,
                                                                                  const std::string& text) {
                    auto s = weak.lock();
                    if (!s) return;
                    s->requests.erase(key);
                    if (s->completed || s->load != id) return;
                    s->OnFile(remote, isFloor, name, ok, text);
                    if (!s->completed && s->load == id) s->StartWaitingFiles();
                },
                RETRY);
        }
    }

    // Gives up on the files still waiting or loading: their answers would be dropped anyway.
    void CancelRequests() {
        ++load;
        waiting.clear();
        auto running = std::move(requests);
        requests.clear();
        for (auto& [key, request] : running)
            request.Cancel();
    }

    void UseRemoteCfg() {
        std::string why;
        if (!StartLoad(*_remoteCfg, true, why)) AbandonRemote(why);
    }

    void UseLocalCfg() {
        const auto& cached = PlayerData::resUpInfo().cfg;
        std::string why;
        if (!cached || cached->version <= 0) {
            why = "nothing is cached";
        } else if (cached->version < _localBaseVer) {
            // A cached set of the same version as the packaged one is still accepted.
            why = "the cached set is older than the packaged one";
        } else if (StartLoad(*cached, false, why)) {
            return;
        }
        LocalFailed(why);
    }

    void OnFile(bool remote, bool isFloor, const std::string& name, bool ok, const std::string& text) {
        // One bad file ends the whole set: both branches raise `load`, so the answers still under
        // way no longer count.
        auto fail = [&](const std::string& why) { remote ? AbandonRemote(why) : LocalFailed(why); };
        if (!ok || text.empty()) return fail("\"" + name + "\" could not be read");
        try {
            json array = DecompressConfig(text);
            if (isFloor) {
                auto got = TQCatalogCodec::FloorsFromJson(array);
                floors.insert(floors.end(), got.begin(), got.end());
            } else {
                auto got = TQCatalogCodec::LevelsFromJson(array);
                levels.insert(levels.end(), got.begin(), got.end());
            }
        } catch (const std::exception& e) {
            return fail("\"" + name + "\" does not decode: " + e.what());
        }
        // The text is cached only after it has decoded, and as received, still compressed, so a
        // cached load takes the same path through DecompressConfig. Files read from the cache are
        // not written again.
        if (remote && !WriteFile(loading.version, name, text))
            return fail("\"" + name + "\" cannot be cached");
        ++(isFloor ? loading.floor_load : loading.level_load);
        // The set is complete only when both counters reach their list sizes. With 2 floor and 3
        // level files, counts of 2 and 2 return here and the fifth file goes on.
        if (static_cast<std::size_t>(loading.floor_load) < loading.url_floor->size() ||
            static_cast<std::size_t>(loading.level_load) < loading.url_level->size())
            return;
        std::string why;
        if (!Install(why)) return fail(why);
        // The manifest is stored only after Install has succeeded, so a set that the check refuses
        // never replaces the stored one.
        if (remote) OnRemoteCfgLoadFinih();
        Complete();
    }

    // The merged set replaces the catalogues once it passes the catalogue check.
    bool Install(std::string& why) {
        // The check comes before Clear and the moves below, which drop the current catalogues and
        // empty both lists. At most ten problems are logged, but the reason gives their full
        // number.
        auto problems = TQCatalogCheck::Check(root, floors, levels);
        if (!problems.empty()) {
            for (std::size_t i = 0; i < problems.size() && i < 10; ++i)
                engine::Log::Warning(TAG + std::string("catalogue check: ") + problems[i]);
            why = std::to_string(problems.size()) + " catalogue problem(s)";
            return false;
        }
        try {
            TQConfig::Clear();
            TQConfig::Init(TQConfigBean{std::move(floors), std::nullopt});
            TQConfig::Init(TQConfigBean{std::nullopt, std::move(levels)});
        } catch (const std::exception& e) {
            why = std::string("the catalogues refused the set: ") + e.what();
            return false;
        }
        return true;
    }

    void AbandonRemote(const std::string& why) {
        engine::Log::Warning(TAG + std::string("the remote config is abandoned: ") + why);
        CancelRequests();
        TQConfig::Clear();
        if (_remoteCfg->version != CachedVersion()) DeleteOldRes(_remoteCfg->version);
        _remoteCfg->version = 0;
        Decide();
    }

    void LocalFailed(const std::string& why) {
        engine::Log::Warning(TAG + std::string("the cached config is not used: ") + why);
        CancelRequests();
        UseLocalBaseCfg();
    }

    void UseLocalBaseCfg() {
        try {
            // Installed at start-up already, as a rule: not decoded a second time.
            TQConfig::UsePackaged(root);
        } catch (const std::exception& e) {
            engine::Log::Error(TAG + std::string("the packaged catalogues cannot be loaded: ") + e.what());
        }
        Complete();
    }

    // The new version's manifest is stored before the previous version's folder goes, so a failed save
    // keeps a cache that matches the stored manifest.
    void OnRemoteCfgLoadFinih() {
        // Read before the new manifest is assigned, because CachedVersion looks at the same field.
        std::int64_t previous = CachedVersion();
        ResUpCfg stored = loading;
        stored.floor_load = 0;
        stored.level_load = 0;
        PlayerData::resUpInfo().cfg = stored;
        // Flush runs only when Save has succeeded, and both must succeed before the old folder may
        // go.
        bool saved = PlayerData::resUpInfo().Save() && PlayerData::Flush();
        if (!saved) {
            engine::Log::Error(TAG + std::string("the new manifest was not saved; the previous cache stays"));
            return;
        }
        if (previous != stored.version) DeleteOldRes(previous);
    }

    void Complete() {
        if (completed) return;
        completed = true;
        CancelRequests();
        hold.Release();
        Callback done = std::move(_onComplete);
        if (!done) return;
        engine::Log::Guarded([] { return TAG + std::string("the completion"); }, done);
    }

    static void DeleteOldRes(std::int64_t version) {
        auto folder = CacheFolder(version);
        if (!folder) return;
        std::error_code ec;
        // A missing folder is no error. A failed removal only gives a warning, and the check goes
        // on.
        if (fs::exists(*folder, ec)) fs::remove_all(*folder, ec);
        if (ec)
            engine::Log::Warning(TAG + std::string("cannot delete ") + folder->string() + ": " +
                                 ec.message());
    }

    static fs::path GetLocalFilePath(std::int64_t version, const std::string& fileName) {
        // The version must be at least 1, or there is no folder to dereference; WriteFile tests
        // this before calling.
        return *CacheFolder(version) / fileName;
    }

    // Replaces the cached file; false (logged) when it cannot be written whole.
    static bool WriteFile(std::int64_t version, const std::string& fileName, const std::string& info) {
        auto folder = CacheFolder(version);
        if (!folder) return false;
        std::error_code ec;
        // The error is not looked at here: if the folder is missing afterwards, opening the file
        // fails and the write is reported below.
        fs::create_directories(*folder, ec);
        fs::path file = GetLocalFilePath(version, fileName);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(info.data(), static_cast<std::streamsize>(info.size()));
            out.close();
            // Tested after close, so that a failure while the last buffered bytes are written
            // counts too.
            if (out) return true;
        }
        engine::Log::Error(TAG + std::string("cannot write ") + file.string());
        return false;
    }
};

ResUpCtrl::ResUpCtrl() : _state(std::make_shared<State>()) {}

ResUpCtrl::~ResUpCtrl() {
    _state->CancelRequests();
}

void ResUpCtrl::Check(Callback onComplete) {
    State& s = *_state;
    if (s.started) throw std::logic_error("ResUpCtrl::Check runs once per controller");
    s.started = true;
    s._onComplete = std::move(onComplete);
    // The root must be set before GetLocalBaseVersion reads it, and the hold and callback must be
    // in place before GetRemoteCfg. With no manifest address and no usable base version the whole
    // check finishes inside that last call, so the completion can run before Check returns.
    s.root = engine::Resources::Root();
    s.hold = quorin::NetworkWait::Begin();
    s.GetLocalBaseVersion();
    s.GetRemoteCfg();
}

bool ResUpCtrl::isCompleted() const {
    return _state->completed;
}

}  // namespace torqly
