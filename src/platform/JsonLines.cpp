/*
 * Appends, reads and replaces files of JSON lines. Text from ReadLines can be filtered and given
 * to Rewrite, since it comes without line ends and Rewrite adds them back.
 */
#include "platform/JsonLines.h"

#include <chrono>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/Log.h"

namespace platform {

bool JsonLines::Append(const std::filesystem::path& file, const nlohmann::json& value) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    // Without indentation dump() escapes line breaks inside strings, so a value takes exactly one
    // line.
    out << value.dump() << '\n';
    // Flushing before the test brings out write errors still hidden in the buffer.
    out.flush();
    if (!out) {
        engine::Log::Error("[JsonLines] cannot append to " + file.string());
        return false;
    }
    return true;
}

std::vector<std::string> JsonLines::ReadLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    // A file that did not open fails the first getline, leaving the list empty.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

bool JsonLines::Rewrite(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    // Same folder as file, so the rename stays within one file system.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc | std::ios::binary);
        for (const std::string& line : lines)
            out << line << '\n';
        out.flush();
        if (!out) {
            engine::Log::Error("[JsonLines] cannot write " + temp.string());
            return false;
        }
    }
    // The block above has closed temp by now, and a failed write has already returned with the old
    // file untouched.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        engine::Log::Error("[JsonLines] cannot replace " + file.string() + ": " + ec.message());
        return false;
    }
    return true;
}

long long JsonLines::NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace platform
