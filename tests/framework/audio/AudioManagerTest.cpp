/*
 * Drives the static AudioManager through whole player lifetimes on simulated time: Init prepares
 * players, PopAudioCell hands one out with its clip, Play registers it as sounding, and Stop or
 * its timer returns it to the pool. Single registration, last start times, mute switches and the
 * clip cache are shared by all players and keyed by paths such as "Audio/click", so the tests look
 * at what one player does to the next. A second fixture runs the manager on the shipped resources
 * instead of generated clips.
 */
#include "framework/audio/AudioManager.h"

#include <gtest/gtest.h>

#include "engine/Resources.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "framework/audio/AudioFixture.h"
#include "framework/loop/StepTask.h"
#include "framework/pool/NodePool.h"

using engine::AudioSource;
using engine::Node;
using quorin::AudioManager;
using quorin::AudioPlayType;
using quorin::AudioSourceCell;

namespace {

// The generated clips last 0.2 s (click), 0.25 s (popup), 0.3 s (screw) and 1 s (bgm, win). A
// player with default settings returns after two clip lengths, and the waits in the tests are
// chosen from that.
class AudioManagerTest : public frameworktest::AudioFixture {};

// Returns a music player that loops for ever but has not been started. The caller has to call
// Play, and only Stop, or a SingleRestart in the case of a Single, ends it.
AudioSourceCell* Music(AudioPlayType type = AudioPlayType::Single) {
    return AudioManager::PopAudioCell("bgm")->SetLoop(-1)->SetAudioPlayType(type);
}

TEST_F(AudioManagerTest, PopAudioCellHandsOutAConfiguredActivePlayerThatWaitsForPlay) {
    AudioManager::Init();
    ASSERT_NE(AudioManager::audioCellRoot(), nullptr);
    EXPECT_TRUE(AudioManager::audioCellRoot()->dontDestroyOnLoad);
    EXPECT_EQ(AudioManager::audioCellRoot()->name, "AudioCellRoot");
    // Init builds two players ahead of time. The fixture's factory counts each instantiation by
    // template path.
    EXPECT_EQ(instantiated["Audio/AudioSourceCell"], 2);

    AudioSourceCell* bgm = AudioManager::PopAudioCell("bgm");
    EXPECT_EQ(bgm->clipName(), "Audio/bgm");
    EXPECT_TRUE(bgm->isBGM());
    EXPECT_EQ(bgm->node()->parent(), AudioManager::audioCellRoot());
    EXPECT_TRUE(bgm->node()->activeInHierarchy());
    ASSERT_NE(bgm->clip(), nullptr);
    EXPECT_DOUBLE_EQ(bgm->clip()->length(), 1.0);
    AudioSource* s = bgm->audioSource.get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip.get(), bgm->clip());
    EXPECT_EQ(bgm->loop(), 1);
    EXPECT_EQ(bgm->audioPlayType(), AudioPlayType::Normal);
    EXPECT_FLOAT_EQ(bgm->interval(), 0);
    EXPECT_FLOAT_EQ(s->volume, 1);
    EXPECT_FALSE(s->loop);
    EXPECT_TRUE(s->playOnAwake);
    // Handing out does not start the sound; only Play does.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(AudioManager::IsSounding(bgm));

    EXPECT_FALSE(AudioManager::PopAudioCell("click")->isBGM());
}

// The match is case sensitive and looks anywhere in the path. One player is renamed through all
// the cases, so a music flag left over from an earlier name would show up as soon as the non-music
// names begin.
TEST_F(AudioManagerTest, MusicIsTheExactSubstringBgmOrBGM) {
    AudioManager::Init();
    struct Case {
        const char* name;
        bool music;
    } cases[] = {{"Audio/bgm", true},  {"Audio/BGM_menu", true}, {"Audio/level_bgm2", true},
                 {"Audio/Bgm", false}, {"Audio/bGm", false},     {"Audio/click", false}};
    AudioSourceCell* cell = AudioManager::PopAudioCell("click");
    for (const Case& c : cases) {
        cell->SetClipName(c.name);
        EXPECT_EQ(cell->isBGM(), c.music) << c.name;
    }
}

