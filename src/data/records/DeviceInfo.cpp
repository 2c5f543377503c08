/*
 * Describes the device record's stored fields and fills in the two identifiers it cannot do
 * without. CheckValue runs after both loading and creation; the numeric id comes from the local
 * clock through UserIdAt.
 */
#include "data/records/DeviceInfo.h"

#include <ctime>

#include "data/serialization/SerializeUtil.h"
#include "platform/Uuid.h"

namespace torqly {

const RecordClass& DeviceInfo::StaticClass() {
    static const RecordClass rc("DeviceInfo", {
                                                  TORQLY_FIELD(DeviceInfo, udid),
                                                  TORQLY_FIELD(DeviceInfo, user_id),
                                                  TORQLY_FIELD(DeviceInfo, idfa),
                                                  TORQLY_FIELD(DeviceInfo, is_organic),
                                                  TORQLY_FIELD(DeviceInfo, af_status),
                                                  TORQLY_FIELD(DeviceInfo, media_source),
                                              });
    return rc;
}

// Values already present are kept, so the identifiers stay stable between runs; a user_id of 0
// means not yet set. New saves the record after this call but Load does not, so a value repaired
// on a loaded record stays in memory until the next save.
void DeviceInfo::CheckValue() {
    if (!udid || udid->empty()) udid = platform::NewUuid();
    if (user_id == 0) user_id = UserIdAt(std::chrono::system_clock::now());
}

// The local calendar fields are placed on a time line without zone changes, so each day counts 24
// hours. A local time of 2024-09-02 00:00:01.250 gives 86,400,000 + 1,250 = 86,401,250.
std::int64_t DeviceInfo::UserIdAt(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(now.time_since_epoch());
    // Whole seconds toward minus infinity, so the millisecond part is never negative.
    auto secs = floor<seconds>(ms);
    std::time_t t = static_cast<std::time_t>(secs.count());
    std::tm local{};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
    sys_days day = year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                   static_cast<unsigned>(local.tm_mday);
    auto wall = day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec} + (ms - secs);
    sys_days epoch = year{2024} / September / 1;
    return duration_cast<milliseconds>(wall - epoch).count();
}

bool DeviceInfo::operator==(const DeviceInfo& other) const {
    return SerializeUtil::StoredEquals(*this, other);
}

}  // namespace torqly
