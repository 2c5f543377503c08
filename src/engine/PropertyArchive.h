#pragma once
// One description of a component's template properties, run in either direction.
//
// A component lists its properties once, in Component::Properties(PropertyArchive&). The archive
// either reads them from a template's JSON object (load, and the second half of a clone) or writes
// them into one (save, and the first half of a clone), so the three cannot drift apart.
//
// Reading: a member that is present sets the field; an absent one leaves the field as it is; a
// member of the wrong kind or out of range throws std::invalid_argument naming it, and the template
// loader reports it and drops that member. Writing: every listed field becomes a member.
// Property names are the JSON member names. The archive lives for one Load or Save call.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Math.h"
#include "engine/BlockPool.h"

namespace engine {

class PropertyArchive {
public:
    static PropertyArchive Reading(const nlohmann::json& source);
    static PropertyArchive Writing(nlohmann::json& target);

    bool reading() const { return _source != nullptr; }
    bool writing() const { return _target != nullptr; }
    // Reading: the member is present. Writing: false.
    bool Has(std::string_view name) const;

    void Property(std::string_view name, bool& value);
    void Property(std::string_view name, std::int32_t& value);  // a whole number in 32 bits
    void Property(std::string_view name, float& value);         // a finite number in float range
    // A number from min to max (both included).
    void Property(std::string_view name, float& value, float min, float max);
    void Property(std::string_view name, std::string& value);
    void Property(std::string_view name, PoolString& value);
    // Reading: a view of the source's text, for a value used during the load and not kept.
    void Property(std::string_view name, std::string_view& value);
    void Property(std::string_view name, Vector2& value);               // [x, y]
    void Property(std::string_view name, Color& value);                 // "#RRGGBB" or "#RRGGBBAA"
    void Property(std::string_view name, std::vector<Vector2>& value);  // [[x, y], ...]

    // As Property, but not written while the field equals `omitted` (a default not worth a member).
    template <class T>
    void OptionalProperty(std::string_view name, T& value, const T& omitted) {
        if (reading() || !(value == omitted)) Property(name, value);
    }

    // An enumeration written by name: names[i] spells the value i. Reading an unknown name throws.
    template <class E>
    void Enum(std::string_view name, E& value, std::initializer_list<std::string_view> names) {
        int index = static_cast<int>(value);
        EnumIndex(name, index, names.begin(), names.size());
        value = static_cast<E>(index);
    }
    template <class E, std::size_t N>
    void Enum(std::string_view name, E& value, const std::string_view (&names)[N]) {
        int index = static_cast<int>(value);
        EnumIndex(name, index, names, N);
        value = static_cast<E>(index);
    }

private:
    PropertyArchive(const nlohmann::json* source, nlohmann::json* target)
        : _source(source), _target(target) {}
    void EnumIndex(std::string_view name, int& index, const std::string_view* names, std::size_t count);
    const nlohmann::json* Find(std::string_view name) const;
    // Reading: the member's text, or null when absent; a member of another kind throws.
    const std::string* FindText(std::string_view name) const;
    nlohmann::json& Slot(std::string_view name);

    const nlohmann::json* _source;
    nlohmann::json* _target;
};

}  // namespace engine
