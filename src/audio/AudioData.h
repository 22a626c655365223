#pragma once
// AudioData: one sound cue, the clips it picks from and how to play them. Cues are authored in
// content/audio/cues.json and loaded once by AudioLibrary; the game holds plain pointers to them.
#include <memory>
#include <string>
#include <vector>

#include "audio/PriorityLevel.h"
#include "foundation/Range.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

namespace game {

class AudioData {
public:
    std::string name;  // the cue's name in the data
    std::shared_ptr<engine::AudioMixerGroup> mixerGroup;
    // One is chosen at random, uniformly, each time the cue plays; never empty once loaded.
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    bool looping = false;
    FloatRange volume{0.5f};  // drawn each time the cue plays, both ends included
    FloatRange pitch{1.0f};
    float delay = 0;  // seconds, used by AudioManager::PlayAudioDelayed
    float reverbZoneMix = 0;
    float spatialBlend = 0;  // 0 flat, 1 positional
    PriorityLevel priorityLevel = PriorityLevel::Standard;

    // Sets the source up for one play of the cue: a random clip, the group, loop, a volume and
    // a pitch drawn from their ranges, and the cue's mix settings.
    void ApplyTo(engine::AudioSource& source) const;
};

}  // namespace game
