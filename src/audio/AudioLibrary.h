#pragma once
// AudioLibrary: the game's mixer and every sound cue, loaded from content/audio/cues.json:
//
//   { "groups": { "SFX": "Master", "UI": "Master" },        group name -> parent group
//     "cues": { "hit": { "clips": ["hit_1.wav"], "mixerGroup": "SFX",
//                        "volume": {"min": 0.2, "max": 0.3}, "pitch": {"min": 0.9, "max": 1.1},
//                        "looping": false, "delay": 0, "reverbZoneMix": 0, "spatialBlend": 0,
//                        "priorityLevel": "Standard" } } }
//
// Clip files are relative to the cue file. Every field but "clips" is optional and takes the
// cue's default. Bad data throws engine::Error with one line naming the file and the field.
// Loading registers every cue by name (Registry<const AudioData*>), so card and scene data can
// name them; the library must outlive every user of its cues.
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "audio/AudioData.h"
#include "engine/audio/AudioMixer.h"

namespace game {

class AudioLibrary {
public:
    static std::unique_ptr<AudioLibrary> Load(const std::filesystem::path& cueFile);

    engine::AudioMixer& Mixer() { return mixer_; }
    // The cue of that name, or none.
    const AudioData* Find(std::string_view name) const;
    const std::vector<std::unique_ptr<AudioData>>& Cues() const { return cues_; }

private:
    engine::AudioMixer mixer_{"Game"};
    std::vector<std::unique_ptr<AudioData>> cues_;
};

}  // namespace game
