#pragma once
// Random (version 4) UUIDs from libuuid.

#include <string>

namespace platform {

// 36 characters, lower-case hexadecimal in 8-4-4-4-12 groups.
std::string NewUuid();

}  // namespace platform