TEST_F(AudioManagerTest, SteadyPlayOfCachedSoundsReusesTheTwoPreparedPlayers) {
    InitAndSettle();
    for (int i = 0; i < 10; ++i) {
        AudioManager::PopAudioCell(i % 2 ? "click" : "popup")->Play();
        // The longer of the two sounds, popup, returns after 2 x 0.25 = 0.5 s, so the player is
        // back in the pool before the next one is taken.
        Advance(0.6);
    }
    AudioManager::PopAudioCell("click")->Play();
    AudioManager::PopAudioCell("screw")->Play();
    // Both prepared players are now out at once. The screw needs 2 x 0.3 = 0.6 s, so both are back
    // after 0.7 s and the count can still be 2.
    Advance(0.7);
    EXPECT_EQ(instantiated["Audio/AudioSourceCell"], 2);
    EXPECT_TRUE(AudioManager::sounding().empty());
}

TEST_F(AudioManagerTest, SingleRefusesWhileItsClipSoundsAndFreesTheClipOnReturn) {
    InitAndSettle();
    AudioSourceCell* music = Music();
    music->Play();
    Advance(0.5);
    ASSERT_TRUE(music->audioSource->isPlaying());
    ASSERT_EQ(AudioManager::SingleOf("Audio/bgm"), music->id());

    AudioSourceCell* again = Music();
    again->Play();
    // A refused Play does not leave the player with the caller: it goes straight back to the pool,
    // so the pointer must not be used as a live player afterwards.
    EXPECT_TRUE(again->isRecycled);
    EXPECT_FALSE(AudioManager::IsSounding(again));
    // The sounding one is untouched: not restarted, still registered.
    EXPECT_TRUE(music->audioSource->isPlaying());
    EXPECT_NEAR(music->audioSource->time(), 0.5, 0.02);
    EXPECT_EQ(AudioManager::SingleOf("Audio/bgm"), music->id());
    // Long past the clip's 1 s, so the refused player's return has not ended or unregistered the
    // looping one.
    Advance(3);
    EXPECT_TRUE(AudioManager::IsSounding(music));

    music->Stop();
    // The registration goes with the return, which is what lets the next Single start.
    EXPECT_FALSE(AudioManager::SingleOf("Audio/bgm"));
    AudioSourceCell* next = Music();
    next->Play();
    EXPECT_FALSE(next->isRecycled);
    EXPECT_EQ(AudioManager::SingleOf("Audio/bgm"), next->id());
}

TEST_F(AudioManagerTest, SingleRestartStopsTheSingleAndOverlapsOtherRestarts) {
    InitAndSettle();
    AudioSourceCell* music = Music();
    music->Play();
    Advance(0.5);

    AudioSourceCell* restart = Music(AudioPlayType::SingleRestart);
    restart->Play();
    EXPECT_TRUE(music->isRecycled);
    // The restart has ended the registered Single but did not take its place, so the clip has no
    // registered player although it is sounding.
    EXPECT_FALSE(AudioManager::SingleOf("Audio/bgm"));
    EXPECT_TRUE(restart->audioSource->isPlaying());
    Advance(0.2);

    AudioSourceCell* second = Music(AudioPlayType::SingleRestart);
    second->Play();
    EXPECT_FALSE(restart->isRecycled);
    EXPECT_TRUE(restart->audioSource->isPlaying());
    EXPECT_TRUE(second->audioSource->isPlaying());
    // The stopped Single has already left the list, so the two are the overlapping restarts.
    EXPECT_EQ(AudioManager::sounding().size(), 2u);

    // A Single now plays beside them: restarts never register.
    AudioSourceCell* single = Music();
    single->Play();
    EXPECT_FALSE(single->isRecycled);
}

