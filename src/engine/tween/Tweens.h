#pragma once
// The tween factories. Every factory returns a new playing tween owned by the TweenManager;
// chain setters on it in the same frame (Tweens::DOScale(node, 0, 0.3f)->OnComplete(f)).
//
//   Tweens::Value(0, 1, 0.35f, [](int v) { ... });              // integer steps
//   Tweens::To<float>([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1);
//   Tweens::DOAnchorPos(node, {0, 45}, 0.25f)->SetEase(Ease::Linear);
//   auto* s = Tweens::NewSequence()->Append(a)->AppendCallback(f)->Append(b)->SetTarget(node);
//
// Node tweens target their node and graphic tweens their graphic (SetTarget overrides it); they
// die, without completing, when that object or the one they write to is destroyed. Null nodes or
// graphics are programming errors (std::invalid_argument). Negative durations count as 0.

#include <cstdint>
#include <functional>
#include <type_traits>

#include "core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweener.h"

namespace engine {

class Graphic;
class Node;

class Tweens {
public:
    // The ease of new tweeners that are given none (shakes and sequences default to Linear).
    static inline Ease defaultEase = Ease::OutQuad;

    // --- values behind a getter and setter: T is float, int, Vector2 or Color (from `endValue`) ---
    template <class T>
    static Tweener* To(std::type_identity_t<std::function<T()>> getter,
                       std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration);
    // From `from` to `to`, handing each step's value to onStep.
    template <class T>
    static Tweener* Value(T from, T to, float duration, std::type_identity_t<std::function<void(T)>> onStep);

    // --- node tweens (canvas units, degrees) ---
    static Tweener* DOMove(Node* node, Vector2 worldPosition, float duration, bool snapping = false);
    static Tweener* DOMoveX(Node* node, float worldX, float duration);
    static Tweener* DOMoveY(Node* node, float worldY, float duration);
    static Tweener* DOLocalMove(Node* node, Vector2 localPosition, float duration);
    static Tweener* DOLocalMoveX(Node* node, float localX, float duration);
    static Tweener* DOLocalMoveY(Node* node, float localY, float duration);
    static Tweener* DOAnchorPos(Node* node, Vector2 anchoredPosition, float duration, bool snapping = false);
    static Tweener* DOAnchorPosX(Node* node, float x, float duration);
    static Tweener* DOAnchorPosY(Node* node, float y, float duration);
    static Tweener* DOScale(Node* node, float uniformScale, float duration);
    static Tweener* DOScale(Node* node, Vector2 scale, float duration);
    static Tweener* DOScaleX(Node* node, float x, float duration);
    static Tweener* DOScaleY(Node* node, float y, float duration);
    static Tweener* DOSizeDelta(Node* node, Vector2 sizeDelta, float duration);
    static Tweener* DORotate(Node* node, float worldDegrees, float duration);
    static Tweener* DOLocalRotate(Node* node, float localDegrees, float duration);
    // Shakes the node's position around where it is when the shake starts and ends exactly there.
    // strength: largest offset (canvas units, per axis for the vector form); vibrato: direction
    // changes per second; randomness: 0..180 degrees of spread between successive directions;
    // fadeOut: the offsets shrink to nothing over the duration. Random draws come from
    // SetRandomSeed's generator, so a seeded run repeats exactly.
    static Tweener* DOShakePosition(Node* node, float duration, float strength = 1, int vibrato = 10,
                                    float randomness = 90, bool snapping = false, bool fadeOut = true);
    static Tweener* DOShakePosition(Node* node, float duration, Vector2 strength, int vibrato = 10,
                                    float randomness = 90, bool snapping = false, bool fadeOut = true);

    // --- graphic tweens (engine::Graphic::color) ---
    static Tweener* DOColor(Graphic* graphic, Color color, float duration);
    static Tweener* DOFade(Graphic* graphic, float alpha, float duration);

    // --- sequences ---
    static Sequence* NewSequence();

    // --- control (see TweenManager) ---
    static int KillAll(const Object* target, bool complete = false) {
        return TweenManager::Instance().KillAll(target, complete);
    }
    static int KillAll() { return TweenManager::Instance().KillAll(); }
    static bool IsTweening(const Object* target) { return TweenManager::Instance().IsTweening(target); }

    // Seeds the generator behind shakes.
    static void SetRandomSeed(std::uint32_t seed);
    // For tests: drops all tweens, restores defaultEase and the random seed (0).
    static void Reset();

    // A float in [0, 1) from the shake generator.
    static float Random01();

private:
    static Tweener* NewTweener(Tweener::Property property, int dims, float duration);
    static Tweener* NodeTween(const char* what, Node* node, Tweener::Property property, int dims, Vector2 to,
                              std::uint8_t axes, float duration);
    static Tweener* GraphicTween(const char* what, Graphic* graphic, Tweener::Property property, int dims,
                                 Color to, float duration);
    static Tweener* MakeFloat(std::function<float()> get, std::function<void(float)> set, const double* from,
                              float to, float duration);
    static Tweener* MakeInt(std::function<int()> get, std::function<void(int)> set, const int* from, int to,
                            float duration);
    static Tweener* MakeVector(std::function<Vector2()> get, std::function<void(Vector2)> set,
                               const Vector2* from, Vector2 to, float duration);
    static Tweener* MakeColor(std::function<Color()> get, std::function<void(Color)> set, const Color* from,
                              Color to, float duration);
};

template <class T>
Tweener* Tweens::To(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vector2> ||
                      std::is_same_v<T, Color>,
                  "Tweens::To tweens float, int, Vector2 or Color (write 1.0f, not 1.0)");
    if constexpr (std::is_same_v<T, float>)
        return MakeFloat(std::move(getter), std::move(setter), nullptr, endValue, duration);
    else if constexpr (std::is_same_v<T, int>)
        return MakeInt(std::move(getter), std::move(setter), nullptr, endValue, duration);
    else if constexpr (std::is_same_v<T, Vector2>)
        return MakeVector(std::move(getter), std::move(setter), nullptr, endValue, duration);
    else
        return MakeColor(std::move(getter), std::move(setter), nullptr, endValue, duration);
}

template <class T>
Tweener* Tweens::Value(T from, T to, float duration, std::type_identity_t<std::function<void(T)>> onStep) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vector2> ||
                      std::is_same_v<T, Color>,
                  "Tweens::Value tweens float, int, Vector2 or Color (write 1.0f, not 1.0)");
    if constexpr (std::is_same_v<T, float>) {
        double f = from;
        return MakeFloat(nullptr, std::move(onStep), &f, to, duration);
    } else if constexpr (std::is_same_v<T, int>) {
        return MakeInt(nullptr, std::move(onStep), &from, to, duration);
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return MakeVector(nullptr, std::move(onStep), &from, to, duration);
    } else {
        return MakeColor(nullptr, std::move(onStep), &from, to, duration);
    }
}

}  // namespace engine
