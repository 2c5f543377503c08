#include "framework/audio/AudioSourceCell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "framework/audio/AudioFixture.h"
#include "framework/audio/AudioManager.h"
#include "framework/loop/Timer.h"
#include "framework/pool/NodePoolRoot.h"

using engine::AudioSource;
using engine::Node;
using quorin::AudioManager;
using quorin::AudioPlayType;
using quorin::AudioSourceCell;

namespace {

class AudioSourceCellTest : public frameworktest::AudioFixture {
protected:
    // Each test starts after the listener look-up, so that its waits measure only the player's own
    // timing.
    AudioSourceCellTest() { InitAndSettle(); }
};

// Without a duration the return is due after loop + 1 clip lengths: 2 x 0.2 = 0.4 s for one play
// and 4 x 0.2 = 0.8 s for three. A duration replaces that sum, and a delay is added in front, as
// in 0.5 + 0.4 = 0.9 s.
TEST_F(AudioSourceCellTest, StopTimerReturnsThePlayerWhenItsSoundIsOver) {
    struct Case {
        const char* label;
        const char* sound;  // click 0.2 s, screw 0.3 s
        int loop;
        float duration, delay;
        double returnsAt;  // seconds after Play
        bool sourceLoops;
    } cases[] = {
        {"default: two clip lengths", "click", 1, 0, 0, 0.4, false},
        {"duration 1 s on 0.3 s: four plays", "screw", 1, 1, 0, 1.0, true},
        {"three plays: four lengths", "click", 3, 0, 0, 0.8, true},
        {"delay 0.5 s, then two lengths", "click", 1, 0, 0.5f, 0.9, false},
    };
    for (const Case& c : cases) {
        AudioSourceCell* cell = AudioManager::PopAudioCell(c.sound)->SetLoop(c.loop)->SetDuration(c.duration);
        cell->SetDelay(c.delay);
        cell->Play();
        AudioSource* s = cell->audioSource.get();
        EXPECT_EQ(s->loop, c.sourceLoops) << c.label;
        EXPECT_EQ(s->isDelayed(), c.delay > 0) << c.label;
        EXPECT_TRUE(AudioManager::IsSounding(cell)) << c.label;
        Advance(c.returnsAt - 0.05);
        EXPECT_FALSE(cell->isRecycled) << c.label;
        // A source that plays once has already fallen silent here. The click ends at 0.2 s while
        // its player stays out until 0.4 s, so only looping sources can be expected to play.
        if (c.sourceLoops) {
            EXPECT_TRUE(s->isPlaying()) << c.label;
        }
        Advance(0.1);
        EXPECT_TRUE(cell->isRecycled) << c.label;
        EXPECT_FALSE(AudioManager::IsSounding(cell)) << c.label;
        EXPECT_FALSE(s->isPlaying()) << c.label;
        Advance(0.1);
    }
}

TEST_F(AudioSourceCellTest, LoopingForEverHasNoStopTimerAndLeavesOnlyThroughStop) {
    for (int loop : {0, -1}) {
        // The duration of 0.5 s has no effect when the loop count is 0 or -1, as the 10 s wait
        // shows.
        AudioSourceCell* cell = AudioManager::PopAudioCell("click")->SetLoop(loop)->SetDuration(0.5f);
        cell->Play();
        EXPECT_EQ(quorin::Timer::GetTimer(cell->stopTimerKey()), nullptr) << loop;
        Advance(10);
        EXPECT_FALSE(cell->isRecycled) << loop;
        EXPECT_TRUE(cell->audioSource->isPlaying()) << loop;
        cell->Stop();
        EXPECT_TRUE(cell->isRecycled) << loop;
        EXPECT_FALSE(AudioManager::IsSounding(cell)) << loop;
    }
}

TEST_F(AudioSourceCellTest, APlayerDestroyedWhileSoundingTakesItsStopTimerWithIt) {
    AudioSourceCell* cell = AudioManager::PopAudioCell("click");  // stop timer at +0.4 s
    cell->Play();
    const std::string key = cell->stopTimerKey();
    Advance(0.1);
    Node::Destroy(cell->node());
    Advance(0.1);  // the player is gone now
    EXPECT_EQ(quorin::Timer::GetTimer(key), nullptr);
    Advance(0.5);  // past the stop time: nothing is left to touch the player
}

TEST_F(AudioSourceCellTest, APlayerReturnedEarlyIsNotStoppedByItsOldTimerInItsNextUse) {
    AudioSourceCell* first = AudioManager::PopAudioCell("click");  // stop timer at +0.4 s
    first->Play();
    Advance(0.1);
    first->Stop();
    EXPECT_EQ(quorin::Timer::GetTimer(first->stopTimerKey()), nullptr);
    Advance(0.1);

    // Take players until the same one comes back, and give it a long sound.
    std::vector<AudioSourceCell*> taken;
    AudioSourceCell* reused = nullptr;
    // The order in which the pool hands out players is not assumed, so up to four are taken until
    // the first one turns up.
    for (int i = 0; i < 4 && !reused; ++i) {
        AudioSourceCell* cell = AudioManager::PopAudioCell("win");
        if (cell == first) {
            reused = cell;
        } else {
            taken.push_back(cell);
        }
    }
    ASSERT_EQ(reused, first);
    reused->Play();  // returns at +2 s of its own
    // 0.7 s have passed since the first use began, so its timer would have fired by now had it
    // survived.
    Advance(0.5);    // past the first use's +0.4 s
    EXPECT_FALSE(reused->isRecycled);
    EXPECT_TRUE(reused->audioSource->isPlaying());
    Advance(1.6);
    EXPECT_TRUE(reused->isRecycled);
}

TEST_F(AudioSourceCellTest, ReturnResetsThePlayerToItsDefaults) {
    AudioSourceCell* cell = AudioManager::PopAudioCell("bgm")
                                ->SetLoop(3)
                                ->SetDuration(2)
                                ->SetDelay(0.2f)
                                ->SetInterval(1)
                                ->SetVol(0.3f)
                                ->SetAudioPlayType(AudioPlayType::Single);
    AudioSource* s = cell->audioSource.get();
    // Already off before Play, although the default is on.
    EXPECT_FALSE(s->playOnAwake);
    EXPECT_FLOAT_EQ(s->volume, 0.3f);
    int callbacks = 0;
    cell->OnRecycle([&] { ++callbacks; });
    cell->Play();
    // Past the 0.2 s delay, so Stop interrupts a sound that has really begun.
    Advance(0.5);
    cell->Stop();

    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(cell->isPlay());
    EXPECT_EQ(cell->loop(), 1);
    EXPECT_FLOAT_EQ(cell->duration(), 0);
    EXPECT_FLOAT_EQ(cell->delay(), 0);
    EXPECT_FLOAT_EQ(cell->interval(), 0);
    EXPECT_FALSE(cell->isBGM());
    EXPECT_EQ(cell->audioPlayType(), AudioPlayType::Normal);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->playOnAwake);
    EXPECT_FALSE(s->loop);
    EXPECT_FLOAT_EQ(s->volume, 1);
    EXPECT_FALSE(s->clip);
    EXPECT_FALSE(cell->node()->activeSelf());
    // While in use the player hangs under the audio root. On return it moves to the pool's root
    // and is switched off.
    EXPECT_EQ(cell->node()->parent(), quorin::NodePoolRoot::existing()->node());
    EXPECT_FALSE(AudioManager::SingleOf("Audio/bgm"));
}

