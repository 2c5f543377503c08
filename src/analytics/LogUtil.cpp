/*
 * Passes each message unchanged to the engine's log at info, warning or error level.
 */
#include "analytics/LogUtil.h"

#include "core/Log.h"

namespace torqly {

void LogUtil::Log(std::string_view msg) {
    engine::Log::Info(msg);
}

void LogUtil::LogWarning(std::string_view msg) {
    engine::Log::Warning(msg);
}

void LogUtil::LogError(std::string_view msg) {
    engine::Log::Error(msg);
}

}  // namespace torqly
