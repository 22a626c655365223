/*
 * Turns match state changes into tweens of the rig along world z and of the camera child along its
 * local z, both aimed at the building the manager currently names as the one to destroy. A second
 * subscription turns heavy hits into short rotation shakes of the child, leaving the rig itself
 * alone. The static IsPanning asks about those tweens through the instance that Awake registers,
 * so it answers false before Awake and after OnDestroy.
 */
#include "presentation/CameraController.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "match/MatchManager.h"
#include "units/Building.h"
#include "units/BuildingManager.h"
#include "units/Damageable.h"

namespace game {

using State = MatchManager::MatchState;

namespace {

// The building to destroy, or none (no manager, or every building fell).
Building* Target() {
    BuildingManager* manager = BuildingManager::Instance();
    return manager ? manager->GetBuildingToDestroy() : nullptr;
}

}  // namespace

void CameraController::Awake() {
    instance_ = this;
    matchStateChanged_ = MatchManager::OnMatchStateChanged.Subscribe(
        [this](State oldState, State newState) { OnMatchStateChanged(oldState, newState); });
    damageTaken_ =
        Damageable::OnAnyDamageTaken.Subscribe([this](Damageable* hit, float lost, Damageable*) {
            // A missing target or a full health of 0 counts as no hit. With 200 full health a loss
            // of 50 shakes the camera, a loss of 49 does not.
            const float full = hit ? hit->MaxHealth().CurrentValue() : 0;
            if (full > 0 && lost >= kHeavyHitShare * full) Shake(0.35f);
        });
}

void CameraController::Shake(float degrees) {
    // Hits that come too early are dropped, not queued. lastShake_ starts far in the past, so the
    // first one passes.
    if (!cameraChild || engine::Time::GameTime() - lastShake_ < kShakeInterval) return;
    lastShake_ = engine::Time::GameTime();
    engine::Tweens::ShakeRotation(*cameraChild, 0.2f, {degrees, degrees, degrees * 0.5f}, 18);
}

void CameraController::OnDestroy() {
    matchStateChanged_.Unsubscribe();
    // Cleared only while it still points here, so a late destroy does not erase a newer rig's
    // registration.
    if (instance_ == this) instance_ = nullptr;
}

bool CameraController::IsPanning() {
    return instance_ &&
           (engine::Tweens::IsTweening(&instance_->transform()) ||
            (instance_->cameraChild && engine::Tweens::IsTweening(instance_->cameraChild)));
}

void CameraController::OnMatchStateChanged(State oldState, State newState) {
    switch (newState) {
        case State::phasePreStart:
            MoveCameraToNextBuilding(oldState == State::menu ? 0 : transitionTime);
            break;
        case State::upgradePhaseStarted:
            // Frames the army on the grid while an upgrade is chosen and takes effect.
            MoveCameraToNextBuilding(transitionTime);
            break;
        case State::phasePlayed:
            FightModeCamera();
            break;
        case State::phaseEnded:
            if (Building* target = Target()) {
                // With the rig at z 10 and the framing position at 30, the drift ends at 10 + 20 *
                // 0.4 = 18.
                const float rz = transform().Position().z;
                const float framing = target->transform().Position().z - zOffsetFromTarget;
                engine::Tweens::MoveZ(transform(), rz + (framing - rz) * DriftShare, DriftTime)
                    .SetEase(engine::Ease::InOutSine);
            }
            break;
        default:
            break;
    }
}

void CameraController::MoveCameraToNextBuilding(float time) {
    Building* target = Target();
    if (!target) return;
    engine::Tweens::MoveZ(transform(), target->transform().Position().z - zOffsetFromTarget, time)
        .SetEase(engine::Ease::InOutSine);
    if (cameraChild) engine::Tweens::LocalMoveZ(*cameraChild, zoom, time);
}

void CameraController::FightModeCamera() {
    Building* target = Target();
    if (!target) return;
    if (cameraChild) engine::Tweens::LocalMoveZ(*cameraChild, fightZoom, fightTransitionTime);
    engine::Tweens::MoveZ(transform(), target->transform().Position().z - fightZOffsetFromTarget,
                          fightTransitionTime);
}

}  // namespace game
