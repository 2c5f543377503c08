#pragma once
// A screw: pins a pane with its hinge joint, is tapped, unscrews and flies to a tool box or a
// cache hole in a three-stage trip (out, move, in). The same item rests in boxes and cache holes;
// it is re-parented, never replaced. A pooled item (template "Templates/TQ_ScrewItem").
//
// Parts found by Bind: Rigidbody2D, HingeJoint2D and CircleCollider2D on the root, "Move" (the part
// that lifts), "Move/Screw" (the head image, also the tappable flag), "Move/Stick" (the shaft).

#include <cstdint>
#include <functional>

#include "core/Math.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/input/EventSystem.h"
#include "engine/tween/Tween.h"
#include "framework/pool/NodeRecycleItem2D.h"

namespace engine {
class CircleCollider2D;
class HingeJoint2D;
class Image;
class Rigidbody2D;
}  // namespace engine

namespace torqly {

class TQ_GlassItem;

class TQ_ScrewItem final : public quorin::NodeRecycleItem2D, public engine::IPointerDownHandler {
    TORQLY_COMPONENT(TQ_ScrewItem)
public:
    enum class MoveState { None = 0, Out = 1, Move = 2, In = 3 };

    static constexpr float OUT_TIME = 0.15f, MOVE_TIME = 0.25f, IN_TIME = 0.15f;  // seconds
    static constexpr float LIFT = 45, STICK = 40, SPIN = 720;                     // canvas units, degrees

    engine::Ref<engine::Rigidbody2D> rgBody;
    engine::Ref<engine::HingeJoint2D> hJoint;
    engine::Ref<engine::CircleCollider2D> collider;
    engine::Ref<engine::Node> moveNode;
    engine::Ref<engine::Image> screwImg;
    engine::Ref<engine::Image> stickImg;
    TQ_GlassItem* glass = nullptr;  // the pane it pins, null once it left (or for box screws)
    std::int32_t colorIdx = 0;
    std::int32_t floorIdx = 0;

    void Init(TQ_GlassItem* glass, std::int32_t floorIdx, std::int32_t colorIdx);
    void SetGrey(bool isGrey);
    void RemoveFromGlass();
    // localPos: target anchored position in the current parent. onComplete runs when the trip
    // arrives, and never for a trip that was re-routed or whose screw went back to the pool.
    void DoMovePos(engine::Vector2 localPos, bool isToBox, std::function<void()> onComplete);
    // Joins the screw's body to a pane's body at connectedAnchor (the body's frame).
    void AttachTo(engine::Rigidbody2D* paneBody, engine::Vector2 connectedAnchor);
    void SetHeadAlpha(float alpha);

    MoveState moveState() const { return _moveState; }
    bool isMoving() const { return _moveState != MoveState::None; }
    bool isShaking() const { return static_cast<bool>(_shake); }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    // The tap, as a press on the screw would run it.
    void OnClick();

    void Bind() override;
    void OnRecycle() override;

private:
    void ApplyLift(float v);
    MoveState _moveState = MoveState::None;
    engine::TweenHandle _shake;
    std::function<void()> _onArrive;  // the running trip's onComplete
};

}  // namespace torqly
