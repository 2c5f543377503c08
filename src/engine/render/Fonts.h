#pragma once
// TrueType fonts by name and pixel size, opened once and kept until UnloadAll. A name is a
// DejaVu face ("DejaVuSans", "DejaVuSans-Bold") looked up in the system font folder, a file
// name in that folder, or a path to a font file.

#include <string>
#include <string_view>

struct _TTF_Font;

namespace engine {

class Fonts {
public:
    static constexpr std::string_view DEFAULT = "DejaVuSans";
    static constexpr std::string_view BOLD = "DejaVuSans-Bold";
    static constexpr std::string_view FOLDER = "/usr/share/fonts/truetype/dejavu/";

    // The face at this pixel size with this outline (pixels; 0 = none). An unknown name logs one
    // error line per name and falls back to DEFAULT; nullptr only when no font can be opened.
    static _TTF_Font* Get(std::string_view name, int pixelSize, int outline = 0);
    // The file a name resolves to ("" when none exists).
    static std::string Resolve(std::string_view name);
    // Closes every font and forgets which missing names were reported.
    static void UnloadAll();
};

}  // namespace engine
