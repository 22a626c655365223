/*
 * Keeps a source's settings and play state, and reports starts, stops and jumps to AudioSystem,
 * which runs the clock and the voices. Most setters only store a value; those for clip and time
 * also act on a playing source. Stopped and Seeked are sent only while playing_ is true, so an
 * idle source can be stopped or moved without involving AudioSystem.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// NaN is caught first because std::clamp would pass it through: SetPitch(5) stores 3,
// SetPitch(NaN) keeps the old pitch.
float Clamped(float value, float lo, float hi, float fallback) {
    return std::isnan(value) ? fallback : std::clamp(value, lo, hi);
}
}  // namespace

AudioSource::~AudioSource() {
    // Live rather than Get, since a source can outlive the system at exit.
    if (playing_)
        if (AudioSystem* system = AudioSystem::Live()) system->Stopped(*this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    group_ = std::move(group);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
}
void AudioSource::SetVolume(float volume) {
    volume_ = Clamped(volume, 0, 1, volume_);
}
void AudioSource::SetPitch(float pitch) {
    pitch_ = Clamped(pitch, 0, 3, pitch_);
}
void AudioSource::SetReverbZoneMix(float mix) {
    reverbZoneMix_ = Clamped(mix, 0, 1.1f, reverbZoneMix_);
}
void AudioSource::SetSpatialBlend(float blend) {
    spatialBlend_ = Clamped(blend, 0, 1, spatialBlend_);
}
void AudioSource::SetPriority(int priority) {
    priority_ = std::clamp(priority, 0, 256);
}

void AudioSource::SetPlaybackTime(double seconds) {
    // Without a clip the length is 0, so every time becomes 0.
    const double length = clip_ ? clip_->Length() : 0;
    time_ = std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, length);
    if (playing_) AudioSystem::Get().Seeked(*this);
}

void AudioSource::Play() {
    if (!clip_) {
        Log::Warning("audio source on '{}' has no clip to play", gameObject().Name());
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("audio source on '{}' cannot play while inactive or disabled",
                     gameObject().Name());
        return;
    }
    // A stopped source keeps time_, so a time set before Play is where it starts.
    if (playing_) time_ = 0;
    playing_ = true;
    AudioSystem::Get().Started(*this);
}

void AudioSource::Stop() {
    if (playing_) AudioSystem::Get().Stopped(*this);
    playing_ = false;
    time_ = 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
