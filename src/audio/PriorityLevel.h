#pragma once
// Priority of an audio source when the device runs out of voices: lower is more important.
namespace game {

enum class PriorityLevel : int {
    Highest = 0,
    High = 64,
    Standard = 128,
    Low = 194,
    VeryLow = 256,
};

}  // namespace game
