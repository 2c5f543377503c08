#include "app/DemoScene.h"

#include "ads/ADMgr.h"
#include "ads/RewardAdNtf.h"
#include "core/Log.h"
#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/audio/AudioManager.h"
#include "framework/pool/NodeFactory.h"
#include "framework/ui/DialogManager.h"
#include "shell/SampleDialog.h"
#include "shell/ToastItem.h"
#include "shell/ToastMgr.h"

namespace torqly {

// A part missing from the template leaves its reference empty; the later uses test for that, so a
// reduced template still runs.
void DemoScene::Bind() {
    engine::Node* n = node();
    if (engine::Node* c = n->Find("Panel/Counter")) _counter = c->GetComponent<engine::Text>();
    if (engine::Node* b = n->Find("Panel/Button")) _button = b->GetComponent<engine::Button>();
    _spinner = n->Find("Spinner");
    if (engine::Node* r = n->Find("Panel/Rewards")) _rewardCounter = r->GetComponent<engine::Text>();
    if (engine::Node* b = n->Find("Panel/AdButton")) _adButton = b->GetComponent<engine::Button>();
}

void DemoScene::Start() {
    if (_button) _listener = _button->onClick.AddListener([this] { OnClick(); });
    if (_adButton) _adListener = _adButton->onClick.AddListener([this] { OnAdClick(); });
    if (engine::Node* s = _spinner.get()) {
        // Swings between the start position and its mirror image: from x = -200 it goes to 200 in
        // 1.6 s and back again, for ever. A spinner placed at x = 0 would not move sideways.
        engine::Tweens::DOAnchorPosX(s, -s->anchoredPosition.x, 1.6f)
            ->SetEase(engine::Ease::InOutSine)
            ->SetLoops(-1, engine::LoopType::Yoyo)
            ->SetTarget(s);
        // A full turn at constant speed ends at the angle it began with, so the endless loops join
        // without a visible jump.
        engine::Tweens::DOLocalRotate(s, -360, 1.6f)
            ->SetEase(engine::Ease::Linear)
            ->SetLoops(-1)
            ->SetTarget(s);
    }
    if (!DialogsWired()) {
        engine::Log::Info("[DemoScene] dialog services not wired; no sample dialog or toasts");
        return;
    }
    if (auto* dialog = quorin::DialogManager::Open<SampleDialog>())
        dialog->SetText("Sample dialog",
                        "Opened by the dialog manager: it pops in, sorts by its order and "
                        "closes with the button.");
    ToastMgr::Show("Toasts rise and fade on their own", 1.5f);
    // The music loops for ever; a second sample scene would not start it twice (Single).
    quorin::AudioManager::PopAudioCell("bgm")
        ->SetLoop(-1)
        ->SetAudioPlayType(quorin::AudioPlayType::Single)
        ->Play();
}

// Every condition has to hold, since dialogs and toasts are built from templates by the node
// factory and need their classes registered. It is asked again before each toast, not remembered.
bool DemoScene::DialogsWired() {
    return quorin::NodeFactory::installed() && quorin::AudioManager::audioCellRoot() &&
           engine::ComponentRegistry::IsRegistered("DialogRoot") &&
           engine::ComponentRegistry::IsRegistered(SampleDialog::kTypeName) &&
           engine::ComponentRegistry::IsRegistered(ToastItem::kTypeName);
}

void DemoScene::OnDestroy() {
    _listener.Remove();
    _adListener.Remove();
}

void DemoScene::OnClick() {
    ++_clicks;
    if (_counter) _counter->text = "Clicks: " + std::to_string(_clicks);
    if (DialogsWired()) ToastMgr::Show("Clicks: " + std::to_string(_clicks), 0.7f);
}

}  // namespace torqly

namespace torqly {

// The rewarded flow every rewarded placement uses: ask, else say it is not ready; the reward
// arrives when the shown ad closes.
void DemoScene::OnAdClick() {
    if (!ADMgr::IsCanShowAD(AdType::Reward)) {
        if (DialogsWired()) ToastMgr::Show("AD is not ready!", 0.7f);
        return;
    }
    auto notify = std::make_shared<RewardAdNtf>();
    // The reward can arrive after the scene has been destroyed, so the callback holds a Ref
    // instead of this; if the scene is gone, get() gives null and the reward is not counted.
    engine::Ref<DemoScene> self(this);
    notify->onAdReward.Add([self] {
        DemoScene* scene = self.get();
        if (!scene) return;
        ++scene->_rewards;
        if (scene->_rewardCounter)
            scene->_rewardCounter->text = "Rewards: " + std::to_string(scene->_rewards);
    });
    ADMgr::ShowAD(AdType::Reward, notify, ADFrom::Test);
}

}  // namespace torqly
