#pragma once
// Private scratch folders under the system's temporary folder.

#include <filesystem>
#include <string_view>

namespace engine {

// Makes a new, empty folder readable only by this user, named `prefix` followed by six characters
// mkdtemp picks so that no two callers share one. Returns an empty path (errno says why) on failure.
std::filesystem::path MakeTempFolder(std::string_view prefix);

}  // namespace engine
