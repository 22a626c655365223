/*
 * Places a record on its timeline: pass lengths and loop counts come from the record, and PointAt
 * and EndOfCurrentLoop turn seconds into a pass, a progress and an end time.
 */
#include "engine/tween/TweenTimeline.h"

#include <algorithm>
#include <cmath>

namespace engine::tween {

double SaneSeconds(double value) {
    return value > 0 ? std::min(value, 1e9) : 0;
}

std::int64_t PassIndex(double passes) {
    const double index = std::floor(passes + kTimeEpsilon);
    // Written as a negation so that NaN also gives 0. The cap comes before the cast, as converting
    // an out-of-range double is undefined.
    if (!(index > 0)) return 0;
    return index >= 1e15 ? static_cast<std::int64_t>(1e15) : static_cast<std::int64_t>(index);
}

int LoopCount(const Record& r) {
    return r.loops < 0 ? -1 : (r.loops == 0 ? 1 : r.loops);
}

double PassLength(const Record& r) {
    return r.property == Property::Sequence ? r.sequenceLength : r.duration;
}

double TotalLength(const Record& r) {
    const int loops = LoopCount(r);
    return r.delay + PassLength(r) * (loops < 0 ? 1 : loops);
}

TweenPoint PointAt(const Record& r, double local) {
    if (r.duration <= 0) return {1, true};
    const int loops = LoopCount(r);
    const double passes = local / r.duration;
    std::int64_t pass = PassIndex(passes);
    double within = std::clamp(passes - static_cast<double>(pass), 0.0, 1.0);
    bool finished = false;
    if (loops > 0 && pass >= loops) {
        // Staying on the last pass keeps its direction: a yoyo of 2 loops ends on pass 1,
        // backward, at progress 0.
        pass = loops - 1;
        within = 1;
        finished = true;
    }
    const bool backward = r.loopType == LoopType::Yoyo && (pass & 1) != 0;
    return {static_cast<float>(backward ? 1 - within : within), finished};
}

double EndOfCurrentLoop(Record& r) {
    const double pass = PassLength(r);
    const double played = std::max(r.elapsed - r.delay, 0.0);
    // With delay 1, pass 2 and elapsed 6, two loops are done, so loops becomes 3 and the end is 7.
    const double loopsDone = pass > 0 ? std::floor(played / pass + kTimeEpsilon) : 0;
    r.loops = static_cast<int>(std::min(loopsDone + 1, 1e9));
    return r.delay + pass * (loopsDone + 1);
}

}  // namespace engine::tween
