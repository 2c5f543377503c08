/*
 * Owns a fresh, randomly named directory under the system temp path for its lifetime;
 * create_directory returning false on a taken name triggers another draw.
 */
#include "support/TempDir.h"

#include <random>
#include <system_error>

namespace testsupport {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        _path = base / ("torqly-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(_path)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

}  // namespace testsupport
