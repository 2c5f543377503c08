#pragma once
// A class as a value: its simple name and a run-time test of whether it derives from another
// class. The dialog manager's type-taking operations use it to refuse classes that are no dialogs.
//
//   ClassType t = ClassType::Of<SettingDialog>();   t.name() == "SettingDialog"
//   t.IsSubclassOf(ClassType::Of<Dialog>())         true

#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "framework/pool/TypeName.h"

namespace quorin {

class ClassType {
public:
    // The name is the class's registry name (kTypeName) when it has one, else its short C++ name.
    template <class T>
    static ClassType Of() {
        ClassType t(typeid(T));
        if constexpr (requires { T::kTypeName; }) {
            t._name = std::string(T::kTypeName);
        } else {
            t._name = ShortTypeName<T>();
        }
        t._throwPointer = [] { throw static_cast<T*>(nullptr); };
        t._catchesPointer = [](void (*thrower)()) {
            // The language's own handler matching decides: a T* handler catches a pointer to any
            // class with T as a public, unambiguous base.
            try {
                thrower();
            } catch (T*) {
                return true;
            } catch (...) {
                return false;
            }
            return false;
        };
        return t;
    }

    const std::string& name() const { return _name; }
    std::type_index index() const { return _index; }
    // True for the class itself and for every class that derives from `base` publicly.
    bool IsSubclassOf(const ClassType& base) const { return base._catchesPointer(_throwPointer); }

    bool operator==(const ClassType& other) const { return _index == other._index; }

private:
    explicit ClassType(const std::type_info& info) : _index(info) {}

    std::string _name;
    std::type_index _index;
    void (*_throwPointer)() = nullptr;
    bool (*_catchesPointer)(void (*)()) = nullptr;
};

}  // namespace quorin