// The interval belongs to the player about to start and is measured from the clip's last start by
// whichever player. With an interval of 0.5 s, a start after 0.3 s is refused and one after 0.6 s
// goes ahead.
TEST_F(AudioManagerTest, IntervalRefusesAPlayTooSoonAfterTheClipsLastStart) {
    struct Case {
        double after;
        bool plays;
    } cases[] = {{0.3, false}, {0.6, true}};
    InitAndSettle();
    for (const Case& c : cases) {
        // Loops for ever so that it is still sounding in both cases. The outcome then depends on
        // the interval alone, not on whether the earlier sound has ended.
        AudioSourceCell* first = AudioManager::PopAudioCell("screw")->SetLoop(-1);
        first->Play();
        float started = *AudioManager::LastPlayTime("Audio/screw");
        Advance(c.after);
        AudioSourceCell* next = AudioManager::PopAudioCell("screw")->SetInterval(0.5f);
        next->Play();
        EXPECT_EQ(!next->isRecycled, c.plays) << c.after;
        EXPECT_EQ(AudioManager::IsSounding(next), c.plays) << c.after;
        // A refused play leaves the record of the last started one.
        if (!c.plays) {
            EXPECT_FLOAT_EQ(*AudioManager::LastPlayTime("Audio/screw"), started);
        }
        first->Stop();
        if (c.plays) next->Stop();
        Advance(1);
    }
}

TEST_F(AudioManagerTest, EachMuteSwitchSilencesItsKindAtOnceAndLaterPlayersToo) {
    struct Case {
        const char* label;
        // Both switches share one signature, so the same steps run for each and also prove that
        // the other kind stays audible.
        void (*set)(bool);
        bool musicMuted, soundMuted;
    } cases[] = {{"music", &AudioManager::SetMuteMusic, true, false},
                 {"sound", &AudioManager::SetMuteAudio, false, true}};
    InitAndSettle();
    for (const Case& c : cases) {
        AudioSourceCell* music = Music();
        music->Play();
        // A loop count of 0 also means for ever, which keeps the click alive until the explicit
        // Stop.
        AudioSourceCell* sound = AudioManager::PopAudioCell("click")->SetLoop(0);
        sound->Play();
        c.set(true);
        EXPECT_EQ(music->audioSource->mute, c.musicMuted) << c.label;
        EXPECT_EQ(sound->audioSource->mute, c.soundMuted) << c.label;
        EXPECT_EQ(music->audioSource->audibleVolume() == 0, c.musicMuted) << c.label;
        EXPECT_EQ(sound->audioSource->audibleVolume() == 0, c.soundMuted) << c.label;

        // Started while muted: muted from its first frame, before any refresh.
        AudioSourceCell* later = AudioManager::PopAudioCell("popup");
        later->Play();
        EXPECT_EQ(later->audioSource->mute, c.soundMuted) << c.label;

        c.set(false);
        EXPECT_FALSE(music->audioSource->mute) << c.label;
        EXPECT_FALSE(sound->audioSource->mute) << c.label;
        EXPECT_FALSE(later->audioSource->mute) << c.label;
        music->Stop();
        sound->Stop();
        // The popup was never stopped by hand. Its 0.5 s run out here, so the next case starts
        // with no player left over.
        Advance(1);
    }
}

TEST_F(AudioManagerTest, ListenerSwitchSilencesEverythingAndRestoresIt) {
    // InitAndSettle is not used, because the test needs the time before the listener look-up has
    // happened.
    AudioManager::Init();
    EXPECT_EQ(AudioManager::listener(), nullptr);
    // Asked before the listener is known: applied when it is found.
    AudioManager::PauseOrResumeAll(true);
    Advance(AudioManager::LISTENER_DELAY + 0.1);
    engine::AudioListener* l = AudioManager::listener();
    ASSERT_NE(l, nullptr);
    // When the scene offers no listener, the manager puts one on its own root.
    EXPECT_EQ(l->node(), AudioManager::audioCellRoot());  // the scene had none
    EXPECT_FALSE(l->enabled());

    AudioSourceCell* music = Music();
    music->Play();
    Frame();
    EXPECT_TRUE(music->audioSource->isPlaying());
    // Silencing works through the listener: the source is playing, yet its audible volume is 0.
    EXPECT_FLOAT_EQ(music->audioSource->audibleVolume(), 0);

    AudioManager::PauseOrResumeAll(false);
    EXPECT_TRUE(l->enabled());
    EXPECT_FLOAT_EQ(music->audioSource->audibleVolume(), 1);
    AudioManager::PauseOrResumeAll(true);
    EXPECT_FLOAT_EQ(music->audioSource->audibleVolume(), 0);
    // Sources keep their clocks while silenced.
    Advance(0.5);
    EXPECT_TRUE(music->audioSource->isPlaying());
    AudioManager::PauseOrResumeAll(false);
    EXPECT_FLOAT_EQ(music->audioSource->audibleVolume(), 1);
}

