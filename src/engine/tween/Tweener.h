#pragma once
// A tween of one value: a float, an integer, a vector or a colour behind a getter and setter, or a
// property of a node (positions, scale, size, rotation) or of a graphic (colour, alpha), or a
// position shake. Made by the Tweens factories; owned by the TweenManager.

#include <functional>
#include <vector>

#include "core/Math.h"
#include "engine/Object.h"
#include "engine/tween/Tween.h"

namespace engine {

class Graphic;
class Node;

class Tweener final : public TweenBuilder<Tweener> {
public:
    // What the tweener writes to.
    enum class Property : std::uint8_t {
        Float,  // getter/setter or step callback
        Int,    // rounded to the nearest integer
        Vector2,
        Color,
        WorldPosition,  // node position()/SetPosition
        LocalPosition,  // node localPosition()/SetLocalPosition
        AnchoredPosition,
        Scale,  // node localScale
        SizeDelta,
        Rotation,       // node world rotation, degrees
        LocalRotation,  // node localRotation, degrees
        GraphicColor,
        GraphicAlpha,
        Shake,  // node anchored position plus a decaying random offset
    };

    Tweener();

    // The end value is an offset from the start value read when the tween starts.
    Tweener* SetRelative(bool relative = true);
    // Rounds written values to whole units (positions, sizes, floats).
    Tweener* SetSnapping(bool snapping = true);

    Property property() const { return _value.property; }

protected:
    void Startup() override;
    void Render(double loopTime, int loop, bool callbacks) override;
    bool IsTargetAlive() const override;
    void Recycle() override;

private:
    friend class TweenManager;
    friend class Tweens;

    void Apply(const double* v);
    void Read(double* v) const;

    // The tweener's own state, reset by assignment when it returns to the pool (see Tween::State).
    struct State {
        Property property = Property::Float;
        int dims = 1;             // components in use: 1 (float, int, angle, alpha), 2 (vectors), 4 (colour)
        std::uint8_t axes = 0xF;  // bit i: component i is tweened; the others are left as they are
        bool relative = false;
        bool snapping = false;
        bool hasFrom = false;  // start value given (value tweens) instead of read at start
        double from[4] = {};
        double to[4] = {};
        double start[4] = {};
        double end[4] = {};

        Ref<Node> node;
        Ref<Graphic> graphic;
        bool writesObject = false;  // writes to node or graphic
        std::function<float()> getFloat;
        std::function<void(float)> setFloat;
        std::function<int()> getInt;
        std::function<void(int)> setInt;
        std::function<engine::Vector2()> getVector;
        std::function<void(engine::Vector2)> setVector;
        std::function<engine::Color()> getColor;
        std::function<void(engine::Color)> setColor;

        // Shake: the strength per axis, segments per second, angle spread (degrees) and fade-out.
        engine::Vector2 shakeStrength{};
        int vibrato = 10;
        float randomness = 90;
        bool fadeOut = true;
    };
    State _value;
    // Kept apart from State so its capacity is reused with the tweener.
    std::vector<engine::Vector2> _shakePoints;  // offsets at segment ends; the last is zero
};

}  // namespace engine
