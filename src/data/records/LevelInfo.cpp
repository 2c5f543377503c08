#include "data/records/LevelInfo.h"

#include "data/serialization/SerializeUtil.h"

namespace torqly {

const RecordClass& LevelInfo::StaticClass() {
    static const RecordClass rc("LevelInfo", {
                                                 TORQLY_FIELD(LevelInfo, maxLevel),
                                                 TORQLY_FIELD(LevelInfo, curLevel),
                                             });
    return rc;
}

bool LevelInfo::operator==(const LevelInfo& other) const {
    return SerializeUtil::StoredEquals(*this, other);
}

}  // namespace torqly
