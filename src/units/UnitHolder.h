#pragma once
// UnitHolder: what a player's units hang under in the hierarchy (their group, placement/UnitGroup),
// told when one of them died; a unit finds it among its parents without knowing the group.
namespace game {

class Unit;

class UnitHolder {
public:
    // Called by each dying unit under it; the unit is gone from then on (destroyed, or kept
    // aside by the reserve).
    virtual void OnUnitDie(Unit& unit) = 0;

protected:
    ~UnitHolder() = default;
};

}  // namespace game
