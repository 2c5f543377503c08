// Feeds arbitrary text to the HTTP date reader, the one part of a web answer network time trusts.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/net/DateUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto date = quorin::DateUtil::ParseHttpDate(text);
    if (!date) return 0;
    if (date->kind() != quorin::DateTimeKind::Utc || date->Year() < 1 || date->Year() > 9999)
        __builtin_trap();
    // What reads must survive the round trip through a timestamp.
    if (quorin::DateUtil::ToDateTime(quorin::DateUtil::GetTimestamp(*date)) != *date) __builtin_trap();
    return 0;
}
