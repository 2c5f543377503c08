/*
 * Maps type names to factories so that components can be created from a name alone. Every access
 * goes through one mutex-guarded map, and factories are copied out before they run.
 */
#include "engine/ComponentRegistry.h"

#include <map>
#include <mutex>

namespace engine {
namespace {
struct Registry {
    std::mutex mutex;
    // std::less<> allows lookup by string_view without building a temporary string.
    std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
};
// Built on first use, so registering from another file's static initialiser works whatever the
// order.
Registry& GetRegistry() {
    static Registry registry;
    return registry;
}
}  // namespace

void ComponentRegistry::Register(std::string_view typeName, Factory factory) {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    // Registering a name again replaces its earlier factory.
    r.factories[std::string(typeName)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) {
    Factory factory;
    {
        Registry& r = GetRegistry();
        std::lock_guard lock(r.mutex);
        auto it = r.factories.find(typeName);
        if (it == r.factories.end()) return nullptr;
        // Calling the copy after the lock is released lets a factory use the registry itself
        // without deadlock.
        factory = it->second;
    }
    return factory();
}

bool ComponentRegistry::IsRegistered(std::string_view typeName) {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    return r.factories.find(typeName) != r.factories.end();
}

std::vector<std::string> ComponentRegistry::Names() {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted.
    for (auto& [name, f] : r.factories)
        names.push_back(name);
    return names;
}

}  // namespace engine
