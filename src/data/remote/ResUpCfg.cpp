#include "data/remote/ResUpCfg.h"

#include "data/serialization/SerializeUtil.h"

namespace torqly {

const RecordClass& ResUpCfg::StaticClass() {
    static const RecordClass rc("ResUpCfg", {
                                                TORQLY_FIELD(ResUpCfg, version),
                                                TORQLY_FIELD(ResUpCfg, min_app_version),
                                                TORQLY_FIELD(ResUpCfg, url_floor),
                                                TORQLY_FIELD(ResUpCfg, url_level),
                                            });
    return rc;
}

bool ResUpCfg::operator==(const ResUpCfg& other) const {
    return SerializeUtil::StoredEquals(*this, other);
}

}  // namespace torqly
