#pragma once
// The app's internal version code.

namespace torqly {

struct AppInfo {
    static constexpr int VersionCode = 2;
};

}  // namespace torqly
