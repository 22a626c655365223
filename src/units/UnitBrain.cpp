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
    const int count = Query(range, targetLayerMask);
    return GameUtil::ContainsTarget(unit, colliders.data(), count);
}

UnitBrain::Allies UnitBrain::GetAlliesInRange(float range) {
    const int count = Query(range, alliesLayerMask);
    Allies allies;
    for (int i = 0; i < count; ++i) {
        Unit* unit = colliders[i]->GetComponentInParent<Unit>(true);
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
