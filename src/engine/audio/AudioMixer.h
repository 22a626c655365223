#pragma once
// AudioMixer: a tree of groups that sources send their output to. Each group has a volume in
// decibels; what a source plays through a group is scaled by the volumes of the group and of
// every group above it. Volumes are set through exposed parameters: a name bound to one
// group's volume. A new mixer has the group "Master" with its volume exposed as "MasterVolume".
//
// Volumes are clamped to [-80, 20] dB; -80 dB is silence.
//
// Groups are shared: a source holds its group, so a group outlives the sources routed to it
// even if the mixer goes first.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent);

    const std::string& Name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& Parent() const { return parent_; }
    float VolumeDb() const { return volumeDb_; }
    void SetVolumeDb(float db);
    // Linear gain of this group times that of every group above it.
    float Gain() const;

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    float volumeDb_ = 0;
};

class AudioMixer {
public:
    static constexpr float kMinVolumeDb = -80;
    static constexpr float kMaxVolumeDb = 20;
    static float DbToGain(float db);

    explicit AudioMixer(std::string name = "Mixer");

    const std::string& Name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& Master() const { return groups_.front(); }
    // A new group below `parent` (the master group when none).
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name,
                                              std::shared_ptr<AudioMixerGroup> parent = nullptr);
    // The group of that name, or nullptr.
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;

    // Binds `parameter` to the volume of `group` (a group of this mixer). Rebinding a name
    // replaces the old binding.
    void ExposeVolume(std::string parameter, std::shared_ptr<AudioMixerGroup> group);
    // Sets an exposed parameter in decibels. False (nothing changed, one log line) when no
    // parameter has that name or the value is not a number.
    bool SetFloat(std::string_view parameter, float db);
    // False when no parameter has that name.
    bool GetFloat(std::string_view parameter, float& db) const;

private:
    struct Exposed {
        std::string name;
        std::shared_ptr<AudioMixerGroup> group;
    };
    const Exposed* Find(std::string_view parameter) const;

    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::vector<Exposed> exposed_;
};

}  // namespace engine
