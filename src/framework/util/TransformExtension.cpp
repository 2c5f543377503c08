/*
 * Resets and copies node transforms and tests points against a node's world rectangle.
 * IsPositionIn builds on GetWordRect, so an absent node makes it throw, while the remaining
 * helpers accept null quietly.
 */
#include "framework/util/TransformExtension.h"

#include "engine/ui/Camera.h"
#include "framework/util/NullReferenceError.h"

namespace quorin {

engine::Node* TransformExtension::Reset(engine::Node* t) {
    if (!t) return t;
    t->SetLocalPosition({0, 0});
    t->localRotation = 0;
    t->localScale = engine::Vector2::one();
    return t;
}

engine::Node* TransformExtension::CopyInfo(engine::Node* t, const engine::Node* target) {
    if (!t || !target) return t;
    // The parent is settled first because the values copied below are local: they place t like
    // target only under the same parent. A refused SetParent returns before anything is copied.
    if (t->parent() != target->parent() && !t->SetParent(target->parent(), true)) return t;
    t->SetLocalPosition(target->localPosition());
    t->localRotation = target->localRotation;
    t->localScale = target->localScale;
    return t;
}

std::optional<std::string> TransformExtension::GetPath(const engine::Node* t) {
    if (!t) return std::nullopt;
    return t->GetPath();
}

engine::Rect TransformExtension::GetWordRect(const engine::Node* t) {
    if (!t) throw NullReferenceError("[GetWordRect] transform is null");
    engine::Vector2 size = t->rect().size();
    engine::Vector2 scale = t->lossyScale();
    float width = size.x * scale.x;
    float height = size.y * scale.y;
    engine::Vector2 p = t->position();
    return {p.x - width / 2, p.y - height / 2, width, height};
}

bool TransformExtension::IsPositionIn(const engine::Node* t, engine::Vector2 position, bool worldSpace,
                                      float rectScale) {
    if (!worldSpace) position = engine::Camera::main().ScreenToWorldPoint(position);
    engine::Rect r = GetWordRect(t);
    float width = r.width * rectScale;
    float height = r.height * rectScale;
    // Scaling keeps the centre: with xMin 10, width 100 and rectScale 0.5, x0 is 10 + 50 - 25 = 35
    // and x hits from 35 up to, not including, 85.
    float x0 = r.xMin() + r.width / 2 - width / 2;
    float y0 = r.yMin() + r.height / 2 - height / 2;
    return x0 <= position.x && position.x < x0 + width && y0 <= position.y && position.y < y0 + height;
}

}  // namespace quorin
