#pragma once
// Makers of new pool items. Plain items come as owned objects (the pool keeps them); scene items
// come as components already owned by their node.

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "engine/Object.h"
#include "framework/pool/NodeOps.h"
#include "framework/pool/TypeName.h"

namespace quorin {

template <class T>
inline constexpr bool kIsSceneItem = std::is_base_of_v<engine::Object, T>;

template <class T>
using Created = std::conditional_t<kIsSceneItem<T>, T*, std::unique_ptr<T>>;

template <class T>
class ICreator {
public:
    virtual ~ICreator() = default;
    virtual Created<T> Create() = 0;
};

template <class T>
class SimpleCreator final : public ICreator<T> {
public:
    using CreateFunc = std::function<Created<T>()>;
    // Without a function: T's parameterless constructor.
    SimpleCreator() : _createFunc(DefaultFunc()) {}
    explicit SimpleCreator(CreateFunc createFunc) : _createFunc(std::move(createFunc)) {}

    Created<T> Create() override { return _createFunc(); }
    const CreateFunc& createFunc() const { return _createFunc; }

private:
    static CreateFunc DefaultFunc() {
        if constexpr (!std::is_default_constructible_v<T> || std::is_abstract_v<T>) {
            return []() -> Created<T> {
                throw std::logic_error("[" + ShortTypeName<T>() + "] has no parameterless constructor");
            };
        } else if constexpr (kIsSceneItem<T>) {
            // A scene item without template: a new node named after the class.
            return [] { return AddToNewNode<T>(ShortTypeName<T>()); };
        } else {
            return [] { return std::make_unique<T>(); };
        }
    }
    const CreateFunc _createFunc;
};

}  // namespace quorin
