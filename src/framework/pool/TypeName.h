#pragma once
// Readable class names for log lines and node names: "quorin::Timer" and "Timer".

#include <string>
#include <typeinfo>

namespace quorin {

// Demangled, namespace-qualified name ("quorin::ListRI<int>").
std::string FullTypeName(const std::type_info& type);
// Without namespaces and without template arguments ("ListRI"); namespaces inside kept arguments
// are dropped too.
std::string ShortTypeName(const std::type_info& type, bool keepArguments = false);

template <class T>
std::string FullTypeName() {
    return FullTypeName(typeid(T));
}
template <class T>
std::string ShortTypeName() {
    return ShortTypeName(typeid(T));
}

}  // namespace quorin
