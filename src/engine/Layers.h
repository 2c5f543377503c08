#pragma once
// Named layers 0..31 for nodes (drawing ignores them; physics and ray-casts filter by them).

#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int Count = 32;
    static constexpr int Default = 0;
    static constexpr int UI = 5;

    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static void SetName(int layer, std::string name);
    static void Reset();  // back to "Default" and "UI" only
};

}  // namespace engine