TEST_F(AudioSourceCellTest, PlayOnAReturnedPlayerIsRefusedWithAnErrorLine) {
    AudioSourceCell* cell = AudioManager::PopAudioCell("click");
    cell->Stop();
    log.Clear();
    cell->Play();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    // The message still names the clip, although the return has already reset the player's other
    // settings.
    EXPECT_TRUE(log.Contains("Audio/click"));
    EXPECT_FALSE(AudioManager::IsSounding(cell));
    EXPECT_FALSE(cell->audioSource->isPlaying());
}

TEST_F(AudioSourceCellTest, APlayerWhoseSourceIsGoneDestroysItselfAndFreesItsClip) {
    AudioSourceCell* music =
        AudioManager::PopAudioCell("bgm")->SetLoop(-1)->SetAudioPlayType(AudioPlayType::Single);
    music->Play();
    engine::Ref<AudioSourceCell> ref = music;
    // Destroys only the source component and not the player's node, so the player itself has to
    // notice the loss. From here on the test looks at it through the Ref, which turns false once
    // the object is gone.
    Node::Destroy(music->audioSource.get());
    Frame();
    AudioManager::SetMuteMusic(true);
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(AudioManager::sounding().empty());
    EXPECT_FALSE(AudioManager::SingleOf("Audio/bgm"));

    AudioSourceCell* next =
        AudioManager::PopAudioCell("bgm")->SetLoop(-1)->SetAudioPlayType(AudioPlayType::Single);
    next->Play();
    EXPECT_FALSE(next->isRecycled);
    // The mute switch set above is still on, and it applies to a player started later.
    EXPECT_TRUE(next->audioSource->mute);
}

TEST_F(AudioSourceCellTest, PauseHoldsTheSoundAndResumeContinuesIt) {
    // Looping for ever means no stop timer, so none can return the player during the pause.
    AudioSourceCell* cell = AudioManager::PopAudioCell("win")->SetLoop(-1);
    cell->Play();
    Advance(0.3);
    cell->Pause();
    Advance(0.5);
    EXPECT_FALSE(cell->audioSource->isPlaying());
    // The position stays at 0.3 s through the 0.5 s pause, and 0.2 s after Resume it reads 0.5 s.
    EXPECT_NEAR(cell->audioSource->time(), 0.3, 0.02);
    cell->Resume();
    Advance(0.2);
    EXPECT_TRUE(cell->audioSource->isPlaying());
    EXPECT_NEAR(cell->audioSource->time(), 0.5, 0.02);
}

}  // namespace
