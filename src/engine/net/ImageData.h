#pragma once
// Decoded image pixels, independent of any renderer (which turns them into a texture).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ImageData {
    int width = 0;                   // pixels
    int height = 0;                  // pixels
    std::vector<std::uint8_t> rgba;  // width * height pixels, rows top to bottom, 4 bytes each: R, G, B, A
};

// Decodes PNG or JPEG bytes (anything SDL2_image reads). Nothing, with the reason in `error` when given, for
// bytes that are no image.
std::optional<ImageData> DecodeImage(const std::uint8_t* data, std::size_t size,
                                     std::string* error = nullptr);
inline std::optional<ImageData> DecodeImage(const std::vector<std::uint8_t>& bytes,
                                            std::string* error = nullptr) {
    return DecodeImage(bytes.data(), bytes.size(), error);
}

}  // namespace engine
