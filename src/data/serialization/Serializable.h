#pragma once
// Serializable records: each class carries a RecordClass, its short class name and the table of its
// stored fields in declared order. SerializeUtil walks that table to write and read the binary
// object graph, so a record never serialises itself. Fields that are not in the table are not
// stored (bookkeeping such as storage keys or per-run counters).
//
// Field types that can be stored:
//   bool, std::int32_t, std::int64_t        primitives
//   Text                                     a string; std::nullopt is null
//   TextList                                 a List<string>; std::nullopt is an absent list
//   std::optional<R> with R a Serializable   a nested record; std::nullopt is null

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace torqly {

using Text = std::optional<std::string>;
using TextList = std::optional<std::vector<std::string>>;

class Serializable;
class RecordClass;

enum class FieldType : std::uint8_t {
    Bool,      // bool
    Int32,     // std::int32_t
    Int64,     // std::int64_t
    Text,      // Text
    TextList,  // TextList
    Record,    // std::optional<R>, R serializable
};

// One stored field: its name and type-erased access to it inside an object of the owning class.
struct FieldInfo {
    std::string_view name;
    FieldType type;
    const RecordClass* recordClass = nullptr;  // Record fields: the nested class
    void* (*address)(Serializable& owner) = nullptr;
    const void* (*constAddress)(const Serializable& owner) = nullptr;
    // Record fields only: the nested object or nullptr; make a fresh one in place; set it to null.
    const Serializable* (*getRecord)(const Serializable& owner) = nullptr;
    Serializable& (*emplaceRecord)(Serializable& owner) = nullptr;
    void (*resetRecord)(Serializable& owner) = nullptr;

    template <class T>
    T& Ref(Serializable& owner) const {
        return *static_cast<T*>(address(owner));
    }
    template <class T>
    const T& Ref(const Serializable& owner) const {
        return *static_cast<const T*>(constAddress(owner));
    }
};

// A serializable class: its short name (the class record's name) and stored fields in order.
class RecordClass {
public:
    RecordClass(std::string_view name, std::vector<FieldInfo> fields)
        : _name(name), _fields(std::move(fields)) {}
    std::string_view Name() const { return _name; }
    const std::vector<FieldInfo>& Fields() const { return _fields; }
    const FieldInfo* Find(std::string_view fieldName) const {
        for (const FieldInfo& f : _fields)
            if (f.name == fieldName) return &f;
        return nullptr;
    }

private:
    std::string_view _name;
    std::vector<FieldInfo> _fields;
};

// Base of every record SerializeUtil can write. Derived classes expose a static StaticClass() and
// return it from Class().
class Serializable {
public:
    virtual ~Serializable() = default;
    virtual const RecordClass& Class() const = 0;

protected:
    Serializable() = default;
    Serializable(const Serializable&) = default;
    Serializable& operator=(const Serializable&) = default;
};

namespace detail {

template <class M>
struct MemberTraits;
template <class C, class T>
struct MemberTraits<T C::*> {
    using Class = C;
    using Type = T;
};

template <class T>
struct IsOptionalRecord : std::false_type {};
template <class R>
struct IsOptionalRecord<std::optional<R>> : std::is_base_of<Serializable, R> {};

}  // namespace detail

// The FieldInfo of a data member: MakeField<&CountInfo::launchTime>("launchTime").
template <auto Member>
FieldInfo MakeField(std::string_view name) {
    using Traits = detail::MemberTraits<decltype(Member)>;
    using C = typename Traits::Class;
    using T = typename Traits::Type;
    FieldInfo f{};
    f.name = name;
    f.address = [](Serializable& o) -> void* { return &(static_cast<C&>(o).*Member); };
    f.constAddress = [](const Serializable& o) -> const void* { return &(static_cast<const C&>(o).*Member); };
    if constexpr (std::is_same_v<T, bool>) {
        f.type = FieldType::Bool;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        f.type = FieldType::Int32;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        f.type = FieldType::Int64;
    } else if constexpr (std::is_same_v<T, Text>) {
        f.type = FieldType::Text;
    } else if constexpr (std::is_same_v<T, TextList>) {
        f.type = FieldType::TextList;
    } else if constexpr (detail::IsOptionalRecord<T>::value) {
        using R = typename T::value_type;
        f.type = FieldType::Record;
        f.recordClass = &R::StaticClass();
        f.getRecord = [](const Serializable& o) -> const Serializable* {
            const T& v = static_cast<const C&>(o).*Member;
            return v ? &*v : nullptr;
        };
        f.emplaceRecord = [](Serializable& o) -> Serializable& {
            return (static_cast<C&>(o).*Member).emplace();
        };
        f.resetRecord = [](Serializable& o) { (static_cast<C&>(o).*Member).reset(); };
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be stored");
    }
    return f;
}

}  // namespace torqly

// A stored field named like the data member: TORQLY_FIELD(CountInfo, launchTime).
#define TORQLY_FIELD(cls, member) ::torqly::MakeField<&cls::member>(#member)
