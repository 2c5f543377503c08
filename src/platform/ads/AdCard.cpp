#include "platform/ads/AdCard.h"

#include <cmath>

#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SortingLayers.h"
#include "engine/ui/Text.h"

namespace platform {
namespace {

engine::Node* Child(engine::Node* parent, const char* name, engine::Vector2 position, engine::Vector2 size) {
    engine::Node* n = engine::Node::Create(name, parent);
    n->anchoredPosition = position;
    n->sizeDelta = size;
    return n;
}

engine::Text* AddText(engine::Node* n, const std::string& text, float fontSize, engine::Color color) {
    auto* t = n->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = color;
    // Keeps the label from taking taps meant for the button it lies on.
    t->raycastTarget = false;
    return t;
}

}  // namespace

AdCard::AdCard(const std::string& title, const std::string& network, std::function<void()> onClose,
               std::function<void()> onClick) {
    engine::Node* root = engine::Node::Create("AdCard");
    root->dontDestroyOnLoad = true;
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingLayerName = engine::SortingLayers::Names().back();
    canvas->sortingOrder = SORTING_ORDER;
    root->anchorMin = {0, 0};
    root->anchorMax = {1, 1};

    // The backdrop covers the screen and takes every tap, so nothing under the ad reacts.
    engine::Node* backdrop = engine::Node::Create("Backdrop", root);
    backdrop->anchorMin = {0, 0};
    backdrop->anchorMax = {1, 1};
    backdrop->AddComponent<engine::Image>()->color = {0.05f, 0.06f, 0.09f, 0.96f};

    engine::Node* panel = Child(root, "Panel", {0, 40}, {600, 760});
    panel->AddComponent<engine::Image>()->color = {0.93f, 0.94f, 0.97f, 1};
    auto* panelButton = panel->AddComponent<engine::Button>();
    panelButton->transition = engine::Button::Transition::None;
    panelButton->onClick.AddListener(std::move(onClick)).Release();  // for the card's life

    AddText(Child(panel, "Title", {0, 250}, {540, 120}), title, 52, {0.12f, 0.14f, 0.2f, 1});
    AddText(Child(panel, "Network", {0, 140}, {540, 60}), "served by " + network, 30,
            {0.35f, 0.38f, 0.45f, 1});
    engine::Node* art = Child(panel, "Art", {0, -60}, {360, 260});
    art->AddComponent<engine::Image>()->color = {0.98f, 0.62f, 0.18f, 1};
    art->GetComponent<engine::Image>()->raycastTarget = false;
    _countdown = AddText(Child(panel, "Countdown", {0, -280}, {540, 80}), "", 38, {0.12f, 0.14f, 0.2f, 1});

    engine::Node* close = Child(root, "Close", {0, -440}, {320, 110});
    close->AddComponent<engine::Image>()->color = {0.2f, 0.55f, 0.95f, 1};
    AddText(Child(close, "Label", {0, 0}, {320, 110}), "Close", 44, engine::Color::white());
    close->AddComponent<engine::Button>()->onClick.AddListener(std::move(onClose)).Release();
    close->SetActive(false);

    _root = root;
    _close = close;
}

AdCard::~AdCard() {
    // Every other node hangs under root, so this is the one node to destroy; a root already gone
    // is skipped.
    if (engine::Node* root = _root.get()) engine::Node::Destroy(root);
}

void AdCard::Show(float secondsLeft) {
    // Rounds up so that a started second still counts: 2.3 gives 3, 0.4 gives 1, and zero or less
    // gives 0.
    int seconds = secondsLeft > 0 ? static_cast<int>(std::ceil(secondsLeft)) : 0;
    // Frequent calls within the same second stop here, so text and button are touched only on a
    // change.
    if (seconds == _shownSeconds) return;
    _shownSeconds = seconds;
    if (engine::Text* t = _countdown.get())
        t->text = seconds > 0 ? "Ad ends in " + std::to_string(seconds) : "";
    // Also hides the button again if the time goes back above zero.
    if (engine::Node* c = _close.get()) c->SetActive(seconds == 0);
}

}  // namespace platform
