#pragma once
// Desktop crash reporting: once initialised, a fatal signal or an uncaught exception writes a
// report file ("crash-<time>-<pid>.txt" in its folder) with the reason and the last log lines,
// with every configured secret value cut out. The next run's Init says that a report exists (one
// warning line per report) and marks it as seen. One reporter is active at a time.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Registration.h"
#include "platform/analytics/ICrashReporter.h"

namespace platform {

class DesktopCrashReporter final : public ICrashReporter {
public:
    static constexpr int LOG_LINES = 40;

    explicit DesktopCrashReporter(std::filesystem::path folder);
    ~DesktopCrashReporter() override;
    DesktopCrashReporter(const DesktopCrashReporter&) = delete;
    DesktopCrashReporter& operator=(const DesktopCrashReporter&) = delete;

    // Values that never reach a report (deployment secrets); set before Init.
    void SetRedactions(std::vector<std::string> secrets);
    void Init(const std::string& appId) override;

    // Reports of earlier runs found by Init.
    const std::vector<std::filesystem::path>& earlierReports() const { return _earlier; }
    // The file this run's report goes to.
    const std::filesystem::path& reportPath() const { return _reportPath; }
    // Writes this run's report now, with the reason; the uncaught-exception path uses it.
    void WriteReport(const std::string& reason);

    // The log lines kept for a report; public only so the signal handler can reach it.
    struct Ring;

private:
    std::string Redact(std::string text) const;

    std::filesystem::path _folder;
    std::filesystem::path _reportPath;
    std::vector<std::string> _secrets;
    std::vector<std::filesystem::path> _earlier;
    std::unique_ptr<Ring> _ring;
    engine::Registration _sink;  // the log lines kept for a report
    bool _inited = false;
};

}  // namespace platform
