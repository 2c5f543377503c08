/*
 * Converts a record to JSON by walking its class's field list and reading each value by its
 * declared type. Nested records go through the same function.
 */
#include "data/records/RecordJson.h"

#include <nlohmann/json.hpp>

namespace torqly {

nlohmann::ordered_json RecordToJson(const Serializable& record) {
    // ordered_json keeps insertion order, so members follow the field list. Starting from object()
    // makes a record without fields "{}" instead of null.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const FieldInfo& f : record.Class().Fields()) {
        // Indexing creates the member as null before the switch fills it, so a field type without
        // a case would still appear, as null.
        nlohmann::ordered_json& v = out[std::string(f.name)];
        switch (f.type) {
            case FieldType::Bool:
                v = f.Ref<bool>(record);
                break;
            case FieldType::Int32:
                v = f.Ref<std::int32_t>(record);
                break;
            case FieldType::Int64:
                v = f.Ref<std::int64_t>(record);
                break;
            case FieldType::Text: {
                const Text& t = f.Ref<Text>(record);
                // A null text becomes JSON null and an empty one becomes "", so the two stay
                // distinct.
                v = t ? nlohmann::ordered_json(*t) : nlohmann::ordered_json(nullptr);
                break;
            }
            case FieldType::TextList: {
                const TextList& l = f.Ref<TextList>(record);
                v = l ? nlohmann::ordered_json(*l) : nlohmann::ordered_json(nullptr);
                break;
            }
            case FieldType::Record: {
                const Serializable* nested = f.getRecord(record);
                v = nested ? RecordToJson(*nested) : nlohmann::ordered_json(nullptr);
                break;
            }
        }
    }
    return out;
}

}  // namespace torqly
