#include "app/DemoScene.h"

#include "engine/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace torqly {

void DemoScene::Bind() {
    engine::Node* n = node();
    if (engine::Node* c = n->Find("Panel/Counter")) _counter = c->GetComponent<engine::Text>();
    if (engine::Node* b = n->Find("Panel/Button")) _button = b->GetComponent<engine::Button>();
    _spinner = n->Find("Spinner");
}

void DemoScene::Start() {
    if (_button) _listener = _button->onClick.AddListener([this] { OnClick(); });
    if (engine::Node* s = _spinner.get()) {
        engine::Tweens::DOAnchorPosX(s, -s->anchoredPosition.x, 1.6f)
            ->SetEase(engine::Ease::InOutSine)
            ->SetLoops(-1, engine::LoopType::Yoyo)
            ->SetTarget(s);
        engine::Tweens::DOLocalRotate(s, -360, 1.6f)
            ->SetEase(engine::Ease::Linear)
            ->SetLoops(-1)
            ->SetTarget(s);
    }
}

void DemoScene::OnDestroy() {
    if (_button) _button->onClick.RemoveListener(_listener);
}

void DemoScene::OnClick() {
    ++_clicks;
    if (_counter) _counter->text = "Clicks: " + std::to_string(_clicks);
}

}  // namespace torqly
