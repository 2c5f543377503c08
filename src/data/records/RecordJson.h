#pragma once
// A record's stored fields as JSON, named as the record declares them (null texts, lists and
// nested records are JSON null). For support tools and diagnostics; the game never reads it back.

#include <nlohmann/json_fwd.hpp>

#include "data/serialization/Serializable.h"

namespace torqly {

nlohmann::ordered_json RecordToJson(const Serializable& record);

}  // namespace torqly
