/*
 * Turns a cue's data into settings on an audio source, drawing a fresh clip, volume and pitch on
 * each call, so repeated plays of one cue can differ.
 */
#include "audio/AudioData.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

void AudioData::ApplyTo(engine::AudioSource& source) const {
    BF_ASSERT(!clips.empty(), "a cue needs at least one clip");
    // The upper bound is exclusive: three clips give 0, 1 or 2.
    source.SetClip(clips[engine::Random::Range(0, static_cast<int>(clips.size()))]);
    source.SetOutputAudioMixerGroup(mixerGroup);
    source.SetLoop(looping);
    source.SetVolume(volume.RandomValue());
    source.SetPitch(pitch.RandomValue());
    source.SetReverbZoneMix(reverbZoneMix);
    source.SetSpatialBlend(spatialBlend);
    source.SetPriority(static_cast<int>(priorityLevel));
}

}  // namespace game
