/*
 * Runs a building together with its guards by passing initialization, activation, taunts and death
 * on to each of them. Awake collects the guards and registers the building, Start initializes them
 * all, and Activate comes later from outside. Guards are held through Ref, so each loop checks for
 * destroyed ones first.
 */
#include "units/Building.h"

#include "engine/core/GameObject.h"
#include "match/MatchManager.h"
#include "units/BuildingManager.h"
#include "units/GameUtil.h"
#include "units/Unit.h"

namespace game {

void Building::Awake() {
    Damageable::Awake();
    std::vector<Unit*> found;
    if (unitsContainer) unitsContainer->gameObject().GetComponentsInChildren(found);
    units_.assign(found.begin(), found.end());
    unitsCount_ = static_cast<int>(units_.size());
    // The key is the position under the parent, so the buildings of a level need a common parent:
    // two with the same index would overwrite each other's entry.
    if (BuildingManager* manager = BuildingManager::Instance())
        manager->buildings[transform().SiblingIndex()] = this;
    takeDamage_ = OnTakeDamage.Subscribe(
        [this](float damage, Damageable* damager) { OnBuildingTakeDamage(damage, damager); });
}

void Building::Start() {
    // A group size of 1 leaves the building's strength undivided.
    Initialize(game::Faction::Opponent, level, 1);
}

void Building::OnDestroy() {
    takeDamage_.Unsubscribe();
    Damageable::OnDestroy();
}

void Building::Initialize(game::Faction faction, int lvl, int numberOfUnits) {
    Damageable::Initialize(faction, lvl, numberOfUnits);
    for (const auto& unit : units_)
        if (unit) {
            unit->Initialize(faction, unit->level, 1);
            unit->TakePost(*this);
        }
}

void Building::Activate() {
    Damageable::Activate();
    for (const auto& unit : units_)
        if (unit) unit->Activate();
}

// Runs inside TakeDamage before Die, so a killing hit first taunts the guards and then fells them.
void Building::OnBuildingTakeDamage(float, Damageable* damager) {
    if (!damager) return;
    for (const auto& unit : units_)
        if (!GameUtil::IsDeadOrNull(unit.Get())) unit->Taunt(damager);
}

void Building::Die() {
    Damageable::Die();
    // The guards fall with their building and count like any other kill (loot, progress).
    for (const auto& unit : units_)
        if (!GameUtil::IsDeadOrNull(unit.Get())) unit->TakeDamage(KillDamage, this);
    // Health is already 0 here, so a listener that asks the manager for the building to destroy
    // gets the next one standing.
    if (MatchManager::Instance) MatchManager::Instance->OnBuildingDie();
    OnBuildingDie.Raise();
}

}  // namespace game
