#pragma once
// CameraController: the camera rig that follows the fight down the row of buildings. The rig
// moves only along world z; the camera sits on a child (cameraChild) whose local z is the zoom.
//
//   level start (menu -> phasePreStart)  framing view of the first building at once
//   phasePreStart                        framing view of the next building over transitionTime
//   phasePlayed                          pushes in to the fighting view over fightTransitionTime
//   phaseEnded                           drifts 40% of the way to the next framing position
//   upgradePhaseStarted                  framing view of the next building over transitionTime
//
// Tweens are started without stopping earlier ones; where two overlap the later one decides.
// With no building left to destroy every move does nothing.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "match/MatchState.h"

namespace engine {
class Transform;
}

namespace game {

class CameraController : public engine::Component {
public:
    float zoom = -30;             // camera child's local z in the framing view
    float zOffsetFromTarget = 0;  // the rig stands this far short of the building along z
    float transitionTime = 0;     // seconds of the move to the next building
    engine::Transform* cameraChild = nullptr;
    float fightZoom = -30;
    float fightZOffsetFromTarget = 0;
    float fightTransitionTime = 3;

    // Share of the way to the next framing position covered while the next phase is prepared.
    static constexpr float DriftShare = 0.4f;
    static constexpr float DriftTime = 1.5f;

    void Awake() override;
    void OnDestroy() override;

    // A hit that takes at least this share of its target's full health shakes the camera a
    // little (at most once per kShakeInterval), so brutes and bombs land with weight.
    static constexpr float kHeavyHitShare = 0.25f;
    static constexpr float kShakeInterval = 0.35f;

    void OnMatchStateChanged(MatchState oldState, MatchState newState);
    void Shake(float degrees);
    void MoveCameraToNextBuilding(float time);
    void FightModeCamera();

    // The rig is still on its way (the slot bar waits for it to settle before taking cards).
    static bool IsPanning();

private:
    inline static CameraController* instance_ = nullptr;
    engine::Subscription matchStateChanged_;
    engine::Subscription damageTaken_;
    double lastShake_ = -1e9;
};

}  // namespace game
