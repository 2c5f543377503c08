#pragma once
// Minimal PNG writer (8-bit RGBA, no interlace) over zlib, so the baker needs no image library.

#include <cstdint>
#include <filesystem>
#include <vector>

bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& rgba);
