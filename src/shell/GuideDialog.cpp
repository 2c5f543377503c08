#include "shell/GuideDialog.h"

#include "board/GameArea.h"
#include "board/ScrewToolBox.h"
#include "board/TQBoard.h"
#include "board/TQ_ScrewItem.h"
#include "board/ToolBoxsArea.h"
#include "board/TopScore.h"
#include "core/Log.h"
#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/util/NodeExtension.h"

namespace torqly {

namespace {

constexpr const char* TAG = "[GuideDialog] ";
// One past the last real step, so OnClick matches neither of its branches.
constexpr std::int32_t FINISHED = 4;  // the finish is stored; presses do nothing more

// Gives null both for a missing child and for a child without the component; callers test the
// reference before using it.
template <class T>
engine::Ref<T> Part(engine::Node* root, const std::string& path) {
    engine::Node* n = root->Find(path);
    return n ? n->GetComponent<T>() : nullptr;
}

}  // namespace

void GuideDialog::Bind() {
    BaseDialog::Bind();
    btn = Part<engine::Button>(node(), btnPath);
    hand = node()->Find(handPath);
    text1 = Part<engine::Text>(node(), text1Path);
    text2 = Part<engine::Text>(node(), text2Path);
    text3 = Part<engine::Text>(node(), text3Path);
}

// Step1 uses the references filled by Bind, so Bind has to have run by now.
void GuideDialog::Awake() {
    BaseDialog::Awake();
    Step1();
    engine::Ref<GuideDialog> self = this;
    if (engine::Button* b = btn.get())
        _clickListener = b->onClick.AddListener([self] {
            if (GuideDialog* d = self.get()) d->OnClick();
        });
}

// A press during step 1 falls through: that step ends by Step2, not by the overlay.
void GuideDialog::OnClick() {
    if (_step == 3) {
        OnFinish();
    } else if (_step == 2) {
        Step3();
    }
}

void GuideDialog::ShowStep(std::int32_t step) {
    _step = step;
    if (engine::Text* t = text1.get()) t->node()->SetActive(step == 1);
    if (engine::Text* t = text2.get()) t->node()->SetActive(step == 2);
    if (engine::Text* t = text3.get()) t->node()->SetActive(step == 3);
    if (engine::Node* h = hand.get()) h->SetActive(true);
}

// The world position is set first, then the offset is added in canvas units: an anchored y of 300
// with dy -50 ends at 250.
void GuideDialog::PointAt(engine::Vector2 world, float dy) {
    engine::Node* h = hand.get();
    if (!h) return;
    h->SetPosition(world);
    h->anchoredPosition = {h->anchoredPosition.x, h->anchoredPosition.y + dy};
}

void GuideDialog::Step1() {
    ShowStep(1);
    // Yoyo with -1 loops swings the scale back and forth without end, 0.9 s for a full tap, so
    // later steps need not start it again.
    if (engine::Node* h = hand.get())
        engine::Tweens::DOScale(h, HAND_PULSE, HAND_PULSE_TIME)->SetLoops(-1, engine::LoopType::Yoyo);
    ToolBoxsArea* row = TQBoard::toolBoxsArea();
    GameArea* area = TQBoard::gameArea();
    ScrewToolBox* box = row ? row->box(1) : nullptr;
    if (!box || !area) {
        engine::Log::Error(std::string(TAG) + "no game screen to guide");
        return;
    }
    box1 = box;
    quorin::NodeExtension::ChangeCanvasSorting(box->node(), "Default", BOX_ORDER);
    box->InitScrew(2);
    // May leave the reference empty; the hand then stays where the template put it.
    screw = area->PrepareGuide();
    if (TQ_ScrewItem* s = screw.get()) PointAt(s->node()->position(), 0);
}

void GuideDialog::Step2() {
    // Drops a repeated or late call, which would otherwise pull step 3 back to step 2.
    if (_step != 1) return;
    ShowStep(2);
    if (ScrewToolBox* box = box1.get()) PointAt(box->node()->position(), HAND_BOX_OFFSET);
}

void GuideDialog::Step3() {
    ShowStep(3);
    ScrewToolBox* box = box1.get();
    // The lifted box and screw keep their raised canvases: they must never be dealt again, so
    // they go, nodes and all, as they come back to their pools (with the emptied box), and the
    // pools pass over them. A node left behind would keep the screw's body in later games.
    for (quorin::NodeRecycleItem* item :
         {static_cast<quorin::NodeRecycleItem*>(box), static_cast<quorin::NodeRecycleItem*>(screw.get())})
        if (item) item->OnRecycle([item] { engine::Node::Destroy(item->node()); });
    if (box) box->OnFull();
    if (TopScore* top = TQBoard::topScore()) {
        quorin::NodeExtension::ChangeCanvasSorting(top->node(), "Default", BOX_ORDER);
        PointAt(top->node()->position(), 0);
    }
}

void GuideDialog::OnFinish() {
    // Set before anything else, so another press while the dialog is closing cannot store and
    // close a second time.
    _step = FINISHED;
    CountInfo& count = PlayerData::countInfo();
    count.isGuideFinish = true;
    // Stored at once: a player who quits now is never guided again.
    count.Save();
    PlayerData::Flush();
    if (TopScore* top = TQBoard::topScore()) {
        top->Fresh();
        quorin::NodeExtension::ChangeCanvasUnsorting(top->node());
    }
    Close();
}

void GuideDialog::Properties(engine::PropertyArchive& a) {
    BaseDialog::Properties(a);
    a.Property("btn", btnPath);
    a.Property("hand", handPath);
    a.Property("text1", text1Path);
    a.Property("text2", text2Path);
    a.Property("text3", text3Path);
}

}  // namespace torqly
