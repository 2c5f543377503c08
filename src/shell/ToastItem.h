#pragma once
// One toast message: a background and two texts showing the same message (a shadow layer under
// the text). Pooled by ToastMgr: Hide fades and raises the toast, then returns it to its pool
// (a toast that came from no pool destroys its node). Each toast lives and dies on its own.
//
// Template properties: "bg" (child path of the background image; "" = this node), "mText" and
// "mTextShow" (child paths of the two texts).

#include <string>
#include <string_view>

#include "core/Math.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "framework/pool/NodeRecycleItem.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace torqly {

class ToastItem final : public quorin::NodeRecycleItem {
    TORQLY_COMPONENT(ToastItem)
public:
    static constexpr float FADE_DURATION = 0.5f;  // seconds
    static constexpr float RISE = 150;            // canvas units, local y
    static constexpr float HIDE_LIFETIME = 0.6f;  // seconds from Hide to the return to the pool

    std::string bgPath, mTextPath{"Text"}, mTextShowPath{"TextShow"};
    engine::Ref<engine::Image> bg;
    engine::Ref<engine::Text> mText;
    engine::Ref<engine::Text> mTextShow;

    // Sets both texts and activates the node.
    void Show(std::string_view str);
    // Fades everything to alpha 0 and rises by RISE over FADE_DURATION; gone HIDE_LIFETIME later.
    void Hide();

    // The template's anchored position (where every toast starts).
    engine::Vector2 templatePosition() const { return _templatePosition; }
    bool isHiding() const { return _hiding; }
    // Counts the showings; timers of an earlier showing compare it and do nothing.
    int showId() const { return _showId; }

    void Bind() override;
    void OnRecycle() override;
    void Properties(engine::PropertyArchive& archive) override;

private:
    void RestoreLook();

    // The template's rectangle: a canvas on a pooled root stretches it, so every showing restores it.
    engine::Vector2 _templatePosition{0, 0}, _anchorMin{0.5f, 0.5f}, _anchorMax{0.5f, 0.5f},
        _pivot{0.5f, 0.5f}, _sizeDelta{0, 0};
    float _bgAlpha = 1, _textAlpha = 1, _textShowAlpha = 1;
    bool _bound = false;
    bool _hiding = false;
    int _showId = 0;
};

}  // namespace torqly
