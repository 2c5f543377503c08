/*
 * Keeps AudioSystem's count of enabled listeners, on which audible() depends. _registered makes
 * each listener count at most once, so a repeated hook or destruction without OnDisable leaves the
 * count balanced.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

AudioListener::~AudioListener() {
    if (_registered) --AudioSystem::Get().listeners;
}

bool AudioListener::audible() {
    return AudioSystem::Get().listeners > 0;
}

void AudioListener::OnEnable() {
    if (!_registered) ++AudioSystem::Get().listeners;
    _registered = true;
}

void AudioListener::OnDisable() {
    if (_registered) --AudioSystem::Get().listeners;
    _registered = false;
}

}  // namespace engine
