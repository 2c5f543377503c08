#pragma once
// Small state files of the desktop services (a device id, a schedule) and the raw writes under
// every service file. A full disk or a kill never leaves a half-written state file in place: a
// rewrite goes through "<file>.tmp", which is removed when it failed, and a rename; an empty file
// reads as a missing one.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class StateFile {
public:
    static constexpr std::size_t MAX_BYTES = std::size_t{1} << 20;

    // The file's text; nothing when it is missing, not a regular file, empty or only white
    // space, unreadable, or larger than maxBytes.
    static std::optional<std::string> Read(const std::filesystem::path& file,
                                           std::size_t maxBytes = MAX_BYTES);
    // Replaces the file whole, creating its folder. False (logged) on any failure; the old file
    // is kept then and no temporary file stays behind.
    static bool Write(const std::filesystem::path& file, std::string_view text);

    // Every byte of text to fd; false with errno set when a write failed (a short write included).
    static bool WriteAll(int fd, std::string_view text);
};

}  // namespace platform
