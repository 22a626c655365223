#pragma once
// Hurtbox: on the receiving volume of an entity. It relays the contacts of hitboxes to the first
// IHurtboxResponder on its own object or its nearest ancestor with one (the entity's Damageable),
// found when it wakes; without one, contacts are ignored.
#include "engine/core/Component.h"

namespace game {

class Hitbox;
class IHurtboxResponder;

class Hurtbox : public engine::Component {
public:
    IHurtboxResponder* hurtboxResponder = nullptr;

    void Awake() override;
    virtual void TriggerEnterBy(Hitbox& hitbox);
    virtual void TriggerExitBy(Hitbox& hitbox);
    virtual void TriggerStayBy(Hitbox& hitbox);
};

}  // namespace game
