/*
 * Runs the clock of the playing sources and shares out the backend's limited voices by priority.
 * playing_ lists the sources that are started, whether or not they hold a voice; Started, Stopped
 * and Seeked keep it and the voices in step with them. Once a frame Advance moves each clock, ends
 * or wraps what reached its end, updates the voices held and lets AssignVoices serve the silent
 * rest. A source without a voice keeps its time, so it comes in at the right place once it gets
 * one. Audio only forwards to the single AudioSystem.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
// Set while the system exists, so that code running before its creation or after its destruction
// can ask for it without constructing one, as Get() would.
AudioSystem* live = nullptr;
}

AudioSystem& AudioSystem::Get() {
    static AudioSystem system;
    return system;
}

AudioSystem* AudioSystem::Live() {
    return live;
}

AudioSystem::AudioSystem() {
    live = this;
    frame_ =
        FrameLoop::AddSystem(FramePhase::Input, [this] { Advance(Time::UnscaledDeltaTime()); });
    // Stopped() erases the source from playing_, which is what ends this loop.
    reset_ = FrameLoop::OnReset().Subscribe([this] {
        while (!playing_.empty()) Stopped(*playing_.back());
        listeners.clear();
    });
}

AudioSystem::~AudioSystem() {
    live = nullptr;
}

void AudioSystem::ClipDestroyed(std::uint64_t clipId) {
    // Without a backend there is no device copy to drop, so none is created just for this.
    if (live && live->backend_) live->backend_->ReleaseClip(clipId);
}

AudioBackend& AudioSystem::Backend() {
    if (!backend_) UseBackend(nullptr);
    return *backend_;
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    // A voice handle means something only to the backend that issued it, so all are given back
    // before the swap. The sources stay in playing_, and AssignVoices starts them on the new
    // backend at their current time.
    for (AudioSource* s : playing_) ReleaseVoice(*s);
    backend_ = backend ? std::move(backend) : std::make_unique<SilentBackend>();
    AssignVoices();
}

void AudioSystem::Shutdown() {
    while (!playing_.empty()) {
        AudioSource& s = *playing_.back();
        Stopped(s);
        s.playing_ = false;
        s.time_ = 0;
    }
    // By now no source holds a voice. A later Backend() call would make a silent one.
    backend_.reset();
}

void AudioSystem::Started(AudioSource& source) {
    if (std::ranges::find(playing_, &source) == playing_.end()) {
        playing_.push_back(&source);
        waiting_.reserve(playing_.capacity());  // AssignVoices lists the waiting among them
    }
    // A source started again while it plays gives up its old voice first; otherwise that handle
    // would be overwritten and its voice never stopped.
    ReleaseVoice(source);
    TryGiveVoice(source);
}

void AudioSystem::Stopped(AudioSource& source) {
    ReleaseVoice(source);
    std::erase(playing_, &source);
}

void AudioSystem::Seeked(AudioSource& source) {
    // A held voice implies that backend_ exists, since voices are released before it is dropped. A
    // silent source needs nothing here: its next voice starts at time_.
    if (source.voice_ >= 0) backend_->SeekVoice(source.voice_, source.time_);
}

void AudioSystem::ReleaseVoice(AudioSource& source) {
    if (source.voice_ >= 0 && backend_) backend_->StopVoice(source.voice_);
    source.voice_ = AudioBackend::kNoVoice;
}

VoiceSettings AudioSystem::SettingsOf(const AudioSource& s) const {
    VoiceSettings v;
    v.gain = s.volume_ * (s.group_ ? s.group_->Gain() : 1.0f);
    v.pitch = std::max(s.pitch_, 0.0001f);  // a device cannot stand still; the clock does
    if (s.pitch_ == 0) v.gain = 0;
    v.loop = s.loop_;
    // At blend 0 the position stays at the origin, which is heard as flat. Otherwise the offset is
    // turned into the listener's axes and scaled: a sound 10 ahead at blend 0.5 is placed 5 ahead.
    if (s.spatialBlend_ > 0) {
        glm::vec3 offset = s.transform().Position();
        if (!listeners.empty()) {
            const Transform& l = listeners.back()->transform();
            offset = glm::inverse(l.Rotation()) * (offset - l.Position());
        }
        v.position = offset * s.spatialBlend_;
    }
    return v;
}

bool AudioSystem::TryGiveVoice(AudioSource& source) {
    AudioBackend& backend = Backend();
    const VoiceSettings settings = SettingsOf(source);
    source.voice_ = backend.StartVoice(*source.clip_, settings, source.time_);
    if (source.voice_ >= 0) return true;
    // Out of voices: take one from the least important audible source, if it matters less.
    AudioSource* victim = nullptr;
    // A larger priority_ matters less, and the strict comparison keeps equals from taking each
    // other's voices. If 10 asks while 128 and 200 sound, 200 loses its voice.
    for (AudioSource* s : playing_)
        if (s->voice_ >= 0 && s->priority_ > source.priority_ &&
            (!victim || s->priority_ > victim->priority_))
            victim = s;
    if (!victim) return false;
    // The victim stays in playing_ with its clock running, so it can get a voice again later.
    ReleaseVoice(*victim);
    source.voice_ = backend.StartVoice(*source.clip_, settings, source.time_);
    return source.voice_ >= 0;
}

void AudioSystem::AssignVoices() {
    // Most important first, so a freed voice goes to the source that matters most.
    waiting_.clear();
    for (AudioSource* s : playing_)
        if (s->voice_ < 0) waiting_.push_back(s);
    // A stable insertion sort: the list is short, and std::stable_sort takes a temporary buffer
    // from the heap on every call.
    for (std::size_t i = 1; i < waiting_.size(); ++i)
        for (std::size_t j = i; j > 0 && waiting_[j]->priority_ < waiting_[j - 1]->priority_; --j)
            std::swap(waiting_[j], waiting_[j - 1]);
    for (AudioSource* s : waiting_)
        if (!TryGiveVoice(*s)) break;
}

void AudioSystem::Advance(double seconds) {
    bool anyWaiting = false;
    // Back to front: a finished source removes itself.
    for (std::size_t i = playing_.size(); i-- > 0;) {
        AudioSource& s = *playing_[i];
        const double length = s.clip_->Length();
        s.time_ += seconds * s.pitch_;
        if (s.time_ >= length) {
            // A looping clip of length 0 ends here too, as fmod by zero below would turn time_
            // into NaN.
            if (!s.loop_ || length <= 0) {
                Stopped(s);
                s.playing_ = false;
                s.time_ = 0;
                continue;
            }
            // Keeps the overshoot so the loop stays in time: at length 2, a step from 1.9 to 2.2
            // continues at 0.2.
            s.time_ = std::fmod(s.time_, length);
        }
        if (s.voice_ >= 0)
            backend_->UpdateVoice(s.voice_, SettingsOf(s));
        else
            anyWaiting = true;
    }
    // Done after the loop, so that voices freed by sources that ended this frame can be given out.
    if (anyWaiting) AssignVoices();
}

void Audio::UseBackend(std::unique_ptr<AudioBackend> backend, std::string_view whyNoDevice) {
    if (!backend) Log::Info("audio: {}; playing silently", whyNoDevice);
    AudioSystem::Get().UseBackend(std::move(backend));
}

AudioBackend& Audio::Backend() {
    return AudioSystem::Get().Backend();
}
std::string_view Audio::BackendName() {
    return Backend().Name();
}
int Audio::PlayingCount() {
    return AudioSystem::Get().PlayingCount();
}
void Audio::Shutdown() {
    AudioSystem::Get().Shutdown();
}

}  // namespace engine
