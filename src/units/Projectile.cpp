/*
 * Runs one flight from Initialize to Release. Update steers and moves it, while Hit carries out
 * the impact, stops it and starts the return timer. destroying_ means the timer runs and stop_
 * that movement has ended; a projectile whose target died sets only the first, so it keeps flying
 * while it waits.
 */
#include "units/Projectile.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "foundation/PoolData.h"
#include "units/AreaOfEffect.h"
#include "units/Damageable.h"
#include "units/GameUtil.h"

namespace game {

void Projectile::Initialize(Damageable* shooter, Damageable* target, float damage) {
    shooter_ = shooter;
    target_ = target;
    damage_ = damage;
    const bool area = shooter && shooter->Data() && shooter->Data()->stats.isAreaAtk;
    // The kind of impact is fixed at arming; without a shooter or a card it is a direct hit.
    onHit_ = area ? &Projectile::SpawnArea : &Projectile::DirectHit;
    destroying_ = false;
    stop_ = false;
    if (graphic) graphic->SetActive(true);
    Aim();
}

void Projectile::Aim() {
    Damageable* target = target_.Get();
    if (!target) return;
    const glm::vec3 v =
        target->transform().Position() + glm::vec3(0, AimHeight, 0) - transform().Position();
    // The limit is on the squared length, so it means 0.00001 units; normalizing a zero vector
    // would give NaN.
    if (glm::dot(v, v) < 1e-10f) return;  // keep the last direction
    dir_ = glm::normalize(v);
}

void Projectile::Update() {
    // Tested before stop_, because a projectile that has hit is stopped and would otherwise never
    // be released.
    if (destroying_ && engine::Time::GameTime() >= releaseAt_) {
        Release();
        return;
    }
    if (stop_) return;
    if (GameUtil::IsDeadOrNull(target_.Get()))
        StartDelayedRelease();
    else
        Aim();
    transform().SetPosition(transform().Position() + dir_ * (Speed * engine::Time::DeltaTime()));
}

void Projectile::Hit() {
    if (destroying_) return;
    (this->*onHit_)();
    if (graphic) graphic->SetActive(false);
    if (explosionParticle) explosionParticle->Play();
    // Stepping back comes after the impact call, so that SpawnArea still reads the point of
    // impact.
    transform().SetPosition(transform().Position() - dir_ * HitStepBack);
    stop_ = true;
    StartDelayedRelease();
}

void Projectile::DirectHit() {
    if (Damageable* target = target_.Get()) target->TakeDamage(damage_, shooter_.Get());
}

void Projectile::SpawnArea() {
    // The burst takes the shooter's attack at impact, not the damage fixed at firing.
    Damageable* shooter = shooter_.Get();
    if (!shooter || !shooter->Data() || !shooter->Data()->aoePool) return;
    AreaOfEffect* area = shooter->Data()->aoePool->Get<AreaOfEffect>();
    if (!area) return;
    area->transform().SetPosition(transform().Position());
    area->Initialize(shooter, shooter->Atk().CurrentValue(), shooter->Data()->stats.areaAtkRange);
}

void Projectile::StartDelayedRelease() {
    // Update calls this every frame once the target is dead; without this return the deadline
    // would move on each time.
    if (destroying_) return;
    destroying_ = true;
    releaseAt_ = engine::Time::GameTime() + ReturnDelay;
}

}  // namespace game
