#pragma once
// The remote-config state: the manifest of the cached catalogues. Saved only on request and by SaveAll.

#include <optional>

#include "data/records/PlayerDataInfo.h"
#include "data/remote/ResUpCfg.h"

namespace torqly {

class ResUpInfo final : public PlayerDataInfo {
public:
    static const RecordClass& StaticClass();
    const RecordClass& Class() const override { return StaticClass(); }
    bool isAutoSave() const override { return false; }

    std::optional<ResUpCfg> cfg;  // null until CheckValue gives a new or loaded record an empty one

    void CheckValue() override;

    bool operator==(const ResUpInfo& other) const;
};

}  // namespace torqly
