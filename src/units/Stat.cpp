/*
 * Each setter stores its part before raising OnChanged, so a listener reading CurrentValue() gets
 * the new product: 10 times 1.5 gives 15.
 */
#include "units/Stat.h"

namespace game {

void Stat::SetBaseValue(float value) {
    baseValue_ = value;
    OnChanged.Raise();
}

void Stat::AddBaseValue(float amount) {
    baseValue_ += amount;
    OnChanged.Raise();
}

void Stat::SetMultiplier(float value) {
    multiplier_ = value;
    OnChanged.Raise();
}

void Stat::AddMultiplier(float amount) {
    multiplier_ += amount;
    OnChanged.Raise();
}

}  // namespace game
