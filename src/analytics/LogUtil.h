#pragma once
// The engine's log at three levels, for code that has no tag of its own.

#include <string_view>

namespace torqly {

class LogUtil {
public:
    static void Log(std::string_view msg);
    static void LogWarning(std::string_view msg);
    static void LogError(std::string_view msg);
};

}  // namespace torqly