TEST_F(AudioManagerTest, TheScenesListenerIsUsedAndTheRootMovesToIt) {
    // The camera has to exist before the look-up, otherwise the root would get a listener of its
    // own.
    Node* camera = Node::Create("Camera");
    camera->SetPosition({100, 50});
    auto* own = camera->AddComponent<engine::AudioListener>();
    InitAndSettle();
    EXPECT_EQ(AudioManager::listener(), own);
    // The root takes over the position but adds no second listener.
    EXPECT_EQ(AudioManager::audioCellRoot()->GetComponent<engine::AudioListener>(), nullptr);
    EXPECT_NEAR(AudioManager::audioCellRoot()->position().x, 100, 1e-4);
    EXPECT_NEAR(AudioManager::audioCellRoot()->position().y, 50, 1e-4);

    // A listener that is destroyed later is looked up again.
    Node::Destroy(camera);
    Frame();
    AudioManager::PauseOrResumeAll(true);
    // The test does not wait LISTENER_DELAY again. When the call returns, a replacement is in
    // place on the root and already has the requested state.
    ASSERT_NE(AudioManager::listener(), nullptr);
    EXPECT_EQ(AudioManager::listener()->node(), AudioManager::audioCellRoot());
    EXPECT_FALSE(AudioManager::listener()->enabled());
}

