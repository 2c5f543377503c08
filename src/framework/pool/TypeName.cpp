/*
 * Turns type_info into readable names through the C++ ABI demangler; the short form is cut from
 * the full one.
 */
#include "framework/pool/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace quorin {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ShortTypeName(const std::type_info& type, bool keepArguments) {
    std::string full = FullTypeName(type);
    // Cutting at the first '<' before looking for "::" ignores namespaces inside arguments:
    // quorin::ListRI<a::B> leaves quorin::ListRI, then ListRI.
    std::string head = full.substr(0, full.find('<'));
    std::size_t colon = head.rfind("::");
    std::string shortName = colon == std::string::npos ? head : head.substr(colon + 2);
    if (!keepArguments || head.size() == full.size()) return shortName;
    return shortName + full.substr(head.size());
}

}  // namespace quorin
