#pragma once
// AudioSource: plays a clip from a scene object.
//
// Timing belongs to the engine, not to the sound device: the playback time of a playing source
// advances at the start of every frame by the frame's real (unscaled) seconds times its pitch,
// so a source behaves the same with a sound card, with no device at all (silent backend) and
// on the headless fixed clock. A clip that does not loop stops by itself when the time reaches
// its length (IsPlaying turns false and the time returns to 0 in that frame); a looping clip
// wraps around. The device only renders what the engine's clock says.
//
// Deactivating the object, disabling or destroying the component stops the sound. When the
// device runs out of voices, the least important sources (highest Priority value) go on
// playing unheard, with their clock running.
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    // Changing the clip stops the source.
    void SetClip(std::shared_ptr<AudioClip> clip);
    // Where the output goes; none plays straight to the device, past every mixer group.
    const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return group_; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    // 0 to 1 (clamped).
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    // Playback speed and pitch factor, clamped to [0, 3]; 0 holds the sound still.
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    // Share sent to reverb zones, 0 to 1.1. Kept for the sound's settings; the engine has no
    // reverb zones, so it changes nothing heard.
    float ReverbZoneMix() const { return reverbZoneMix_; }
    void SetReverbZoneMix(float mix);
    // 0 = flat (heard the same everywhere), 1 = positioned at the object relative to the
    // AudioListener (AudioListener.h); in between, the distance to the listener is scaled by the
    // blend.
    float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);
    // 0 (most important) to 256 (least), default 128.
    int Priority() const { return priority_; }
    void SetPriority(int priority);
    // Starts playing whenever the component becomes enabled and active (when it has a clip).
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Seconds into the clip. Setting it on a playing source jumps there; values are clamped to
    // [0, length of the clip].
    double PlaybackTime() const { return time_; }
    void SetPlaybackTime(double seconds);

    // A stopped source starts at its playback time (0 unless set); a playing one restarts
    // from 0. Without a clip, or on an inactive or disabled component, nothing happens (one
    // log line).
    void Play();
    // Stops and rewinds the time to 0.
    void Stop();
    bool IsPlaying() const { return playing_; }

    // Whether the sound device is rendering it now (false while out of voices or silent).
    bool IsAudible() const { return voice_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;

    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioMixerGroup> group_;
    bool loop_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    float reverbZoneMix_ = 1;
    float spatialBlend_ = 0;
    int priority_ = 128;
    bool playOnAwake_ = true;
    double time_ = 0;
    bool playing_ = false;
    int voice_ = -1;
};

}  // namespace engine
