#include "framework/res/MultiLanguage.h"

#include <cstdint>
#include <stdexcept>

#include "engine/Node.h"
#include "engine/PropertyArchive.h"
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

void MultiLanguage::Properties(engine::PropertyArchive& a) {
    Component::Properties(a);
    a.Property("key", key);
}

void RegisterResComponents() {
    engine::ComponentRegistry::Register<MultiLanguage>();
}

}  // namespace quorin
