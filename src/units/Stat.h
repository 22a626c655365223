#pragma once
// Stat: one tunable value of an entity (speed, range, health...), a base value scaled by a
// multiplier. Upgrades change either part; listeners learn of every change through OnChanged.
#include "engine/core/Event.h"

namespace game {

class Stat {
public:
    explicit Stat(float baseValue = 0, float multiplier = 1)
        : baseValue_(baseValue), multiplier_(multiplier) {}

    float BaseValue() const { return baseValue_; }
    float Multiplier() const { return multiplier_; }
    // Computed on each read, so it always reflects both parts.
    float CurrentValue() const { return baseValue_ * multiplier_; }

    // Both parts at once, without raising OnChanged: the entity is being set up again.
    void Reset(float baseValue, float multiplier) {
        baseValue_ = baseValue;
        multiplier_ = multiplier;
    }

    // Nothing is clamped: upgrades may drive a value to zero or below.
    void SetBaseValue(float value);
    void AddBaseValue(float amount);
    void SetMultiplier(float value);
    void AddMultiplier(float amount);

private:
    // The value first: read every frame, the event only on a change.
    float baseValue_;
    float multiplier_;

public:
    // Raised after every Set/Add, also when the value stayed the same.
    engine::Event<Stat> OnChanged;
};

}  // namespace game
