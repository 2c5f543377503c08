/*
 * Keeps one shared table of layer names, built on first use, and translates between names and
 * layer numbers; numbers outside 0..31 are ignored or give an empty name.
 */
#include "engine/Layers.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, Layers::Count>& Names() {
    static std::array<std::string, Layers::Count> names = [] {
        std::array<std::string, Layers::Count> n;
        n[Layers::Default] = "Default";
        n[Layers::UI] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& n = Names();
    // Unnamed layers are skipped, and if two layers share a name the lowest number wins.
    for (int i = 0; i < Count; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    return layer >= 0 && layer < Count ? Names()[layer] : std::string{};
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < Count) Names()[layer] = std::move(name);
}

void Layers::Reset() {
    auto& n = Names();
    n.fill({});
    n[Default] = "Default";
    n[UI] = "UI";
}

}  // namespace engine
