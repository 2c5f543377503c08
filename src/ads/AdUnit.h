#pragma once
// One mediation ad unit: its kind and its id. An immutable value; two units with the same kind and
// id are equal.

#include <string>

#include "ads/AdType.h"

namespace torqly {

class AdUnit {
public:
    // The empty unit: type 0, no id.
    AdUnit() = default;
    AdUnit(AdType adType, std::string id) : _adType(adType), _id(std::move(id)) {}

    AdType adType() const { return _adType; }
    const std::string& id() const { return _id; }
    bool operator==(const AdUnit& other) const = default;

    // "AdUnit-{type name}-{id}".
    std::string ToString() const;

private:
    AdType _adType = static_cast<AdType>(0);
    std::string _id;
};

}  // namespace torqly
