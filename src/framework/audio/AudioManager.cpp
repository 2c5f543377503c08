#include "framework/audio/AudioManager.h"

#include <functional>
#include <stdexcept>

#include "engine/BlockPool.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "framework/loop/Timer.h"
#include "framework/pool/NodePool.h"

namespace quorin {
namespace {

constexpr const char* ROOT_NAME = "AudioCellRoot";
constexpr const char* CELL_TEMPLATE = "AudioSourceCell";
constexpr const char* CELL_DIRECTORY = "Audio";
constexpr const char* LISTENER_TIMER_KEY = "[AudioManager]Listener";

// One cache slot per clip path. An empty reference alone is ambiguous, so the flag tells a file
// that failed to load from a clip that was unloaded after it had been cached.
struct ClipEntry {
    engine::Ref<engine::AudioClip> clip;
    bool absent = false;  // the file is missing or unreadable
};

struct State {
    engine::Ref<engine::Node> audioCellRoot;
    std::map<std::string, ClipEntry, std::less<>> audioClipDic;
    // Its entries come from the BlockPool: a play takes back the memory a finished player's gave up.
    using CellEntry = std::pair<const std::int64_t, engine::Ref<AudioSourceCell>>;
    std::map<std::int64_t, engine::Ref<AudioSourceCell>, std::less<>, engine::BlockPoolAllocator<CellEntry>>
        audioCellDic;
    // Clip path to the id of its Single player. The id leads on to audioCellDic, so an entry here
    // is worth something only while that table still holds the player.
    std::map<std::string, std::int64_t, std::less<>> singleOriDic;
    std::map<std::string, float, std::less<>> playRecordDic;  // scaled game time, s
    bool isMuteAudio = false;
    bool isMuteMusic = false;
    engine::Ref<engine::AudioListener> listener;
    bool listenerSought = false;  // the listener timer has run
    bool isPause = false;         // the wanted listener switch: off while true
};

State& Get() {
    static State state;
    return state;
}

engine::Node* MakeRoot() {
    engine::Node* root = engine::Node::Create(ROOT_NAME);
    root->dontDestroyOnLoad = true;
    Get().audioCellRoot = root;
    return root;
}

// The live root, made again if something destroyed it.
engine::Node* Root() {
    engine::Node* root = Get().audioCellRoot.get();
    if (root && !root->isDestroying()) return root;
    // Without an active scene the result is null: PopAudioCell then leaves the player's parent
    // alone, and FindListener has no node to add a listener to.
    return engine::Scene::Active() ? MakeRoot() : nullptr;
}

// The sounding Single player registered for path; a registration whose player is gone is dropped.
AudioSourceCell* LiveSingle(std::string_view path) {
    State& s = Get();
    auto reg = s.singleOriDic.find(path);
    if (reg == s.singleOriDic.end()) return nullptr;
    auto cell = s.audioCellDic.find(reg->second);
    AudioSourceCell* live = cell == s.audioCellDic.end() ? nullptr : cell->second.get();
    if (live && !live->isDestroying() && !live->isRecycled) return live;
    // Both entries go together, so the next play of the path finds no trace of the lost player and
    // is not refused because of it.
    if (cell != s.audioCellDic.end()) s.audioCellDic.erase(cell);
    s.singleOriDic.erase(reg);
    return nullptr;
}

}  // namespace

void AudioManager::Init() {
    State& s = Get();
    // The root marks a finished Init. It is made only after the pool is ready, and a root being
    // destroyed does not count, so Init can then run again.
    if (engine::Node* root = s.audioCellRoot.get(); root && !root->isDestroying()) return;
    if (!engine::Scene::Active()) throw std::logic_error("[AudioManager] Init needs an active scene");
    RegisterAudioComponents();
    // The pool first: when it fails (missing template), no half-made root blocks a later Init.
    NodePool<>::InitPool<AudioSourceCell>(CELL_TEMPLATE, CELL_DIRECTORY);
    NodePool<>::Prepare<AudioSourceCell>(CELL_TEMPLATE, PREPARE_COUNT);
    MakeRoot();
    s.listener.reset();
    s.listenerSought = false;
    Timer::Pop()
        ->SetKey(LISTENER_TIMER_KEY)
        ->Delay(LISTENER_DELAY)
        ->Action([] { FindListener(); })
        ->Execute();
}

AudioSourceCell* AudioManager::PopAudioCell(std::string_view audioName) {
    // Built in kept storage: a play makes no key string.
    static thread_local std::string path;
    path.assign(CELL_DIRECTORY).append("/").append(audioName);
    AudioSourceCell* cell = NodePool<>::Pop<AudioSourceCell>(CELL_TEMPLATE);
    engine::AudioClip* clip = LoadAudioClip(path);
    engine::Node* node = cell->node();
    if (engine::Node* root = Root()) node->SetParent(root, true);
    cell->SetClip(clip);
    cell->SetClipName(path);
    cell->SendAction(&AudioManager::CanPlay, &AudioManager::OnRecordPlay, &AudioManager::OnRecyle);
    // Only Play() starts the sound: activation must not start it before the rules have spoken.
    engine::AudioSource* source = cell->audioSource.get();
    bool playOnAwake = source && source->playOnAwake;
    if (source) source->playOnAwake = false;
    node->SetActive(true);
    if (source) source->playOnAwake = playOnAwake;
    return cell;
}

bool AudioManager::isMuteAudio() {
    return Get().isMuteAudio;
}

bool AudioManager::isMuteMusic() {
    return Get().isMuteMusic;
}

void AudioManager::SetMuteAudio(bool mute) {
    Get().isMuteAudio = mute;
    RefreshAllAudioOnOff();
}

void AudioManager::SetMuteMusic(bool mute) {
    Get().isMuteMusic = mute;
    RefreshAllAudioOnOff();
}

void AudioManager::RefreshAllAudioOnOff() {
    // Walks a copy, because a player whose audio source is gone destroys itself during the refresh
    // and its OnDestroy takes it out of audioCellDic.
    for (AudioSourceCell* cell : sounding())
        cell->RefreshAudioOnOff();
}

void AudioManager::PauseOrResumeAll(bool isPause) {
    State& s = Get();
    s.isPause = isPause;
    engine::AudioListener* l = s.listener.get();
    // Before the listener timer has run, the wish is only stored and FindListener applies it
    // later. Once the search has been made, a missing or dying listener means a new search, which
    // applies the wish itself.
    if ((!l || l->isDestroying()) && s.listenerSought) {
        FindListener();
        return;
    }
    ApplyListener();
}

void AudioManager::FindListener() {
    State& s = Get();
    s.listenerSought = true;
    engine::AudioListener* found = nullptr;
    if (engine::Scene* scene = engine::Scene::Active())
        found = scene->FindObjectOfType<engine::AudioListener>();
    engine::Node* root = Root();
    // Sound needs a listener, so the root gets one when the scene has none. One found on another
    // node stays there, and the root moves to its position instead.
    if (!found && root) found = root->AddComponent<engine::AudioListener>();
    s.listener = found;
    if (found && root && found->node() != root) root->SetPosition(found->node()->position());
    ApplyListener();
}

void AudioManager::ApplyListener() {
    State& s = Get();
    engine::AudioListener* l = s.listener.get();
    // Enabled and isPause are opposites when all is in order, so equal values mean a switch is
    // due: with isPause true and the listener enabled, it is disabled. Otherwise the listener is
    // left untouched.
    if (l && !l->isDestroying() && l->enabled() == s.isPause) l->SetEnabled(!s.isPause);
}

void AudioManager::UnloadAllAudioClip() {
    State& s = Get();
    for (auto& [path, entry] : s.audioClipDic)
        engine::AudioClip::Unload(path);
    s.audioClipDic.clear();
}

std::unique_ptr<AudioManager::UnloadRoutine> AudioManager::AsyncUnloadAllAudioClip() {
    // Paths are copied because the cache may change between steps. A clip cached after this point
    // is not in the list and stays loaded.
    std::vector<std::string> paths;
    for (auto& [path, entry] : Get().audioClipDic)
        paths.push_back(path);
    return std::make_unique<UnloadRoutine>(std::move(paths), [](const std::string& path) {
        auto& dic = Get().audioClipDic;
        auto it = dic.find(path);
        // The path may have left the cache since the snapshot, for instance through
        // UnloadAllAudioClip. False reports that nothing was unloaded for it.
        if (it == dic.end()) return false;
        engine::AudioClip::Unload(path);
        dic.erase(it);
        return true;
    });
}

engine::Node* AudioManager::audioCellRoot() {
    return Get().audioCellRoot.get();
}

engine::AudioListener* AudioManager::listener() {
    return Get().listener.get();
}

std::vector<AudioSourceCell*> AudioManager::sounding() {
    std::vector<AudioSourceCell*> cells;
    for (auto& [id, ref] : Get().audioCellDic)
        if (AudioSourceCell* cell = ref.get(); cell && !cell->isDestroying()) cells.push_back(cell);
    return cells;
}

bool AudioManager::IsSounding(AudioSourceCell* cell) {
    if (!cell) return false;
    auto& dic = Get().audioCellDic;
    auto it = dic.find(cell->id());
    // Comparing the pointer as well as the id makes sure the entry refers to this very player. The
    // id is read from the player, so it must still exist.
    return it != dic.end() && it->second.get() == cell;
}

std::optional<std::int64_t> AudioManager::SingleOf(std::string_view clipPath) {
    auto& dic = Get().singleOriDic;
    auto it = dic.find(clipPath);
    if (it == dic.end()) return std::nullopt;
    return it->second;
}

std::optional<float> AudioManager::LastPlayTime(std::string_view clipPath) {
    auto& dic = Get().playRecordDic;
    auto it = dic.find(clipPath);
    if (it == dic.end()) return std::nullopt;
    return it->second;
}

bool AudioManager::IsClipCached(std::string_view clipPath) {
    return Get().audioClipDic.contains(clipPath);
}

std::size_t AudioManager::cachedClipCount() {
    return Get().audioClipDic.size();
}

void AudioManager::ResetForTests() {
    // Assigns into the same static object, so references obtained from Get() stay valid, while
    // iterators into its tables do not.
    Get() = State{};
}

bool AudioManager::CanPlay(AudioSourceCell* cell) {
    State& s = Get();
    const std::string& path = cell->clipName();
    auto record = s.playRecordDic.find(path);
    // Each accepted play writes a record, and records are dropped only by the test reset. No
    // record therefore means that no Single player can be registered for the path either.
    if (record == s.playRecordDic.end()) return true;
    // The limit itself still refuses: with an interval of 0.5 and a last play at 10.0, a play at
    // 10.5 is turned down and one at 10.6 may start. The interval belongs to the new play, and it
    // holds for every play type.
    if (cell->interval() > 0 && engine::Time::time() - record->second <= cell->interval()) return false;
    AudioSourceCell* single = LiveSingle(path);
    if (cell->audioPlayType() == AudioPlayType::Normal || !single) return true;
    if (cell->audioPlayType() == AudioPlayType::Single) return false;
    single->ReturnToPool();  // SingleRestart: its return stops it and drops its registration
    return true;
}

void AudioManager::OnRecordPlay(AudioSourceCell* cell) {
    State& s = Get();
    s.audioCellDic.try_emplace(cell->id(), cell);
    // Only Single registers. A SingleRestart player sounds without an entry, so later plays of the
    // clip do not find it here.
    if (cell->audioPlayType() == AudioPlayType::Single) s.singleOriDic[cell->clipName()] = cell->id();
    // Stamped when the play is accepted, before any start delay has passed, so intervals count
    // from the call to Play and not from the first audible moment.
    s.playRecordDic[cell->clipName()] = engine::Time::time();
}

// Reads the play type and clip name of the use that is ending, so the player has to call it before
// resetting them.
void AudioManager::OnRecyle(AudioSourceCell* cell) {
    State& s = Get();
    s.audioCellDic.erase(cell->id());
    if (cell->audioPlayType() != AudioPlayType::Single) return;
    // Only its own registration: another player's must survive this return.
    auto it = s.singleOriDic.find(cell->clipName());
    if (it != s.singleOriDic.end() && it->second == cell->id()) s.singleOriDic.erase(it);
}

engine::AudioClip* AudioManager::LoadAudioClip(const std::string& path) {
    State& s = Get();
    if (auto it = s.audioClipDic.find(path); it != s.audioClipDic.end()) {
        // A failed load is remembered, so repeated plays of a missing sound do not go back to the
        // file. Emptying the cache is what allows another try.
        if (it->second.absent) return nullptr;
        if (engine::AudioClip* clip = it->second.clip.get()) return clip;
        // Unloaded behind the cache's back (Resources::UnloadAll): load it again.
    }
    engine::AudioClip* clip = engine::AudioClip::Load(path);
    s.audioClipDic[path] = ClipEntry{clip, clip == nullptr};
    return clip;
}

}  // namespace quorin
