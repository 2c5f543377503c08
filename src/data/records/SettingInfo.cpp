/*
 * Names the three switches as the record's stored fields and compares two records by them.
 */
#include "data/records/SettingInfo.h"

#include "data/serialization/SerializeUtil.h"

namespace torqly {

const RecordClass& SettingInfo::StaticClass() {
    // Built on the first call; later calls return the same object, so its address can stand for
    // the class.
    static const RecordClass rc("SettingInfo", {
                                                   TORQLY_FIELD(SettingInfo, isMusicOff),
                                                   TORQLY_FIELD(SettingInfo, isSoundOff),
                                                   TORQLY_FIELD(SettingInfo, isVibratorOff),
                                               });
    return rc;
}

bool SettingInfo::operator==(const SettingInfo& other) const {
    return SerializeUtil::StoredEquals(*this, other);
}

}  // namespace torqly
