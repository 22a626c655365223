/*
 * Plays clips through one OpenAL device and context. StartVoice finds or uploads the clip's
 * buffer, takes an idle source and returns that source's index, which is the voice number the
 * other voice calls accept. A voice stays claimed until StopVoice, even when its sound has run
 * out, so whoever starts a voice must also stop it. Sources are reused and freed with the device,
 * while buffers stay cached by clip id until ReleaseClip or the device's end.
 */
#include "engine/platform/sdl/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

// `sources` and `busy` run in parallel: voice n is sources[n], claimed while busy[n] is true. Both
// only grow, so an index keeps meaning the same source.
struct OpenAlBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string name;
    std::vector<ALuint> sources;  // created as needed, up to kMaxVoices
    std::vector<bool> busy;
    std::unordered_map<std::uint64_t, ALuint> buffers;

    // Sources let go of their buffers first because OpenAL refuses to delete a buffer still
    // attached to one. The context must outlive both, and the device closes last. Either handle
    // may be null when Open gave up halfway.
    ~Device() {
        if (context) {
            for (ALuint s : sources) {
                alSourceStop(s);
                alSourcei(s, AL_BUFFER, 0);
            }
            if (!sources.empty())
                alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
            for (auto& [id, buffer] : buffers) alDeleteBuffers(1, &buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // Returns 0 when the upload fails. The failure is not cached, so the next play of the clip
    // tries again.
    ALuint Buffer(const AudioClip& clip) {
        if (auto it = buffers.find(clip.Id()); it != buffers.end()) return it->second;
        // Clears any earlier error, so the check after the upload sees only its own.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        const auto& samples = clip.Samples();
        // The size is in bytes over all channels: one second of 16-bit stereo at 44100 Hz is 88200
        // samples, or 176400 bytes.
        alBufferData(buffer, clip.Channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                     samples.data(), static_cast<ALsizei>(samples.size() * sizeof(samples[0])),
                     clip.Frequency());
        if (alGetError() != AL_NO_ERROR) {
            Log::Warning("audio: the device refused clip '{}'", clip.Name());
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers.emplace(clip.Id(), buffer);
        return buffer;
    }

    // Picks the lowest idle source and creates one only when all are claimed. The voice is not
    // marked busy here; StartVoice does that.
    int FreeVoice() {
        for (std::size_t i = 0; i < busy.size(); ++i)
            if (!busy[i]) return static_cast<int>(i);
        if (static_cast<int>(sources.size()) >= kMaxVoices) return kNoVoice;
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return kNoVoice;  // the device has no more
        // Positions count from the listener, so the listener itself never has to be moved.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        sources.push_back(source);
        busy.push_back(false);
        return static_cast<int>(sources.size()) - 1;
    }

    // A sound 2 to the right and 5 ahead, (2, 0, 5), reaches OpenAL as (2, 0, -5).
    void Apply(ALuint source, const VoiceSettings& v) {
        alSourcef(source, AL_GAIN, v.gain);
        alSourcef(source, AL_PITCH, v.pitch);
        alSourcei(source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
        // Engine space looks along +z; OpenAL's listener looks along -z.
        alSource3f(source, AL_POSITION, v.position.x, v.position.y, -v.position.z);
    }

    // OpenAL refuses an offset at or past the end of the buffer.
    static float Offset(ALuint buffer, double seconds) {
        ALint bytes = 0, channels = 1, bits = 16, rate = 1;
        alGetBufferi(buffer, AL_SIZE, &bytes);
        alGetBufferi(buffer, AL_CHANNELS, &channels);
        alGetBufferi(buffer, AL_BITS, &bits);
        alGetBufferi(buffer, AL_FREQUENCY, &rate);
        // 176400 bytes of 16-bit stereo at 4 bytes a frame are 44100 frames, so at 44100 Hz the
        // latest offset is 44099/44100 s. An empty buffer gives 0.
        const ALint frames = bytes / std::max(1, channels * bits / 8);
        const double last = static_cast<double>(std::max(0, frames - 1)) / std::max(1, rate);
        return static_cast<float>(std::clamp(seconds, 0.0, last));
    }

    bool Valid(int voice) const {
        return voice >= 0 && voice < static_cast<int>(sources.size()) &&
               busy[static_cast<std::size_t>(voice)];
    }
};

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(std::string& error) {
    auto d = std::make_unique<Device>();
    d->device = alcOpenDevice(nullptr);
    if (!d->device) {
        error = "no sound device could be opened";
        return nullptr;
    }
    d->context = alcCreateContext(d->device, nullptr);
    // On failure the Device destructor closes whatever was opened so far.
    if (!d->context || !alcMakeContextCurrent(d->context)) {
        error = "the sound device refused a context";
        return nullptr;
    }
    const ALCchar* name = alcGetString(d->device, ALC_DEVICE_SPECIFIER);
    d->name = std::string("OpenAL Soft (") + (name ? name : "default device") + ")";
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(d)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Device> device) : device_(std::move(device)) {}
OpenAlBackend::~OpenAlBackend() = default;

std::string_view OpenAlBackend::Name() const {
    return device_->name;
}

// The buffer comes first, so a refused clip takes no source. kNoVoice also comes back when all
// voices are claimed.
int OpenAlBackend::StartVoice(const AudioClip& clip, const VoiceSettings& settings,
                              double offsetSeconds) {
    const ALuint buffer = device_->Buffer(clip);
    if (buffer == 0) return kNoVoice;
    const int voice = device_->FreeVoice();
    if (voice == kNoVoice) return kNoVoice;
    const ALuint source = device_->sources[static_cast<std::size_t>(voice)];
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    device_->Apply(source, settings);
    alSourcePlay(source);
    alSourcef(source, AL_SEC_OFFSET, device_->Offset(buffer, offsetSeconds));
    device_->busy[static_cast<std::size_t>(voice)] = true;
    return voice;
}

void OpenAlBackend::UpdateVoice(int voice, const VoiceSettings& settings) {
    if (device_->Valid(voice))
        device_->Apply(device_->sources[static_cast<std::size_t>(voice)], settings);
}

void OpenAlBackend::SeekVoice(int voice, double offsetSeconds) {
    if (!device_->Valid(voice)) return;
    const ALuint source = device_->sources[static_cast<std::size_t>(voice)];
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // Playing a stopped source starts it from the beginning, so the offset has to be set after
    // this.
    if (state != AL_PLAYING) alSourcePlay(source);  // the device had already reached the end
    ALint buffer = 0;
    // The source itself remembers which buffer it plays; Device keeps no record of it.
    alGetSourcei(source, AL_BUFFER, &buffer);
    alSourcef(source, AL_SEC_OFFSET, device_->Offset(static_cast<ALuint>(buffer), offsetSeconds));
}

// The source stops before its buffer is detached, since OpenAL rejects that change while playing.
// The number may be handed out again by the next StartVoice, so callers must forget it.
void OpenAlBackend::StopVoice(int voice) {
    if (!device_->Valid(voice)) return;
    const ALuint source = device_->sources[static_cast<std::size_t>(voice)];
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    device_->busy[static_cast<std::size_t>(voice)] = false;
}

// Voices playing the clip must be stopped first, because an attached buffer cannot be deleted. A
// clip that was never uploaded is ignored.
void OpenAlBackend::ReleaseClip(std::uint64_t clipId) {
    auto it = device_->buffers.find(clipId);
    if (it == device_->buffers.end()) return;
    alDeleteBuffers(1, &it->second);
    device_->buffers.erase(it);
}

}  // namespace engine
