/*
 * Reads the model name and kernel description on first request and keeps each in a function-local
 * static, so the returned references stay valid until the program shuts down.
 */
#include "engine/SystemInfo.h"

#include <sys/utsname.h>

#include <fstream>

namespace engine {
namespace {

std::string Trimmed(std::string s) {
    const char* blanks = " \t\r\n";
    // For "  PC \n" begin is 2 and the last non-blank is at 3, giving a length of 2.
    std::size_t begin = s.find_first_not_of(blanks);
    if (begin == std::string::npos) return {};
    return s.substr(begin, s.find_last_not_of(blanks) - begin + 1);
}

std::string ReadModel() {
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string line;
    // A file that cannot be opened or a blank first line falls through to "PC".
    if (in && std::getline(in, line)) {
        line = Trimmed(std::move(line));
        if (!line.empty()) return line;
    }
    return "PC";
}

std::string ReadSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Unknown OS";
    std::string s = Trimmed(std::string(u.sysname) + " " + u.release);
    return s.empty() ? "Unknown OS" : s;
}

}  // namespace

const std::string& SystemInfo::deviceModel() {
    static const std::string model = ReadModel();
    return model;
}

const std::string& SystemInfo::operatingSystem() {
    static const std::string system = ReadSystem();
    return system;
}

}  // namespace engine
