#pragma once
// Shows short messages ("AD is not ready!") as toasts over everything. A scene singleton (not kept
// across scene changes) whose toasts are pooled items made from its template; several toasts may
// be on screen at once, each rising, fading and returning to the pool on its own.
//
// Template property: "template" (resource path of the toast template, default "Toast/ToastItem";
// its root carries a ToastItem and a canvas that sorts above every dialog).

#include <string>
#include <string_view>

#include "engine/ComponentRegistry.h"
#include "framework/pool/NodeSingleton.h"

namespace torqly {

class ToastItem;

class ToastMgr final : public quorin::NodeSingleton<ToastMgr> {
    TORQLY_COMPONENT(ToastMgr)
public:
    static constexpr std::string_view DEFAULT_TEMPLATE = "Toast/ToastItem";

    std::string templatePath{DEFAULT_TEMPLATE};

    bool isDontDestroy() const override { return false; }
    // Covers its parent's rectangle (the screen for a root), so toasts place from the centre.
    void OnInit() override;

    // Shows str for duration seconds, then hides it. Returns the toast (nullptr without a scene).
    // A missing toast template or node factory is a programming error and throws.
    static ToastItem* Show(std::string_view str, float duration);

    void Properties(engine::PropertyArchive& archive) override;

private:
    ToastItem* ShowToast(std::string_view str, float duration);
};

}  // namespace torqly
