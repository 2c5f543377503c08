#pragma once
// Puts the text of its key into the Text of its node when the node is first created, then removes
// itself (the node and its text stay): a text is set once and does not follow later language
// changes. Template property: "key" (32-bit; 0 or less leaves the template's text).

#include <cstdint>

#include "engine/ComponentRegistry.h"

namespace quorin {

class MultiLanguage : public engine::Component {
    TORQLY_COMPONENT(MultiLanguage)
public:
    std::int32_t key = 0;

    void Awake() override;
    void Start() override;
    void Properties(engine::PropertyArchive& archive) override;
};

// Registers the components of the resource helpers (MultiLanguage) with the component registry.
void RegisterResComponents();

}  // namespace quorin
