#pragma once
// AudioKey: the handle of one played cue. Values are never reused, so a key kept after its sound
// ended can never stop a later sound that happens to play on the same emitter.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace game {

class AudioData;

struct AudioKey {
    std::int32_t Value = -1;
    const AudioData* audioData = nullptr;

    static const AudioKey Invalid;

    bool operator==(const AudioKey& other) const = default;
};

inline constexpr AudioKey AudioKey::Invalid{-1, nullptr};

}  // namespace game

template <>
struct std::hash<game::AudioKey> {
    std::size_t operator()(const game::AudioKey& key) const noexcept {
        std::size_t h = std::hash<std::int32_t>{}(key.Value);
        if (key.audioData) h ^= std::hash<const game::AudioData*>{}(key.audioData);
        return h;
    }
};
