#include "units/UnitBrain.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "units/Building.h"
#include "units/BuildingManager.h"
#include "units/GameUtil.h"
#include "units/Unit.h"

namespace game {

int UnitBrain::Query(float radius, engine::LayerMask mask) {
    return engine::Physics::OverlapSphereNonAlloc(target->transform().Position(), radius,
                                                  colliders.data(), CollidersCount, mask);
}

Damageable* UnitBrain::GetNearestHostileEntity() {
    const int count = Query(target->VisionRange().CurrentValue(), targetLayerMask);
    return GameUtil::NearestAlive(target->transform().Position(), colliders.data(), count);
}

bool UnitBrain::IsInRange(const Damageable* unit, float range) {
    if (!unit) return false;
    const Damageable::Volumes volumes = unit->OwnVolumes();
    if (volumes.several) {
        const int count = Query(range, targetLayerMask);
        return GameUtil::ContainsTarget(unit, colliders.data(), count);
    }
    // One volume (a fighter's body): whether the query would return it, asked without making
    // the list and looking at every volume on it.
    return volumes.first &&
           engine::Physics::OverlapSphereFinds(*volumes.first, target->transform().Position(),
                                               range, CollidersCount, targetLayerMask);
}

UnitBrain::Allies UnitBrain::GetAlliesInRange(float range) {
    const int count = Query(range, alliesLayerMask);
    Allies allies;
    for (int i = 0; i < count; ++i) {
        // A unit's volume is on its own object: its collider has the Damageable at hand, and the
        // walk up the parents (a look at every component on the way) is left to other volumes.
        // The first Damageable of an object, when a Unit, is also its first Unit.
        Damageable* entity = colliders[i]->Attached<Damageable>();
        Unit* unit = entity && entity->KindOf() == Damageable::Kind::Unit
                         ? static_cast<Unit*>(entity)
                         : colliders[i]->GetComponentInParent<Unit>(true);
        if (!GameUtil::IsDeadOrNull(unit)) allies.units[allies.count++] = unit;
    }
    return allies;
}

Damageable* PlayerBrain::GetNearestHostileEntity() {
    if (Damageable* found = UnitBrain::GetNearestHostileEntity()) return found;
    BuildingManager* manager = BuildingManager::Instance();
    return manager ? manager->GetBuildingToDestroy() : nullptr;
}

}  // namespace game
