#include "platform/JsonLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "platform/StateFile.h"

namespace platform {
namespace {

// The offset just past the last line end before `end`: where the whole lines stop.
off_t WholeLinesEnd(int fd, off_t end) {
    char chunk[4096];
    while (end > 0) {
        off_t from = end > static_cast<off_t>(sizeof chunk) ? end - static_cast<off_t>(sizeof chunk) : 0;
        ssize_t n = ::pread(fd, chunk, static_cast<std::size_t>(end - from), from);
        if (n <= 0) return end;  // unreadable: leave the file as it is
        for (ssize_t i = n; i > 0; --i)
            if (chunk[i - 1] == '\n') return from + i;
        end = from;
    }
    return 0;
}

bool IsJsonLine(std::string_view line) {
    // The parser takes a NUL for the end of its input; a line holding one is never whole JSON.
    return line.find('\0') == std::string_view::npos && nlohmann::json::accept(line);
}

}  // namespace

JsonLines::Split JsonLines::SplitText(std::string_view text) {
    Split split;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            split.torn = std::string(text);
            break;
        }
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (line.empty()) continue;
        (IsJsonLine(line) ? split.good : split.bad).emplace_back(line);
    }
    return split;
}

bool JsonLines::Append(const std::filesystem::path& file, const nlohmann::json& value) {
    std::string line = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line += '\n';
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        engine::Log::Error("[JsonLines] cannot append to " + file.string() + ": " + std::strerror(errno));
        return false;
    }
    struct stat st {};
    off_t end = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    // A line cut short by an earlier failure or a kill would swallow this one: drop it first.
    if (off_t whole = WholeLinesEnd(fd, end); whole != end && ::ftruncate(fd, whole) == 0) end = whole;
    bool ok = StateFile::WriteAll(fd, line);
    int err = errno;
    if (!ok && ::ftruncate(fd, end) != 0)
        engine::Log::Error("[JsonLines] cannot cut a failed line off " + file.string());
    ::close(fd);
    if (!ok) engine::Log::Error("[JsonLines] cannot append to " + file.string() + ": " + std::strerror(err));
    return ok;
}

std::vector<std::string> JsonLines::ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    Split split = SplitText(text.str());
    if (split.bad.empty() && split.torn.empty()) return std::move(split.good);

    std::string aside;
    for (const std::string& line : split.bad)
        aside += line + '\n';
    if (!split.torn.empty()) aside += split.torn + '\n';
    std::filesystem::path badFile = file;
    badFile += ".bad";
    int fd = ::open(badFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool keptAside = fd >= 0 && StateFile::WriteAll(fd, aside);
    if (fd >= 0) ::close(fd);
    std::size_t count = split.bad.size() + (split.torn.empty() ? 0 : 1);
    // Only lines that are safe elsewhere leave the file; the bad ones are never returned either way.
    if (keptAside && Rewrite(file, split.good)) {
        engine::Log::Warning("[JsonLines] " + std::to_string(count) + " unreadable line(s) of " +
                             file.string() + " set aside in " + badFile.string());
    } else {
        engine::Log::Error("[JsonLines] cannot set aside " + std::to_string(count) +
                           " unreadable line(s) of " + file.string() + "; they are skipped");
    }
    return std::move(split.good);
}

bool JsonLines::Rewrite(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return StateFile::Write(file, text);
}

long long JsonLines::NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace platform
