/*
 * Keeps one process-wide list of layer names whose positions serve as draw indices. The list
 * starts with "Default", and Set adds that name when the caller leaves it out, so the fallback in
 * IndexOf finds an entry.
 */
#include "engine/ui/SortingLayers.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<std::string>& List() {
    static std::vector<std::string> names{"Default"};
    return names;
}
}  // namespace

int SortingLayers::IndexOf(std::string_view name) {
    auto& l = List();
    auto it = std::find(l.begin(), l.end(), name);
    if (it == l.end()) it = std::find(l.begin(), l.end(), std::string_view("Default"));
    return static_cast<int>(it - l.begin());
}

bool SortingLayers::Exists(std::string_view name) {
    auto& l = List();
    return std::find(l.begin(), l.end(), name) != l.end();
}

void SortingLayers::Set(std::vector<std::string> names) {
    if (std::find(names.begin(), names.end(), "Default") == names.end())
        names.insert(names.begin(), "Default");
    List() = std::move(names);
}

// Refers to the live list, so a later Set or Reset changes what the caller sees.
const std::vector<std::string>& SortingLayers::Names() {
    return List();
}

void SortingLayers::Reset() {
    List() = {"Default"};
}

}  // namespace engine
