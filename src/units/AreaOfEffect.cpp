/*
 * Runs one use of a pooled damage sphere: Initialize stores the hit data, gives the graphics their
 * full size at once and lets a tween grow only the collider, whose completion releases the area.
 */
#include "units/AreaOfEffect.h"

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/Tween.h"
#include "units/Damageable.h"

namespace game {

void AreaOfEffect::Awake() {
    sphereVolume_ = GetComponentInChildren<engine::SphereCollider>(true);
}

void AreaOfEffect::Initialize(Damageable* shooter, float damage, float radius) {
    shooter_ = shooter;
    // An area without a shooter counts as the player's, so it spares the player's entities.
    shooterFaction_ = shooter ? shooter->Faction() : Faction::Player;
    damage_ = damage;
    if (sfx && AudioManager::Instance) AudioManager::Instance->PlayAudio(sfx, glm::vec3(0));
    if (graphics) graphics->SetLocalScale(glm::vec3(radius));
    if (!sphereVolume_) return;
    // The tween reads its start from the collider, which may still hold the radius of the last
    // use.
    sphereVolume_->SetRadius(0);
    engine::SphereCollider* volume = sphereVolume_;
    engine::Tweens::To([volume] { return volume->Radius(); },
                       [volume](float r) { volume->SetRadius(r); }, radius, GrowDuration, this)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([this] { Release(); });
}

}  // namespace game
