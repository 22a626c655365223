#pragma once
// Internal to the tween module: where a tween stands on its timeline. Lengths, loop passes and
// the progress of a single tween at a time, without touching what it moves.
#include <cstdint>

#include "engine/tween/TweenRecord.h"

namespace engine::tween {

// Frame deltas are floats summed in doubles; a tween of 0.5 s at 60 frames per second must end
// on frame 30 even when the sum lands a hair short.
inline constexpr double kTimeEpsilon = 1e-6;
// A looping sequence plays every pass it crossed in one update, up to this many; beyond that
// (a tiny sequence on a long frame) the passes in between are skipped.
inline constexpr std::int64_t kMaxPassesPerUpdate = 64;

// Lengths and times as given, with negative and NaN ones read as 0 and endless ones capped.
double SaneSeconds(double value);
// Index of the loop pass that `passes` (elapsed / pass length) falls in, safe for any size.
std::int64_t PassIndex(double passes);

// -1 for endless loops; 0 and 1 both play once.
int LoopCount(const Record& r);
// One loop: the duration, or a sequence's span.
double PassLength(const Record& r);
// Delay + one loop x loops (one loop when endless).
double TotalLength(const Record& r);

// Where a single tween (not a sequence) is `local` seconds after its delay.
struct TweenPoint {
    float progress;  // 0..1 along the ease, turned back on yoyo return passes
    bool finished;   // it has run its whole length
};
TweenPoint PointAt(const Record& r, double local);

// Where killing with completion puts an endless tween: the end of the loop it is in. Fixes its
// loop count to the loops played so far plus that one and returns that time (delay included).
double EndOfCurrentLoop(Record& r);

}  // namespace engine::tween
