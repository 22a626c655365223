#pragma once
// UnitHolder: what a player's units hang under in the hierarchy (their group, placement/UnitGroup),
// told when one of them died; a unit finds it among its parents without knowing the group.
namespace game {

class UnitHolder {
public:
    // Called by each dying unit under it.
    virtual void OnUnitDie() = 0;

protected:
    ~UnitHolder() = default;
};

}  // namespace game
