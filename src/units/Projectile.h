#pragma once
// Projectile: fired by a ranged unit, it homes in on one target at Speed units per second,
// aiming AimHeight above the target's base. Only that target reacts to it (the contact rule of
// Damageable), so it flies through crowds. On impact it damages the target directly or, for a
// card with area attacks, bursts into an area at the point of impact; then it steps back
// HitStepBack along its flight (the explosion shows on the near side) and returns to its pool
// ReturnDelay seconds later. When its target dies in flight it flies on straight, hurts no one,
// and returns ReturnDelay seconds after the death was noticed.
//
// Pooled: every use starts with Initialize, which resets what the last use changed. The shooter
// is read at impact (its attack and card), so it is held weakly and may have died by then.
#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "foundation/PoolComponent.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace game {

class Damageable;

class Projectile : public PoolComponent {
public:
    static constexpr float Speed = 30;
    static constexpr float AimHeight = 1.4f;
    static constexpr float HitStepBack = 0.6f;
    static constexpr float ReturnDelay = 3;

    // Stored with the template.
    engine::GameObject* graphic = nullptr;  // shown in flight
    engine::ParticleSystem* explosionParticle = nullptr;

    Damageable* Shooter() const { return shooter_.Get(); }
    Damageable* Target() const { return target_.Get(); }
    float Damage() const { return damage_; }
    bool IsDestroying() const { return destroying_; }
    glm::vec3 Direction() const { return dir_; }

    // Arms a projectile taken from the pool and already placed at its starting point.
    void Initialize(Damageable* shooter, Damageable* target, float damage);
    // Impact; called by the target's contact rule. Nothing once on its way back to the pool.
    void Hit();

    void Update() override;
    void OnGetFromPool() override {}
    void OnReleasedFromPool() override {}

private:
    void Aim();
    void DirectHit();
    void SpawnArea();
    void StartDelayedRelease();

    engine::Ref<Damageable> shooter_;
    engine::Ref<Damageable> target_;
    float damage_ = 0;
    void (Projectile::*onHit_)() = &Projectile::DirectHit;
    glm::vec3 dir_{1, 0, 0};
    bool destroying_ = false;
    bool stop_ = false;
    double releaseAt_ = 0;  // game time of the return to the pool, once destroying
};

}  // namespace game
