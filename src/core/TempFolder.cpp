#include "core/TempFolder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace engine {

std::filesystem::path MakeTempFolder(std::string_view prefix) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return {};
    // mkdtemp replaces the trailing six X in place.
    std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace engine
