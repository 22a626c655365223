#pragma once
// UnitReserve: where the player's fallen units wait (the army, placement/UnitManager), switched
// off, until a group that comes back whole after a phase takes one instead of building a new one.
namespace engine {
class Transform;
}

namespace game {

class Unit;

class UnitReserve {
public:
    // What a fallen unit moves under while kept; none: the unit is destroyed instead.
    virtual engine::Transform* Holder() = 0;
    // The unit moved under Holder, switched off, every Ref to it forgotten: kept from now on.
    virtual void Keep(Unit& unit) = 0;

protected:
    ~UnitReserve() = default;
};

}  // namespace game
