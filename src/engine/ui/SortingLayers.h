#pragma once
// Named sorting layers in drawing order (first drawn first). "Default" always exists at index 0.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
public:
    // Draw position of the layer; unknown names draw as "Default".
    static int IndexOf(std::string_view name);
    static bool Exists(std::string_view name);
    // Replaces the list; "Default" is kept first when missing.
    static void Set(std::vector<std::string> names);
    static const std::vector<std::string>& Names();
    static void Reset();
};

}  // namespace engine
