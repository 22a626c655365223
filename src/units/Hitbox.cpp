/*
 * Contacts go one way: the hitbox finds the Hurtbox on the touched collider and hands itself over,
 * and the receiver can then ask it for the projectile or area it belongs to.
 */
#include "units/Hitbox.h"

#include "engine/physics/Collider.h"
#include "units/AreaOfEffect.h"
#include "units/Hurtbox.h"
#include "units/Projectile.h"

namespace game {

void Hitbox::OnTriggerEnter(engine::Collider& other) {
    if (Hurtbox* hurtbox = other.Attached<Hurtbox>()) hurtbox->TriggerEnterBy(*this);
}

void Hitbox::OnTriggerStay(engine::Collider& other) {
    if (Hurtbox* hurtbox = other.Attached<Hurtbox>()) hurtbox->TriggerStayBy(*this);
}

void Hitbox::OnTriggerExit(engine::Collider& other) {
    if (Hurtbox* hurtbox = other.Attached<Hurtbox>()) hurtbox->TriggerExitBy(*this);
}

void Hitbox::Resolve() {
    // Both owners are cached together, a null result included, until the object's component
    // version changes. The stored version starts at ~0u so that the first call searches.
    if (resolvedVersion_ == gameObject().ComponentsVersion()) return;
    resolvedVersion_ = gameObject().ComponentsVersion();
    projectile_ = GetComponentInParent<Projectile>(true);
    area_ = GetComponentInParent<AreaOfEffect>(true);
}

Projectile* Hitbox::OwningProjectile() {
    Resolve();
    return projectile_.Get();
}

AreaOfEffect* Hitbox::OwningArea() {
    Resolve();
    return area_.Get();
}

}  // namespace game
