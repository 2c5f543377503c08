#pragma once
// Crash reporting: once initialised, a fatal signal or an uncaught exception leaves a report.

#include <string>

namespace platform {

class ICrashReporter {
public:
    virtual ~ICrashReporter() = default;
    virtual void Init(const std::string& appId) = 0;
};

}  // namespace platform
