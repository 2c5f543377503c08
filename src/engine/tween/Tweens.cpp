/*
 * Builds tweens by filling in a pooled Tweener and handing it back for further setters; no getter
 * is called and no target is written here. The tweener factories go through a helper for their
 * kind (node, graphic or value) and then NewTweener, which takes a tweener from the TweenManager
 * and sets what all kinds share. End values go into an array of doubles whatever the type, and
 * node tweens add a bit mask that picks the axes. The random generator behind shakes also lives
 * here, one stream shared by all draws.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/Node.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// Built on first use, so it does not depend on the initialisation order of other statics. The
// fixed seed 0 makes a run that never calls SetRandomSeed repeat too.
std::mt19937& Generator() {
    static std::mt19937 generator(0);
    return generator;
}

// NaN, infinity and anything not above zero become 0: -2 and NaN both give 0, while 0.3 passes
// through. Infinity needs the isfinite test because it would pass the comparison.
float CleanDuration(float duration) {
    return std::isfinite(duration) && duration > 0 ? duration : 0.0f;
}

}  // namespace

// property and dims must agree, since dims says how many slots of from and to are in use: 2 for a
// position, 1 for an angle.
Tweener* Tweens::NewTweener(Tweener::Property property, int dims, float duration) {
    Tweener* t = TweenManager::Instance().NewTweener();
    t->_value.property = property;
    t->_value.dims = dims;
    t->_state.duration = CleanDuration(duration);
    // Taken at creation, so changing defaultEase later affects only tweeners made after that.
    t->_state.ease = defaultEase;
    return t;
}

Tweener* Tweens::NodeTween(const char* what, Node* node, Tweener::Property property, int dims, Vector2 to,
                           std::uint8_t axes, float duration) {
    // Checked before NewTweener, so a failed call leaves no half-filled tweener with the manager.
    if (!node) throw std::invalid_argument(std::string("Tweens::") + what + ": the node is null");
    Tweener* t = NewTweener(property, dims, duration);
    // Held apart from the target set below: a later SetTarget can name another object, and this
    // one stays the node written to.
    t->_value.node = Ref<Node>(node);
    t->_value.writesObject = true;
    t->_value.to[0] = to.x;
    t->_value.to[1] = to.y;
    t->_value.axes = axes;
    t->SetTarget(node);
    return t;
}

Tweener* Tweens::GraphicTween(const char* what, Graphic* graphic, Tweener::Property property, int dims,
                              Color to, float duration) {
    if (!graphic) throw std::invalid_argument(std::string("Tweens::") + what + ": the graphic is null");
    Tweener* t = NewTweener(property, dims, duration);
    t->_value.graphic = Ref<Graphic>(graphic);
    t->_value.writesObject = true;
    // All four slots are filled whatever dims is. DOFade uses a single component and so passes its
    // alpha in the r position: a fade to 0.5 lands in to[0].
    t->_value.to[0] = to.r;
    t->_value.to[1] = to.g;
    t->_value.to[2] = to.b;
    t->_value.to[3] = to.a;
    t->SetTarget(graphic);
    return t;
}

// A null from marks a To tween: hasFrom stays false and the start is read when the tween starts.
// Value gives a from and an empty getter instead. The number is copied, so the pointer only has to
// be valid during the call, as with Value's local variable.
Tweener* Tweens::MakeFloat(std::function<float()> get, std::function<void(float)> set, const double* from,
                           float to, float duration) {
    Tweener* t = NewTweener(Tweener::Property::Float, 1, duration);
    t->_value.getFloat = std::move(get);
    t->_value.setFloat = std::move(set);
    if (from) {
        t->_value.hasFrom = true;
        t->_value.from[0] = *from;
    }
    t->_value.to[0] = to;
    return t;
}

Tweener* Tweens::MakeInt(std::function<int()> get, std::function<void(int)> set, const int* from, int to,
                         float duration) {
    Tweener* t = NewTweener(Tweener::Property::Int, 1, duration);
    t->_value.getInt = std::move(get);
    t->_value.setInt = std::move(set);
    if (from) {
        t->_value.hasFrom = true;
        // A double holds a 32-bit int exactly, so a value such as 16777217, which a float would
        // round, keeps its last unit.
        t->_value.from[0] = *from;
    }
    t->_value.to[0] = to;
    return t;
}

Tweener* Tweens::MakeVector(std::function<Vector2()> get, std::function<void(Vector2)> set,
                            const Vector2* from, Vector2 to, float duration) {
    Tweener* t = NewTweener(Tweener::Property::Vector2, 2, duration);
    t->_value.getVector = std::move(get);
    t->_value.setVector = std::move(set);
    if (from) {
        t->_value.hasFrom = true;
        t->_value.from[0] = from->x;
        t->_value.from[1] = from->y;
    }
    t->_value.to[0] = to.x;
    t->_value.to[1] = to.y;
    return t;
}

Tweener* Tweens::MakeColor(std::function<Color()> get, std::function<void(Color)> set, const Color* from,
                           Color to, float duration) {
    Tweener* t = NewTweener(Tweener::Property::Color, 4, duration);
    t->_value.getColor = std::move(get);
    t->_value.setColor = std::move(set);
    if (from) {
        t->_value.hasFrom = true;
        // Same r, g, b, a order as the end value below, so that from and to pair up by index.
        t->_value.from[0] = from->r;
        t->_value.from[1] = from->g;
        t->_value.from[2] = from->b;
        t->_value.from[3] = from->a;
    }
    t->_value.to[0] = to.r;
    t->_value.to[1] = to.g;
    t->_value.to[2] = to.b;
    t->_value.to[3] = to.a;
    return t;
}

using P = Tweener::Property;

Tweener* Tweens::DOMove(Node* node, Vector2 worldPosition, float duration, bool snapping) {
    return NodeTween("DOMove", node, P::WorldPosition, 2, worldPosition, 0x3, duration)
        ->SetSnapping(snapping);
}
// Two components but mask 0x1, so only x is tweened and y is left as it is; the 0 in the end value
// is a filler. The Y forms mirror this with 0x2, and 0x3 selects both axes.
Tweener* Tweens::DOMoveX(Node* node, float worldX, float duration) {
    return NodeTween("DOMoveX", node, P::WorldPosition, 2, {worldX, 0}, 0x1, duration);
}
Tweener* Tweens::DOMoveY(Node* node, float worldY, float duration) {
    return NodeTween("DOMoveY", node, P::WorldPosition, 2, {0, worldY}, 0x2, duration);
}
Tweener* Tweens::DOLocalMove(Node* node, Vector2 localPosition, float duration) {
    return NodeTween("DOLocalMove", node, P::LocalPosition, 2, localPosition, 0x3, duration);
}
Tweener* Tweens::DOLocalMoveX(Node* node, float localX, float duration) {
    return NodeTween("DOLocalMoveX", node, P::LocalPosition, 2, {localX, 0}, 0x1, duration);
}
Tweener* Tweens::DOLocalMoveY(Node* node, float localY, float duration) {
    return NodeTween("DOLocalMoveY", node, P::LocalPosition, 2, {0, localY}, 0x2, duration);
}
Tweener* Tweens::DOAnchorPos(Node* node, Vector2 anchoredPosition, float duration, bool snapping) {
    return NodeTween("DOAnchorPos", node, P::AnchoredPosition, 2, anchoredPosition, 0x3, duration)
        ->SetSnapping(snapping);
}
Tweener* Tweens::DOAnchorPosX(Node* node, float x, float duration) {
    return NodeTween("DOAnchorPosX", node, P::AnchoredPosition, 2, {x, 0}, 0x1, duration);
}
Tweener* Tweens::DOAnchorPosY(Node* node, float y, float duration) {
    return NodeTween("DOAnchorPosY", node, P::AnchoredPosition, 2, {0, y}, 0x2, duration);
}
Tweener* Tweens::DOScale(Node* node, float uniformScale, float duration) {
    return NodeTween("DOScale", node, P::Scale, 2, {uniformScale, uniformScale}, 0x3, duration);
}
Tweener* Tweens::DOScale(Node* node, Vector2 scale, float duration) {
    return NodeTween("DOScale", node, P::Scale, 2, scale, 0x3, duration);
}
Tweener* Tweens::DOScaleX(Node* node, float x, float duration) {
    return NodeTween("DOScaleX", node, P::Scale, 2, {x, 0}, 0x1, duration);
}
Tweener* Tweens::DOScaleY(Node* node, float y, float duration) {
    return NodeTween("DOScaleY", node, P::Scale, 2, {0, y}, 0x2, duration);
}
Tweener* Tweens::DOSizeDelta(Node* node, Vector2 sizeDelta, float duration) {
    return NodeTween("DOSizeDelta", node, P::SizeDelta, 2, sizeDelta, 0x3, duration);
}
// A rotation is one angle in slot 0, hence dims 1; the second number of the vector is not used.
Tweener* Tweens::DORotate(Node* node, float worldDegrees, float duration) {
    return NodeTween("DORotate", node, P::Rotation, 1, {worldDegrees, 0}, 0x1, duration);
}
Tweener* Tweens::DOLocalRotate(Node* node, float localDegrees, float duration) {
    return NodeTween("DOLocalRotate", node, P::LocalRotation, 1, {localDegrees, 0}, 0x1, duration);
}

Tweener* Tweens::DOShakePosition(Node* node, float duration, float strength, int vibrato, float randomness,
                                 bool snapping, bool fadeOut) {
    return DOShakePosition(node, duration, Vector2{strength, strength}, vibrato, randomness, snapping,
                           fadeOut);
}

Tweener* Tweens::DOShakePosition(Node* node, float duration, Vector2 strength, int vibrato, float randomness,
                                 bool snapping, bool fadeOut) {
    // There is no end value to give: the motion comes from shakeStrength and the random offsets,
    // so to stays zero.
    Tweener* t = NodeTween("DOShakePosition", node, P::Shake, 2, {}, 0x3, duration);
    t->_state.ease = Ease::Linear;  // the segments already shape the motion
    t->_value.shakeStrength = strength;
    // 0 or a negative count becomes 1, so there is at least one segment per second.
    t->_value.vibrato = std::max(1, vibrato);
    // Non-finite input is replaced before the clamp, because clamp would hand NaN straight
    // through. NaN and infinity give 90, 200 gives 180 and -10 gives 0.
    t->_value.randomness = std::clamp(std::isfinite(randomness) ? randomness : 90.0f, 0.0f, 180.0f);
    t->_value.snapping = snapping;
    t->_value.fadeOut = fadeOut;
    return t;
}

Tweener* Tweens::DOColor(Graphic* graphic, Color color, float duration) {
    return GraphicTween("DOColor", graphic, P::GraphicColor, 4, color, duration);
}

Tweener* Tweens::DOFade(Graphic* graphic, float alpha, float duration) {
    return GraphicTween("DOFade", graphic, P::GraphicAlpha, 1, {alpha, 0, 0, 0}, duration);
}

Sequence* Tweens::NewSequence() {
    return TweenManager::Instance().NewSequence();
}

// Restarts the stream for every later draw; offsets already drawn are not changed.
void Tweens::SetRandomSeed(std::uint32_t seed) {
    Generator().seed(seed);
}

float Tweens::Random01() {
    // 24 random bits: the same stream on every standard library.
    return static_cast<float>(Generator()() >> 8) * (1.0f / 16777216.0f);
}

// Seed 0 is also what the generator starts with, so draws after a reset match those of a fresh
// process.
void Tweens::Reset() {
    TweenManager::Instance().Reset();
    defaultEase = Ease::OutQuad;
    SetRandomSeed(0);
}

}  // namespace engine
