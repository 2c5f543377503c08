#include "core/TempFolder.h"

#include <stdlib.h>

#include <string>
#include <string_view>
#include <system_error>

namespace engine {
namespace {

// The six characters mkdtemp replaces in place with its unique name.
constexpr std::string_view MKDTEMP_TEMPLATE = "XXXXXX";

}  // namespace

std::filesystem::path MakeTempFolder(std::string_view prefix) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return {};
    std::string pattern = (base / prefix).string().append(MKDTEMP_TEMPLATE);
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace engine
