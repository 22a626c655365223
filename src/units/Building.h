#pragma once
// Building: an opponent building, the fighting entity of one phase. It owns its guard units
// (the Units under unitsContainer), makes them fight back when it is hit and kills them when it
// falls, then tells the match (MatchManager::OnBuildingDie) and announces its fall through the
// static OnBuildingDie.
//
// Life: created and registered with BuildingManager under its sibling position (so it is the
// target as soon as it exists) -> initialized on its first frame with its guards (all waiting)
// -> activated when its phase is played -> dead; it stays registered as a fallen building.
#include <vector>

#include "engine/core/Event.h"
#include "units/Damageable.h"

namespace engine {
class Transform;
}

namespace game {

class Unit;

class Building : public Damageable {
public:
    Building() : Damageable(Kind::Building) {}

    // A building has fallen; raised after its guards died.
    inline static engine::Event<Building> OnBuildingDie;

    // Damage that kills anything at once (guards of a fallen building, the development key).
    static constexpr float KillDamage = 2147483648.0f;

    // Level data: parent of the guard units.
    engine::Transform* unitsContainer = nullptr;

    // Guards found at creation; destroyed guards stay in the list (read through Ref).
    const std::vector<engine::Ref<Unit>>& Units() const { return units_; }
    int UnitsCount() const { return unitsCount_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Itself, then each guard at the guard's own stored level (one unit each).
    void Initialize(game::Faction faction, int lvl, int numberOfUnits) override;
    // Itself, then each guard: they start looking for targets.
    void Activate() override;

protected:
    // OnDie and OnDamageableDie, then every living guard dies, then the match hears of the fall,
    // then OnBuildingDie.
    void Die() override;

private:
    void OnBuildingTakeDamage(float damage, Damageable* damager);

    std::vector<engine::Ref<Unit>> units_;
    int unitsCount_ = 0;
    engine::Subscription takeDamage_;
};

}  // namespace game
