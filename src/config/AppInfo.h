#pragma once
// The app's internal version code and the names it gives itself.

namespace torqly {

struct AppInfo {
    static constexpr int VersionCode = 2;
    static constexpr const char* ProductName = "Torqly";
    // Under the user's data directory ($XDG_DATA_HOME or ~/.local/share).
    static constexpr const char* DataFolderName = "Torqly";
};

}  // namespace torqly
