/*
 * Converts size types to text and back; parsing compares with ToString's own output, so both
 * directions share one set of spellings and case matters.
 */
#include "rules/TQ_Floor.h"

namespace torqly {

std::string_view ToString(TQ_Floor::SizeType type) {
    switch (type) {
        case TQ_Floor::SizeType::Small:
            return "Small";
        case TQ_Floor::SizeType::Middle:
            return "Middle";
        case TQ_Floor::SizeType::LargeAngle:
            return "LargeAngle";
        case TQ_Floor::SizeType::LargeEdge:
            return "LargeEdge";
        case TQ_Floor::SizeType::Large:
            return "Large";
    }
    // Reached by values such as the 0 of a record without a type; ParseSizeType does not accept
    // this text.
    return "SizeType(invalid)";
}

std::optional<TQ_Floor::SizeType> ParseSizeType(std::string_view name) {
    for (auto type : ALL_SIZE_TYPES) {
        if (ToString(type) == name) return type;
    }
    return std::nullopt;
}

}  // namespace torqly
