#pragma once
// UnitBrain: the target finder of one entity. It asks the physics layer which trigger volumes
// lie in a sphere around its owner, filtered by the layers of the opposing faction (targets) or
// of its own (allies). Every query reuses the brain's fixed 16-entry buffer, so a search costs no
// allocation; GetAlliesInRange returns its list by value, held inline.
//
// @warning The buffer is shared by every query of the brain: each query consumes its results
// before the next one runs. When more than 16 volumes are in the sphere, only the 16 the
// physics layer returns are seen.
#include <array>
#include <vector>

#include "engine/core/Layers.h"

namespace engine {
class Collider;
}

namespace game {

class Damageable;
class Unit;

class UnitBrain {
public:
    static constexpr int CollidersCount = 16;

    virtual ~UnitBrain() = default;

    // Authored with the template: targets on the other faction's layer, allies on the owner's.
    engine::LayerMask alliesLayerMask = engine::LayerMask::Nothing();
    engine::LayerMask targetLayerMask = engine::LayerMask::Nothing();

    // Binds the brain to the entity it works for (not a target).
    void Initialize(Damageable* unit) { target = unit; }
    Damageable* Owner() const { return target; }

    // The living opponent nearest to the owner within its vision range, or none.
    virtual Damageable* GetNearestHostileEntity();
    // Whether one of unit's volumes reaches into the sphere of radius range around the owner.
    bool IsInRange(const Damageable* unit, float range);
    // At most one per volume of a query, held inline: alerting the allies on every hit allocates
    // nothing.
    struct Allies {
        std::array<Unit*, CollidersCount> units{};
        std::size_t count = 0;
        Unit* const* begin() const { return units.data(); }
        Unit* const* end() const { return units.data() + count; }
        std::size_t size() const { return count; }
    };
    // Living units with a volume in range on the allies' layers; one entry per volume, so a
    // unit may appear twice, and the owner itself when its volume is on those layers.
    Allies GetAlliesInRange(float range);

protected:
    // Fills colliders; returns how many entries are valid.
    int Query(float radius, engine::LayerMask mask);

    Damageable* target = nullptr;
    std::array<engine::Collider*, CollidersCount> colliders{};
};

// The player's units take the building to destroy when no opponent unit is in sight.
class PlayerBrain : public UnitBrain {
public:
    Damageable* GetNearestHostileEntity() override;
};

// An opponent's guard only ever fights units it can see.
class OpponentBrain : public UnitBrain {};

}  // namespace game
