#include "framework/res/MultiLanguage.h"

#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Node.h"
#include "engine/ui/Text.h"
#include "framework/res/MultiLanguageUtil.h"

namespace quorin {

void MultiLanguage::Awake() {
    if (key <= 0) return;
    auto* text = node()->GetComponent<engine::Text>();
    if (!text || !MultiLanguageUtil::HasKey(key)) return;
    text->text = MultiLanguageUtil::Get(key);
}

void MultiLanguage::Start() {
    // The engine has no editor to keep it for, so it always goes once its text is set.
    engine::Node::Destroy(this);
}

void MultiLanguage::Load(const nlohmann::json& p) {
    Component::Load(p);
    if (auto it = p.find("key"); it != p.end()) {
        bool fits = it->is_number_integer() &&
                    (it->is_number_unsigned()
                         ? it->get<std::uint64_t>() <= INT32_MAX
                         : it->get<std::int64_t>() >= INT32_MIN && it->get<std::int64_t>() <= INT32_MAX);
        if (!fits) throw std::invalid_argument("\"key\" must be a 32-bit integer");
        key = static_cast<std::int32_t>(it->get<std::int64_t>());
    }
}

void MultiLanguage::Save(nlohmann::json& p) const {
    Component::Save(p);
    p["key"] = key;
}

void RegisterResComponents() {
    engine::ComponentRegistry::Register<MultiLanguage>();
}

}  // namespace quorin
