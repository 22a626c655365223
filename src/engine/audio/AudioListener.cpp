/*
 * Keeps the enabled listeners in a list on AudioSystem, newest at the back. Current() goes through
 * Live(), so asking never constructs the system.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioListener::OnEnable() {
    AudioSystem::Get().listeners.push_back(this);
}

void AudioListener::OnDisable() {
    std::erase(AudioSystem::Get().listeners, this);
}

AudioListener* AudioListener::Current() {
    AudioSystem* system = AudioSystem::Live();
    return system && !system->listeners.empty() ? system->listeners.back() : nullptr;
}

}  // namespace engine