TEST_F(AudioManagerTest, AMissingClipLogsOnceAndItsPlayerPlaysNothingAndReturns) {
    InitAndSettle();
    log.Clear();
    AudioSourceCell* cell = AudioManager::PopAudioCell("nosuch");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->clip(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Audio/nosuch"));
    // The failed path is cached as well. That is why the second request for it below adds no
    // further error line.
    EXPECT_TRUE(AudioManager::IsClipCached("Audio/nosuch"));

    cell->Play();
    EXPECT_FALSE(cell->audioSource->isPlaying());
    Frame();
    Frame();
    // Without a clip or a duration there is nothing to wait for, so the player returns within two
    // frames instead of staying out of the pool.
    EXPECT_TRUE(cell->isRecycled);

    AudioSourceCell* again = AudioManager::PopAudioCell("nosuch")->SetDuration(0.5f);
    again->Play();
    Advance(0.4);
    EXPECT_FALSE(again->isRecycled);  // a duration holds it even without a clip
    // 0.4 s and 0.2 s make 0.6 s, which is past the duration of 0.5 s.
    Advance(0.2);
    EXPECT_TRUE(again->isRecycled);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(AudioManagerTest, ClipsLoadOnceAndUnloadAllEmptiesTheCache) {
    AudioManager::Init();
    engine::AudioClip* click = AudioManager::PopAudioCell("click")->clip();
    EXPECT_EQ(AudioManager::PopAudioCell("click")->clip(), click);
    AudioManager::PopAudioCell("bgm");
    // Three pops but two paths: the cache counts distinct clips, not players.
    EXPECT_EQ(AudioManager::cachedClipCount(), 2u);

    AudioManager::UnloadAllAudioClip();
    EXPECT_EQ(AudioManager::cachedClipCount(), 0u);
    EXPECT_FALSE(AudioManager::IsClipCached("Audio/click"));
    AudioSourceCell* reloaded = AudioManager::PopAudioCell("click");
    ASSERT_NE(reloaded->clip(), nullptr);
    EXPECT_TRUE(AudioManager::IsClipCached("Audio/click"));

    // Unloaded behind the manager's back: loaded again rather than handed out as absent.
    engine::Resources::UnloadAll();
    EXPECT_NE(AudioManager::PopAudioCell("click")->clip(), nullptr);
}

// Three paths are cached when the routine begins. The first step leaves 2, popup raises the count
// to 3, and two more steps bring it down to 1. The fourth call finds the list used up and reports
// the end.
TEST_F(AudioManagerTest, StepwiseUnloadTakesOneCachedPathPerStep) {
    AudioManager::Init();
    for (const char* name : {"click", "screw", "win"})
        AudioManager::PopAudioCell(name);
    auto routine = AudioManager::AsyncUnloadAllAudioClip();
    engine::Yield y;
    ASSERT_TRUE(routine->MoveNext(y));
    EXPECT_EQ(AudioManager::cachedClipCount(), 2u);
    // Cached after the snapshot: stays.
    AudioManager::PopAudioCell("popup");
    ASSERT_TRUE(routine->MoveNext(y));
    ASSERT_TRUE(routine->MoveNext(y));
    EXPECT_FALSE(routine->MoveNext(y));
    EXPECT_EQ(AudioManager::cachedClipCount(), 1u);
    EXPECT_TRUE(AudioManager::IsClipCached("Audio/popup"));

    // Paths no longer cached are skipped without a step.
    auto late = AudioManager::AsyncUnloadAllAudioClip();
    AudioManager::UnloadAllAudioClip();
    // The cache is already empty, so the very first call reports the end.
    EXPECT_FALSE(late->MoveNext(y));

    // Run by a step task: one path per frame.
    AudioManager::PopAudioCell("click");
    AudioManager::PopAudioCell("win");
    quorin::StepTask::Pop()->Delay(AudioManager::AsyncUnloadAllAudioClip())->Execute();
    // Execute may already take the first step, so one of the two paths can be gone here, but not
    // both.
    EXPECT_GE(AudioManager::cachedClipCount(), 1u);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(AudioManager::cachedClipCount(), 0u);
}

}  // namespace

namespace {

// The shipped resource root: the player template and a clip for every sound name of the game.
class AudioAssetsTest : public frameworktest::FrameworkFixture {
protected:
    AudioAssetsTest() {
        // Replaces the base fixture's fakes, which know no templates here and would return null
        // for every path. The resource root is left alone, so the shipped files are loaded.
        quorin::NodeFactory::Install(
            [](std::string_view path, Node* parent) { return engine::Resources::Instantiate(path, parent); },
            [](const Node& original, Node* parent) {
                return engine::Resources::Instantiate(original, parent);
            });
        AudioManager::ResetForTests();
    }
    // The manager's state is static and outlives the fixture, so it is cleared for the next test.
    ~AudioAssetsTest() override { AudioManager::ResetForTests(); }
};

TEST_F(AudioAssetsTest, EverySoundOfTheGameHasAClipAndMusicLoops24Seconds) {
    AudioManager::Init();
    log.Clear();
    for (const char* name : {"bgm", "birth", "click", "gameover", "glass_crush", "item", "num", "popup",
                             "screw", "toolbox_crush", "toolbox_in0", "toolbox_in1", "toolbox_in2",
                             "toolbox_in3", "toolbox_in4", "toolbox_in5", "toolbox_in6", "unmove", "win"}) {
        AudioSourceCell* cell = AudioManager::PopAudioCell(name);
        ASSERT_NE(cell->clip(), nullptr) << name;
        EXPECT_GT(cell->clip()->length(), 0) << name;
        // Stop also returns a player that was never started, so the names can share pooled
        // players.
        cell->Stop();
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    AudioSourceCell* music = Music();
    EXPECT_NEAR(music->clip()->length(), 24, 0.01);
    music->Play();
    // 30 s is beyond the 24 s of the clip, so a source that is still playing must have looped.
    Advance(30);
    EXPECT_TRUE(music->audioSource->isPlaying());
}

TEST_F(AudioAssetsTest, InitWithoutTheTemplateRaisesAndLeavesNoRoot) {
    // The third function tells whether a template exists. It answers no for every path, which
    // makes Init throw before a root is kept, and the later pop then finds no pool.
    quorin::NodeFactory::Install([](std::string_view, Node*) { return nullptr; },
                                 [](const Node&, Node*) { return nullptr; },
                                 [](std::string_view) { return false; });
    EXPECT_THROW(AudioManager::Init(), std::invalid_argument);
    EXPECT_EQ(AudioManager::audioCellRoot(), nullptr);
    EXPECT_THROW(AudioManager::PopAudioCell("click"), quorin::PoolUninitError);
}

}  // namespace
