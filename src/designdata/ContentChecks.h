#pragma once
// The sense checks of content values shared by every content reader: the range a number must
// lie in, and what a name that becomes part of a file path or a lookup may look like.
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// A closed range [min, max], or (min, max] when aboveMin: a value that must be more than min
// (a speed, a health, a rate: zero would make the game stall).
struct NumberRange {
    double min, max;
    bool aboveMin = false;
};

// Counts of money, prices, rewards and gems: never negative, large values allowed.
inline constexpr NumberRange kMoneyRange{0, 1e9};

// "" when value lies in the range, else why not, in a few words ("-3 is below 0",
// "1e+30 is above 1000", "0 is not above 0"); the value is written as the type it was read as.
std::string OutOfRange(std::int32_t value, const NumberRange& range);
std::string OutOfRange(float value, const NumberRange& range);

// A plain identifier: 1 to 64 letters, digits, '_' or '-', not starting with '-'. Never a path:
// no separators, no dots, so never "..".
bool IsPlainName(std::string_view name);
// A plain identifier followed by one extension (".wav"): a file directly inside its folder.
bool IsPlainFileName(std::string_view name);

}  // namespace game
