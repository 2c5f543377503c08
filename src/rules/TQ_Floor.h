#pragma once
// Floor catalogue records: a floor layout is a list of panes (shape id, place, turn, mirror).

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace torqly {

// A position in UI units inside the floor's rectangle (origin at its centre, y up).
struct TQ_Vector2 {
    float x = 0;
    float y = 0;
    bool operator==(const TQ_Vector2&) const = default;
};

// One pane of a floor.
struct TQ_Glass {
    std::int32_t id = 0;  // pane shape: the template "TQ_Glass_{id}"
    TQ_Vector2 pos;       // anchored position inside the floor (UI units)
    float angleZ = 0;     // rotation of the pane body about the screen axis (degrees)
    bool xFlip = false;   // mirror the body horizontally
    bool yFlip = false;   // mirror the body vertically

    bool operator==(const TQ_Glass&) const = default;
    friend bool operator<(const TQ_Glass& a, const TQ_Glass& b) { return a.id < b.id; }
};

struct TQ_Floor {
    // Footprint class of a floor; the endless deal never puts two of one class in a row.
    enum class SizeType : std::int32_t {
        Small = 1,       // a small group in the middle
        Middle = 2,      // a wider group in the middle
        LargeAngle = 3,  // panes reaching into the corners
        LargeEdge = 4,   // panes along the edges
        Large = 5,       // panes over the whole board
    };

    std::int32_t id = 0;
    SizeType type{};  // 0 when the catalogue gives none
    std::vector<TQ_Glass> glasses;
    std::int32_t holeCount = 0;  // screw holes of all panes; the running game does not read it

    bool operator==(const TQ_Floor&) const = default;
    friend bool operator<(const TQ_Floor& a, const TQ_Floor& b) { return a.id < b.id; }
};

using TQ_FloorPtr = std::shared_ptr<const TQ_Floor>;

// All size types in value order.
inline constexpr TQ_Floor::SizeType ALL_SIZE_TYPES[] = {
    TQ_Floor::SizeType::Small, TQ_Floor::SizeType::Middle, TQ_Floor::SizeType::LargeAngle,
    TQ_Floor::SizeType::LargeEdge, TQ_Floor::SizeType::Large};

// "Small", "Middle", ...; "SizeType(n)" for a value outside the enumeration.
std::string_view ToString(TQ_Floor::SizeType type);
std::optional<TQ_Floor::SizeType> ParseSizeType(std::string_view name);

}  // namespace torqly
