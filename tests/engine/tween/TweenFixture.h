#pragma once
// Engine on the virtual clock with the tween service reset before and after each test.

#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "support/EngineFixture.h"

namespace tweentest {

// The smallest concrete graphic: colour only.
class Swatch : public engine::Graphic {
    TORQLY_COMPONENT(Swatch)
public:
    void Draw(engine::RenderContext&) const override {}
};

class TweenFixture : public testsupport::EngineFixture {
protected:
    TweenFixture() { engine::Tweens::Reset(); }
    ~TweenFixture() override { engine::Tweens::Reset(); }

    // Runs 1/60 s frames until pred holds (at most `limit`); returns the frames run.
    template <class Pred>
    int FramesUntil(Pred pred, int limit = 600) {
        int frames = 0;
        while (!pred() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    std::vector<std::string> events;
    auto Note(std::string what) {
        return [this, what] { events.push_back(what); };
    }
};

}  // namespace tweentest
