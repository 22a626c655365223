#pragma once
// Remapping a value from one interval onto another.
namespace game {

class StaticMath {
public:
    // (value - fromMin) / (fromMax - fromMin) x (toMax - toMin) + toMin, not clamped. Callers pass
    // distinct fromMin and fromMax.
    static float Remap(float value, float fromMin, float fromMax, float toMin, float toMax) {
        return (value - fromMin) / (fromMax - fromMin) * (toMax - toMin) + toMin;
    }
    // As Remap with the position in the from-interval limited to [0, 1]; an empty from-interval
    // (fromMin == fromMax) maps everything to toMin.
    static float RemapClamped(float value, float fromMin, float fromMax, float toMin, float toMax) {
        float t = 0;
        if (fromMin != fromMax) {
            t = (value - fromMin) / (fromMax - fromMin);
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
        }
        return toMin + (toMax - toMin) * t;
    }
};

}  // namespace game
