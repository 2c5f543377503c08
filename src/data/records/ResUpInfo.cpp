/*
 * Binds the record to its single stored field, compares records through it, and fills in a missing
 * manifest.
 */
#include "data/records/ResUpInfo.h"

#include "data/serialization/SerializeUtil.h"

namespace torqly {

const RecordClass& ResUpInfo::StaticClass() {
    static const RecordClass rc("ResUpInfo", {
                                                 TORQLY_FIELD(ResUpInfo, cfg),
                                             });
    return rc;
}

void ResUpInfo::CheckValue() {
    PlayerDataInfo::CheckValue();
    // A manifest that is already there is kept as it is.
    if (!cfg) cfg.emplace();
}

bool ResUpInfo::operator==(const ResUpInfo& other) const {
    return SerializeUtil::StoredEquals(*this, other);
}

}  // namespace torqly
