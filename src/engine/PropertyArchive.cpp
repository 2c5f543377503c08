#include "engine/PropertyArchive.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/ui/Graphic.h"

namespace engine {
namespace {

using json = nlohmann::json;

// The text in what completes the sentence "must be ...", so callers pass a noun phrase. Being
// noreturn lets callers use the value right after a failed check without another branch.
[[noreturn]] void Refuse(std::string_view name, std::string_view what) {
    throw std::invalid_argument("\"" + std::string(name) + "\" must be " + std::string(what));
}

// The range is checked as a double before narrowing, because converting a double beyond float
// range is undefined: 1e39 is refused, 0.1 is rounded to the nearest float. On failure out keeps
// its old value.
bool AsFloat(const json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

bool AsVector(const json& v, Vector2& out) {
    // Filled in a local first, so [1, "a"] fails without leaving the caller with a new x and an
    // old y.
    Vector2 r;
    if (!v.is_array() || v.size() != 2 || !AsFloat(v[0], r.x) || !AsFloat(v[1], r.y)) return false;
    out = r;
    return true;
}

json VectorJson(Vector2 v) {
    return json::array({v.x, v.y});
}

}  // namespace

PropertyArchive PropertyArchive::Reading(const json& source) {
    return PropertyArchive(&source, nullptr);
}

PropertyArchive PropertyArchive::Writing(json& target) {
    return PropertyArchive(nullptr, &target);
}

// Returns nullptr when writing, and also when the source is not a JSON object, so such a source
// reads as if every member were absent.
const json* PropertyArchive::Find(std::string_view name) const {
    if (!_source || !_source->is_object()) return nullptr;
    auto it = _source->find(name);
    return it == _source->end() ? nullptr : &*it;
}

json& PropertyArchive::Slot(std::string_view name) {
    // Indexing creates the member if it is missing and turns a null target into an object, so
    // writing can start from an empty json value.
    return (*_target)[std::string(name)];
}

bool PropertyArchive::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

void PropertyArchive::Property(std::string_view name, bool& value) {
    if (writing()) {
        Slot(name) = value;
    } else if (const json* v = Find(name)) {
        if (!v->is_boolean()) Refuse(name, "true or false");
        value = v->get<bool>();
    }
}

void PropertyArchive::Property(std::string_view name, std::int32_t& value) {
    if (writing()) {
        Slot(name) = value;
        return;
    }
    const json* v = Find(name);
    if (!v) return;
    // NAN makes the floating-point test below fail for anything that is not a number, such as a
    // string.
    double d = v->is_number() ? v->get<double>() : NAN;
    // Integers are compared in their own 64-bit type, unsigned ones apart, so a huge unsigned
    // value cannot wrap to a negative one and pass. Floating-point members count when they are
    // whole: 3.0 is read as 3, while 3.5 and 3000000000 are refused.
    bool fits = v->is_number_integer()
                    ? (v->is_number_unsigned()
                           ? v->get<std::uint64_t>() <= INT32_MAX
                           : v->get<std::int64_t>() >= INT32_MIN && v->get<std::int64_t>() <= INT32_MAX)
                    : std::isfinite(d) && d == std::trunc(d) && d >= INT32_MIN && d <= INT32_MAX;
    if (!fits) Refuse(name, "a 32-bit integer");
    value = v->is_number_integer() ? static_cast<std::int32_t>(v->get<std::int64_t>())
                                   : static_cast<std::int32_t>(d);
}

void PropertyArchive::Property(std::string_view name, float& value) {
    if (writing()) {
        Slot(name) = value;
    } else if (const json* v = Find(name)) {
        if (!AsFloat(*v, value)) Refuse(name, "a number");
    }
}

void PropertyArchive::Property(std::string_view name, float& value, float min, float max) {
    if (writing()) {
        Slot(name) = value;
        return;
    }
    const json* v = Find(name);
    if (!v) return;
    // Read into a local, so a number outside the limits never reaches the field.
    float read = 0;
    if (!AsFloat(*v, read) || !(read >= min && read <= max)) {
        auto text = [](float f) {
            json j = f;
            return j.dump();
        };
        Refuse(name, "a number from " + text(min) + " to " + text(max));
    }
    value = read;
}

const std::string* PropertyArchive::FindText(std::string_view name) const {
    const json* v = Find(name);
    if (v && !v->is_string()) Refuse(name, "a string");
    return v ? &v->get_ref<const std::string&>() : nullptr;
}

void PropertyArchive::Property(std::string_view name, std::string& value) {
    if (writing()) {
        Slot(name) = value;
    } else if (const std::string* text = FindText(name)) {
        value = *text;
    }
}

void PropertyArchive::Property(std::string_view name, PoolString& value) {
    if (writing()) {
        Slot(name) = std::string(value);
    } else if (const std::string* text = FindText(name)) {
        value.assign(*text);
    }
}

void PropertyArchive::Property(std::string_view name, std::string_view& value) {
    if (writing()) {
        Slot(name) = std::string(value);
    } else if (const std::string* text = FindText(name)) {
        value = *text;
    }
}

void PropertyArchive::Property(std::string_view name, Vector2& value) {
    if (writing()) {
        Slot(name) = VectorJson(value);
    } else if (const json* v = Find(name)) {
        if (!AsVector(*v, value)) Refuse(name, "a pair of numbers [x, y]");
    }
}

void PropertyArchive::Property(std::string_view name, Color& value) {
    if (writing()) {
        Slot(name) = FormatColor(value);
    } else if (const json* v = Find(name)) {
        if (!v->is_string() || !ParseColor(v->get<std::string>(), value))
            Refuse(name, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
}

void PropertyArchive::Property(std::string_view name, std::vector<Vector2>& value) {
    if (writing()) {
        json points = json::array();
        for (Vector2 p : value)
            points.push_back(VectorJson(p));
        Slot(name) = std::move(points);
        return;
    }
    const json* v = Find(name);
    if (!v) return;
    if (!v->is_array()) Refuse(name, "a list of [x, y] pairs");
    // Built aside and moved in at the end: one bad point refuses the whole list and the field
    // keeps its old points.
    std::vector<Vector2> points;
    points.reserve(v->size());
    for (const json& p : *v) {
        Vector2 point;
        if (!AsVector(p, point)) Refuse(name, "a list of [x, y] pairs");
        points.push_back(point);
    }
    value = std::move(points);
}

void PropertyArchive::EnumIndex(std::string_view name, int& index, const std::string_view* names,
                                std::size_t count) {
    if (writing()) {
        // A bad index here comes from the program and not from a template, hence logic_error where
        // reading throws invalid_argument.
        if (index < 0 || static_cast<std::size_t>(index) >= count)
            throw std::logic_error("\"" + std::string(name) + "\" holds a value without a name");
        Slot(name) = std::string(names[index]);
        return;
    }
    const json* v = Find(name);
    if (!v) return;
    if (v->is_string()) {
        const std::string& text = v->get_ref<const std::string&>();
        // The match is exact and case-sensitive. If a name is listed twice, the first index wins.
        for (std::size_t i = 0; i < count; ++i) {
            if (names[i] == text) {
                index = static_cast<int>(i);
                return;
            }
        }
    }
    std::string choices;
    for (std::size_t i = 0; i < count; ++i) {
        // The last choice is joined with "or", the others with commas: three names give "a", "b"
        // or "c".
        if (i > 0) choices += i + 1 == count ? " or " : ", ";
        choices += "\"" + std::string(names[i]) + "\"";
    }
    Refuse(name, choices);
}

}  // namespace engine
