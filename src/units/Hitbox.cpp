#include "units/Hitbox.h"

#include "engine/physics/Collider.h"
#include "units/Hurtbox.h"

namespace game {

void Hitbox::OnTriggerEnter(engine::Collider& other) {
    if (Hurtbox* hurtbox = other.GetComponent<Hurtbox>()) hurtbox->TriggerEnterBy(*this);
}

void Hitbox::OnTriggerStay(engine::Collider& other) {
    if (Hurtbox* hurtbox = other.GetComponent<Hurtbox>()) hurtbox->TriggerStayBy(*this);
}

void Hitbox::OnTriggerExit(engine::Collider& other) {
    if (Hurtbox* hurtbox = other.GetComponent<Hurtbox>()) hurtbox->TriggerExitBy(*this);
}

}  // namespace game
