#include "shell/TQGameDialog.h"

#include "board/Deadline.h"
#include "board/GameArea.h"
#include "board/PropHammer.h"
#include "board/ScrewCacheArea.h"
#include "board/TQBoard.h"
#include "board/ToolBoxsArea.h"
#include "board/TopMaxScore.h"
#include "board/TopPauseButton.h"
#include "board/TopScore.h"
#include "engine/Node.h"
#include "engine/PropertyArchive.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/Tweens.h"
#include "framework/ui/DialogManager.h"
#include "rules/G.h"
#include "rules/TQCtrl.h"

namespace torqly {

namespace {
// Gives null when the node or the component on it is missing, so callers test a part before using
// it.
template <class T>
engine::Ref<T> Part(engine::Node* root, const std::string& path) {
    engine::Node* n = root->Find(path);
    return n ? n->GetComponent<T>() : nullptr;
}
}  // namespace

void TQGameDialog::Bind() {
    BaseDialog::Bind();
    engine::Node* n = node();
    toolBoxsArea = Part<ToolBoxsArea>(n, toolBoxsAreaPath);
    screwCacheArea = Part<ScrewCacheArea>(n, screwCacheAreaPath);
    gameArea = Part<GameArea>(n, gameAreaPath);
    deadline = Part<Deadline>(n, deadlinePath);
    props = n->Find(propsPath);
    propHammer = Part<PropHammer>(n, propHammerPath);
    propHammerMask = n->Find(propHammerMaskPath);
    // The hammer gets the mask from here, so the mask has to be looked up first.
    if (PropHammer* h = propHammer.get()) h->propHammerMask = propHammerMask;
    pauseBtn = Part<TopPauseButton>(n, pauseBtnPath);
    topScore = Part<TopScore>(n, topScorePath);
    topMaxScore = Part<TopMaxScore>(n, topMaxScorePath);
}

void TQGameDialog::Awake() {
    BaseDialog::Awake();
    // There may be no controller yet; StartGame sets this link again.
    if (TQCtrl* ctrl = G::Get().tqCtrl.get()) ctrl->dialog = this;
}

void TQGameDialog::StartGame() {
    TQCtrl* ctrl = G::Get().tqCtrl.get();
    if (!ctrl) return;
    TQBoard::NextGame();
    // Each game's shakes draw from its own seed, whatever the games before it drew.
    engine::Tweens::SetRandomSeed(static_cast<std::uint32_t>(ctrl->mission));
    // Whatever offer or result of the last game is still up leaves with it.
    for (std::string_view name : END_DIALOGS) {
        quorin::Dialog* d = quorin::DialogManager::GetDialog(name);
        if (!d || !d->IsDialogShowing()) continue;
        if (d->dialogStatus() == quorin::Dialog::DialogStatus::Opened) {
            d->Close();
        } else {
            engine::Node::Destroy(d->node());
        }
    }
    ctrl->dialog = this;
    TQBoard::SetParts(gameArea.get(), toolBoxsArea.get(), screwCacheArea.get(), topScore.get());
    if (TopScore* t = topScore.get()) t->Fresh();
    if (TopMaxScore* t = topMaxScore.get()) t->Fresh();
    if (ToolBoxsArea* t = toolBoxsArea.get()) t->InitBox();
    if (ScrewCacheArea* c = screwCacheArea.get()) c->Init();
    if (GameArea* g = gameArea.get()) g->Init();
    if (engine::Node* p = props.get()) p->SetActive(!ctrl->isEndless() || G::Get().isShowAllPropInEndless);
    // An armed hammer would leave the new game's screws deaf to taps (and hidden in endless games,
    // with no button to disarm it).
    if (PropHammer* h = propHammer.get()) {
        h->ExitInHammer();
    } else {
        TQBoard::isInPropHammer = false;
        if (engine::Node* m = propHammerMask.get()) m->SetActive(false);
    }
    // The new board simulates as it would in a fresh process: the physics world keeps no trace
    // of the bodies of the games before.
    engine::Physics2D::RenewWorld();
}

void TQGameDialog::Properties(engine::PropertyArchive& a) {
    BaseDialog::Properties(a);
    a.Property("toolBoxsArea", toolBoxsAreaPath);
    a.Property("screwCacheArea", screwCacheAreaPath);
    a.Property("gameArea", gameAreaPath);
    a.Property("deadline", deadlinePath);
    a.Property("props", propsPath);
    a.Property("propHammer", propHammerPath);
    a.Property("propHammerMask", propHammerMaskPath);
    a.Property("pauseBtn", pauseBtnPath);
    a.Property("topScore", topScorePath);
    a.Property("topMaxScore", topMaxScorePath);
}

}  // namespace torqly
