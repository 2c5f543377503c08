// Feeds arbitrary bytes to the object-graph reader as each record class and as a root list of
// records. Anything but a clean SerializeError (a crash, a leak, a hang, a huge allocation, another
// exception) is a finding.

#include <cstddef>
#include <cstdint>
#include <span>

#include "data/records/CountInfo.h"
#include "data/records/DeviceInfo.h"
#include "data/records/ResUpInfo.h"
#include "data/records/SettingInfo.h"
#include "data/serialization/SerializeUtil.h"

namespace {

template <class T>
void Read(std::span<const std::uint8_t> bytes) {
    try {
        auto record = torqly::SerializeUtil::Deserialize<T>(bytes, false);
        // What reads must write and read back to the same record.
        if (record) {
            auto again = torqly::SerializeUtil::Deserialize<T>(
                torqly::SerializeUtil::SerializeToBinary(*record, false), false);
            if (!again || !(*again == *record)) __builtin_trap();
        }
    } catch (const torqly::SerializeError&) {
    }
}

template <class T>
void ReadList(std::span<const std::uint8_t> bytes) {
    try {
        auto list = torqly::SerializeUtil::DeserializeList<T>(bytes, false);
        if (list) {
            auto again = torqly::SerializeUtil::DeserializeList<T>(
                torqly::SerializeUtil::SerializeListToBinary(*list, false), false);
            if (!again || !(*again == *list)) __builtin_trap();
        }
    } catch (const torqly::SerializeError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    Read<torqly::ResUpInfo>(bytes);
    Read<torqly::CountInfo>(bytes);
    Read<torqly::DeviceInfo>(bytes);
    Read<torqly::SettingInfo>(bytes);
    ReadList<torqly::ResUpInfo>(bytes);
    ReadList<torqly::CountInfo>(bytes);
    return 0;
}
