#include "board/TQ_ScrewItem.h"

#include <algorithm>
#include <string_view>

#include "board/GameArea.h"
#include "board/ScrewCacheArea.h"
#include "board/TQBoard.h"
#include "board/TQColors.h"
#include "board/TQ_GlassItem.h"
#include "board/ToolBoxsArea.h"
#include "data/records/PlayerData.h"
#include "engine/Node.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "framework/res/AtlasManager.h"
#include "platform/native/PNative.h"
#include "rules/TQScore.h"

namespace torqly {

void TQ_ScrewItem::Bind() {
    rgBody = node()->GetComponent<engine::Rigidbody2D>();
    hJoint = node()->GetComponent<engine::HingeJoint2D>();
    collider = node()->GetComponent<engine::CircleCollider2D>();
    if (engine::CircleCollider2D* c = collider.get()) c->PrepareShapes();
    moveNode = node()->Find("Move");
    engine::Node* head = node()->Find("Move/Screw");
    engine::Node* stick = node()->Find("Move/Stick");
    screwImg = head ? head->GetComponent<engine::Image>() : nullptr;
    stickImg = stick ? stick->GetComponent<engine::Image>() : nullptr;
}

void TQ_ScrewItem::Init(TQ_GlassItem* glass_, std::int32_t floorIdx_, std::int32_t colorIdx_) {
    glass = glass_;
    colorIdx = colorIdx_;
    floorIdx = floorIdx_;
    if (engine::Image* head = screwImg.get())
        head->SetSprite(quorin::AtlasManager::GetSprite(TQColors::ATLAS, TQColors::ScrewSprite(colorIdx)));
    if (engine::Image* stick = stickImg.get()) stick->SetEnabled(false);
}

void TQ_ScrewItem::SetGrey(bool isGrey) {
    if (engine::Image* head = screwImg.get()) head->SetEnabled(!isGrey);
}

void TQ_ScrewItem::SetHeadAlpha(float alpha) {
    if (engine::Image* head = screwImg.get()) {
        head->SetEnabled(true);
        head->color = {1, 1, 1, alpha};
    }
}

void TQ_ScrewItem::AttachTo(engine::Rigidbody2D* paneBody, engine::Vector2 connectedAnchor) {
    if (engine::Rigidbody2D* rb = rgBody.get()) rb->SetSimulated(true);
    if (engine::HingeJoint2D* j = hJoint.get()) {
        j->anchor = {0, 0};
        j->connectedBody = paneBody;
        j->connectedAnchor = connectedAnchor;
        j->autoConfigureConnectedAnchor = false;
        j->SetEnabled(paneBody != nullptr);
    }
}

void TQ_ScrewItem::RemoveFromGlass() {
    if (glass) glass->OnScreawRemove(this);
    glass = nullptr;
    if (engine::HingeJoint2D* j = hJoint.get()) {
        j->connectedBody = nullptr;
        j->SetEnabled(false);
    }
    // Off a pane the screw takes no part in physics: its trips move it by code.
    if (engine::Rigidbody2D* rb = rgBody.get()) rb->SetSimulated(false);
}

void TQ_ScrewItem::ApplyLift(float v) {
    if (engine::Image* head = screwImg.get()) head->node()->localRotation = SPIN * v;
    if (engine::Node* m = moveNode.get()) m->anchoredPosition = {0, LIFT * v};
    if (engine::Image* stick = stickImg.get()) stick->node()->anchoredPosition = {0, -STICK * v};
}

namespace {
// "toolbox_in0" .. "toolbox_in6": the arrival sound by combo, named once.
constexpr std::string_view TOOLBOX_IN[] = {"toolbox_in0", "toolbox_in1", "toolbox_in2", "toolbox_in3",
                                           "toolbox_in4", "toolbox_in5", "toolbox_in6"};
}  // namespace

void TQ_ScrewItem::DoMovePos(engine::Vector2 localPos, bool isToBox, std::function<void()> onComplete) {
    // The trip is the screw's own tween (its target is the screw, not its node): a new trip ends the
    // last one, and a return to the pool ends it through the screw's handles. The callbacks hold the
    // screw only as a UseRef: the trip dies with the screw, and a killed trip never calls them later.
    engine::Tweens::KillAll(this, false);
    _onArrive = std::move(onComplete);
    const engine::UseRef<TQ_ScrewItem> self(this);
    auto lift = [self](float v) {
        if (TQ_ScrewItem* s = self.get()) s->ApplyLift(v);
    };
    auto stage = [self](MoveState st) {
        const engine::UseRef<TQ_ScrewItem> at(self.object, static_cast<std::uint32_t>(st));
        return [at] {
            if (TQ_ScrewItem* s = at.get()) s->_moveState = static_cast<MoveState>(at.tag);
        };
    };
    engine::Sequence* seq = engine::Tweens::NewSequence();
    if (_moveState == MoveState::None || _moveState == MoveState::Out) {
        seq->AppendCallback(stage(MoveState::Out));
        seq->Append(engine::Tweens::Value<float>(0, 1, OUT_TIME, lift)->SetEase(engine::Ease::OutQuad));
    }
    seq->AppendCallback(stage(MoveState::Move));
    seq->Append(engine::Tweens::DOAnchorPos(node(), localPos, MOVE_TIME)->SetEase(engine::Ease::Linear));
    seq->AppendCallback([isToBox] {
        if (isToBox) {
            std::int32_t c = 0;
            if (TQScore* score = TQBoard::score()) c = std::min(score->combo(), 7);
            int k = c >= 2 ? c - 1 : 0;
            TQBoard::Play(TOOLBOX_IN[k]);
        } else {
            TQBoard::Play("screw");
        }
    });
    seq->AppendCallback(stage(MoveState::In));
    seq->Append(engine::Tweens::Value<float>(1, 0, IN_TIME, lift)->SetEase(engine::Ease::OutQuad));
    seq->SetTarget(this);
    seq->OnStart([self] {
        if (TQ_ScrewItem* s = self.get())
            if (engine::Image* stick = s->stickImg.get()) stick->SetEnabled(true);
    });
    seq->OnComplete([self] {
        TQ_ScrewItem* s = self.get();
        if (!s) return;
        if (engine::Image* stick = s->stickImg.get()) stick->SetEnabled(false);
        s->_moveState = MoveState::None;
        // Taken out first: the arrival may start the screw's next trip.
        std::function<void()> arrive = std::move(s->_onArrive);
        s->_onArrive = nullptr;
        if (arrive) arrive();
    });
}

void TQ_ScrewItem::OnPointerDown(engine::PointerEventData&) {
    OnClick();
}

void TQ_ScrewItem::OnClick() {
    engine::Image* head = screwImg.get();
    if (!glass || !head || !head->enabled()) return;
    if (TQBoard::isInPropHammer) return;
    GameArea* area = TQBoard::gameArea();
    if (area && !area->IsScrewCanMove(this)) {
        TQBoard::Play("unmove");
        // A shake still running ends first, so overlapping shakes never leave the head off-centre.
        if (_shake) _shake.Complete();
        _shake = engine::Tweens::DOShakePosition(head->node(), 0.3f, 5, 15, 90, false, true)->handle();
        return;
    }
    bool taken = false;
    if (ToolBoxsArea* boxes = TQBoard::toolBoxsArea()) taken = boxes->TryFillScrew(this);
    if (!taken)
        if (ScrewCacheArea* cache = TQBoard::screwCacheArea()) taken = cache->TryFillScrew(this);
    if (!taken) return;
    TQBoard::Play("screw");
    // Read at every tap, so the settings switch takes effect with the next screw.
    if (!PlayerData::settingInfo().isVibratorOff) platform::PNative::ShakeSoft();
}

void TQ_ScrewItem::OnRecycle() {
    // A parked screw keeps nothing of its last use: its tweens die without completing (the trip
    // dies with the screw's handles).
    engine::Tweens::KillAll(node(), false);
    if (engine::Image* head = screwImg.get()) {
        engine::Tweens::KillAll(head->node(), false);
        engine::Tweens::KillAll(head, false);
        head->node()->anchoredPosition = {0, 0};
        head->color = engine::Color::white();
        head->SetEnabled(true);
    }
    _shake = {};
    ApplyLift(0);
    if (engine::Image* stick = stickImg.get()) stick->SetEnabled(false);
    _moveState = MoveState::None;
    _onArrive = nullptr;
    glass = nullptr;
    if (engine::HingeJoint2D* j = hJoint.get()) {
        j->connectedBody = nullptr;
        j->SetEnabled(false);
    }
    if (engine::Rigidbody2D* rb = rgBody.get()) rb->SetSimulated(false);
    node()->localScale = {1, 1};
    NodeRecycleItem2D::OnRecycle();
}

}  // namespace torqly
