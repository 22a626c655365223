#include "match/BuildingManager.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "match/Building.h"
#include "units/GameUtil.h"

namespace game {

void BuildingManager::Awake() {
    if (instance_ && instance_ != this) {
        engine::Destroy(this);
        return;
    }
    instance_ = this;
}

void BuildingManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

Building* BuildingManager::GetBuildingToDestroy() const {
    // Keys are sibling positions 0..n-1, so map order is attack order.
    for (const auto& [position, building] : buildings)
        if (!GameUtil::IsDeadOrNull(building.Get())) return building.Get();
    return nullptr;
}

void BuildingManager::Update() {
    if (!engine::Input::GetKeyDown("F")) return;
    // Development shortcut: no damager, so the guards are not taunted by it.
    if (Building* building = GetBuildingToDestroy())
        building->TakeDamage(Building::KillDamage, nullptr);
}

}  // namespace game
