#pragma once
// VideoHand: a hand graphic that follows the real pointer, open or pressed, for recording
// trailers of the game. It takes no part in the tutorials and is in the scene only when the
// design flag `videoHand` is set. VideoHandBehaviour shows it while the player places an army or
// chooses an upgrade or looks at an end popup, and hides it during fights.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "match/MatchState.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class VideoHand : public engine::Component {
public:
    static VideoHand* instance;

    engine::Transform* hand = nullptr;
    engine::GameObject* handNormal = nullptr;
    engine::GameObject* handClick = nullptr;

    // Activates or deactivates the hand's object (nothing when there is no video hand).
    static void SetActive(bool active);

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;
};

class VideoHandBehaviour : public engine::Component {
public:
    void Awake() override;
    void OnMatchStateChanged(MatchState oldState, MatchState newState);

private:
    engine::Subscription matchStateChanged_;
};

}  // namespace game
