#pragma once
// AreaOfEffect: a sphere that grows from nothing to its radius over GrowDuration (out-back, so
// it overshoots slightly) and hurts, once each, the entities of another faction than its
// shooter's whose receiving volumes it reaches; then it returns to its pool. An entity walking
// into it while it grows is hurt too. Spawned by melee area units in front of themselves and by
// area projectiles at their point of impact.
//
// Pooled: every use starts with Initialize.
#include "engine/core/Ref.h"
#include "foundation/PoolComponent.h"
#include "units/Faction.h"

namespace engine {
class SphereCollider;
class Transform;
}  // namespace engine

namespace game {

class AudioData;
class Damageable;

class AreaOfEffect : public PoolComponent {
public:
    static constexpr float GrowDuration = 0.7f;

    // Stored with the template.
    engine::Transform* graphics = nullptr;  // the visible part, scaled to the radius
    const AudioData* sfx = nullptr;

    Damageable* Shooter() const { return shooter_.Get(); }
    float Damage() const { return damage_; }
    // The shooter's faction, kept for the whole growth (the shooter may die meanwhile).
    Faction ShooterFaction() const { return shooterFaction_; }

    void Awake() override;
    // Starts an area taken from the pool and already placed at its centre.
    void Initialize(Damageable* shooter, float damage, float radius);

    void OnGetFromPool() override {}
    void OnReleasedFromPool() override {}

private:
    engine::SphereCollider* sphereVolume_ = nullptr;
    engine::Ref<Damageable> shooter_;
    Faction shooterFaction_ = Faction::Player;
    float damage_ = 0;
};

}  // namespace game
