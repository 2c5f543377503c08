#pragma once
// One check of the floor and level catalogues at start-up. It compares the packaged base version, the
// version cached from an earlier download (the manifest in ResUpInfo) and the version the remote manifest
// at ID::URL_CFG_ announces, loads the right set into TQConfig and then calls back, exactly once, whatever
// the network or the manifest does; a failed or refused remote set falls back to the packaged one.
// Downloaded files are cached under the persistent data folder in "cfg/{version}/", one folder per version.
//
// The server is not trusted: only http and https file addresses are fetched, a file's cache name (the last
// path segment of its address) must be a plain name, two files may not share one, answers inflate within
// the request kit's cap, and a downloaded set must pass TQCatalogCheck before it replaces anything. At most
// PARALLEL_FILES catalogue files load at once, so one check holds at most that many answers (each within the
// kit's cap) in flight. A set that is given up (a file failed, the check completed) cancels what is left of
// it: no further attempt starts. The owner keeps the controller until the completion; one destroyed earlier
// cancels its requests. Main thread only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace torqly {

class ResUpCtrl {
public:
    using Callback = std::function<void()>;

    // Further attempts of every request after the first.
    static constexpr int RETRY = 5;
    // Catalogue files loading at the same time.
    static constexpr std::size_t PARALLEL_FILES = 4;

    ResUpCtrl();
    ~ResUpCtrl();
    ResUpCtrl(const ResUpCtrl&) = delete;
    ResUpCtrl& operator=(const ResUpCtrl&) = delete;

    // Starts the check and returns; onComplete runs once the catalogues are loaded. Without a manifest
    // address the packaged set loads, and onComplete runs, before Check returns. Once per controller.
    void Check(Callback onComplete);
    bool isCompleted() const;

    // The persistent data folder: as a file-system path (isFile), or as a "file://" address.
    static std::string DataPath(bool isFile);
    // The cache folder of a version, "{data}/cfg/{version}"; nothing for a version below 1.
    static std::optional<std::filesystem::path> CacheFolder(std::int64_t version);

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace torqly
