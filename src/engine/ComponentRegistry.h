#pragma once
// Component classes by name, so templates can name them. Each layer registers its classes once at
// start-up (engine::RegisterEngineComponents(), and the like for higher layers); registering the
// same name again replaces the factory.
//
// A registrable class has a default constructor and `static constexpr std::string_view kTypeName`,
// and returns it from TypeName(): use TORQLY_COMPONENT(ClassName) in the class body.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

#define TORQLY_COMPONENT(Class)                           \
public:                                                   \
    static constexpr std::string_view kTypeName = #Class; \
    std::string_view TypeName() const override {          \
        return kTypeName;                                 \
    }                                                     \
    unsigned HookMask() const override {                  \
        return ::engine::Component::HookMaskOf<Class>();  \
    }                                                     \
                                                          \
private:

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static void Register(std::string_view typeName, Factory factory);
    template <class T>
    static void Register() {
        Register(T::kTypeName, [] { return std::make_unique<T>(); });
    }
    // nullptr for an unknown name.
    static std::unique_ptr<Component> Create(std::string_view typeName);
    static bool IsRegistered(std::string_view typeName);
    static std::vector<std::string> Names();
};

// Registers the engine's own components (Image, Text, Button, Canvas, physics, audio...).
// Every engine module adds its classes to the list in ComponentRegistry.cpp.
void RegisterEngineComponents();

}  // namespace engine
