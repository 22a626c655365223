/*
 * Turns decibel volumes, arranged in a tree of groups, into the linear gains that sources are
 * multiplied by. Each group holds its parent by shared_ptr, so a chain stays alive as long as a
 * group at its end. Exposed parameters are names bound to a group's volume; SetFloat and GetFloat
 * work through them.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
    : name_(std::move(name)), parent_(std::move(parent)) {}

void AudioMixerGroup::SetVolumeDb(float db) {
    // std::clamp would let NaN through, and it would then spread into each gain below this group.
    if (std::isnan(db)) return;
    volumeDb_ = std::clamp(db, AudioMixer::kMinVolumeDb, AudioMixer::kMaxVolumeDb);
}

// Multiplies the gains up to the root: -20 dB under a parent at -20 dB gives 0.1 x 0.1 = 0.01.
// Stops early once silent.
float AudioMixerGroup::Gain() const {
    float gain = AudioMixer::DbToGain(volumeDb_);
    for (const AudioMixerGroup* g = parent_.get(); g && gain > 0; g = g->parent_.get())
        gain *= AudioMixer::DbToGain(g->volumeDb_);
    return gain;
}

float AudioMixer::DbToGain(float db) {
    // The lowest volume means true silence, where the formula would leave a small positive gain.
    if (db <= kMinVolumeDb) return 0;
    return std::pow(10.0f, db / 20.0f);
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
    groups_.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr));
    ExposeVolume("MasterVolume", groups_.front());
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name,
                                                      std::shared_ptr<AudioMixerGroup> parent) {
    groups_.push_back(
        std::make_shared<AudioMixerGroup>(std::move(name), parent ? std::move(parent) : Master()));
    return groups_.back();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : groups_)
        if (g->Name() == name) return g;
    return nullptr;
}

void AudioMixer::ExposeVolume(std::string parameter, std::shared_ptr<AudioMixerGroup> group) {
    BF_ASSERT(group != nullptr, "an exposed volume needs a group");
    for (Exposed& e : exposed_) {
        // Exposing a name again rebinds it to the new group, so names stay unique.
        if (e.name == parameter) {
            e.group = std::move(group);
            return;
        }
    }
    exposed_.push_back({std::move(parameter), std::move(group)});
}

const AudioMixer::Exposed* AudioMixer::Find(std::string_view parameter) const {
    for (const Exposed& e : exposed_)
        if (e.name == parameter) return &e;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float db) {
    const Exposed* e = Find(parameter);
    if (!e) {
        Log::Warning("audio mixer '{}' has no exposed parameter '{}'", name_, parameter);
        return false;
    }
    // Caught here because SetVolumeDb ignores NaN without telling, and this would then report
    // success.
    if (std::isnan(db)) {
        Log::Warning("audio mixer '{}': '{}' cannot be set to NaN", name_, parameter);
        return false;
    }
    e->group->SetVolumeDb(db);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& db) const {
    const Exposed* e = Find(parameter);
    if (!e) return false;
    // Reads back the clamped volume, which may differ from the value set; for an unknown name db
    // is left untouched.
    db = e->group->VolumeDb();
    return true;
}

}  // namespace engine
