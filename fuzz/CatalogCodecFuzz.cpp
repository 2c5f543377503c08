// Feeds arbitrary bytes to the catalogue reader's layers: the first byte picks Base64, the whole
// Base64 → gzip → JSON text decode, or the JSON records of a floor and a level catalogue. Anything
// but a clean refusal (CatalogError, or no value from Base64) or a round trip that changes what it
// read is a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/Codec.h"
#include "rules/TQCatalogCodec.h"

namespace {

using torqly::CatalogError;
using torqly::TQCatalogCodec;

void Base64(std::string_view text) {
    auto bytes = platform::Base64Decode(text);
    if (!bytes) return;
    auto again = platform::Base64Decode(platform::Base64Encode(*bytes));
    if (!again || *again != *bytes) __builtin_trap();
}

void Decode(std::string_view text) {
    std::string json;
    try {
        json = TQCatalogCodec::DecodeToJsonText(text);
    } catch (const CatalogError&) {
        return;
    }
    if (json.size() > TQCatalogCodec::MAX_JSON_BYTES) __builtin_trap();
    if (TQCatalogCodec::DecodeToJsonText(TQCatalogCodec::EncodeJsonText(json)) != json) __builtin_trap();
}

void Records(std::string_view text) {
    nlohmann::json value;
    try {
        value = TQCatalogCodec::ParseJsonBounded(text);
    } catch (const CatalogError&) {
        return;
    }
    try {
        auto floors = TQCatalogCodec::FloorsFromJson(value);
        if (TQCatalogCodec::FloorsFromJson(TQCatalogCodec::ToJson(floors)).size() != floors.size())
            __builtin_trap();
    } catch (const CatalogError&) {
    }
    try {
        auto levels = TQCatalogCodec::LevelsFromJson(value);
        if (TQCatalogCodec::LevelsFromJson(TQCatalogCodec::ToJson(levels)).size() != levels.size())
            __builtin_trap();
    } catch (const CatalogError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            Base64(text);
            break;
        case 1:
            Decode(text);
            break;
        default:
            Records(text);
            break;
    }
    return 0;
}
