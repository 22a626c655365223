/*
 * Passes each contact on to the responder cached in Awake, which decides what it means; a null
 * hurtboxResponder drops the contact silently.
 */
#include "units/Hurtbox.h"

#include "units/IHurtboxResponder.h"

namespace game {

void Hurtbox::Awake() {
    hurtboxResponder = GetComponentInParent<IHurtboxResponder>(true);
}

void Hurtbox::TriggerEnterBy(Hitbox& hitbox) {
    if (hurtboxResponder) hurtboxResponder->TriggerEnterBy(hitbox);
}

void Hurtbox::TriggerExitBy(Hitbox& hitbox) {
    if (hurtboxResponder) hurtboxResponder->TriggerExitBy(hitbox);
}

void Hurtbox::TriggerStayBy(Hitbox& hitbox) {
    if (hurtboxResponder) hurtboxResponder->TriggerStayBy(hitbox);
}

}  // namespace game
