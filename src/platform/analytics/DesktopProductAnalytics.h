#pragma once
// The desktop product-analytics service. Every tracked event and user property (name,
// properties, time, user) is appended as a JSON line to a file in its folder at once; when a
// receiver URL was given at Start, batches are uploaded every UPLOAD_INTERVAL seconds and only
// what the receiver accepted leaves the file. So nothing is lost across a restart or an outage.
//
// Upload: POST <serverUrl>/sync, form fields "appid" and "data" (a JSON array of the records).
// An answer 200 whose body is a JSON object with a whole "accepted" count drops that many records
// from the front; any other 200 drops the batch; everything else keeps it. Main thread.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/FrameHook.h"
#include "platform/analytics/IProductAnalyticsSdk.h"

namespace engine {
class Engine;
}

namespace platform {

class DesktopProductAnalytics final : public IProductAnalyticsSdk {
public:
    static constexpr double UPLOAD_INTERVAL = 10;  // s between uploads of a non-empty file
    static constexpr std::size_t BATCH = 50;       // records per upload
    static constexpr double TIMEOUT = 20;          // s for one upload

    // folder: where "events.jsonl" lives; records left by an earlier run are kept for upload.
    explicit DesktopProductAnalytics(std::filesystem::path folder);
    ~DesktopProductAnalytics() override;

    void AttachTo(engine::Engine& engine);
    // Uploads when one is due; now in seconds of the caller's clock.
    void Tick(double now);

    const std::filesystem::path& file() const;
    std::size_t pendingCount() const;
    bool uploading() const;

    void EnableLog(bool enable) override;
    void Start(const std::string& appId, const std::string& serverUrl, Mode mode,
               const std::string& timeZone) override;
    void EnableAutoTrack() override;
    void Login(const std::string& userId) override;
    void Track(const std::string& eventName, const nlohmann::json& properties,
               const std::string& appId) override;
    void UserSet(const nlohmann::json& properties, const std::string& appId) override;
    void UserSetOnce(const nlohmann::json& properties, const std::string& appId) override;

private:
    struct Core;
    void Record(const char* type, const std::string& name, const nlohmann::json& properties);
    std::shared_ptr<Core> _core;  // shared with the upload in flight
    FrameHook _hook;
};

}  // namespace platform
