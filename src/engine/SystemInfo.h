#pragma once
// Facts about the device the program runs on, for support mails and reports: the device's model
// name and a description of its operating system. Read once and kept; never empty.

#include <string>

namespace engine {

class SystemInfo {
public:
    // The machine's product name as its firmware reports it (DMI), else "PC".
    static const std::string& deviceModel();
    // The kernel's name and release, e.g. "Linux 6.1.0-18-amd64".
    static const std::string& operatingSystem();
};

}  // namespace engine
