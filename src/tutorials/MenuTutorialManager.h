#pragma once
// MenuTutorialManager: the formation editor's lesson. While the editor is open and the player is
// not touching the screen, the pointer hand drags the first reserve card onto the first card of
// the formation row, over and over. The first swap of any two cards ends it for good and saves
// it as done; starting a level hides it without saving, so it is offered again after the next
// scene load. It shows no text and waits for no idle time.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "match/MatchState.h"

namespace engine {
class Transform;
}

namespace game {

class MenuTutorialManager : public engine::Component {
public:
    engine::RoutineHandle tutorialCo;
    bool isClicking = false;

    void Awake() override;
    void OnDisable() override;
    void Update() override;

    void TutorialCompleted();
    void MatchStarted(MatchState oldState, MatchState newState);
    void HideTutorial();
    engine::Routine SwapTutorial(engine::Transform* from, engine::Transform* to);

private:
    engine::Subscription swapped_;
    engine::Subscription matchStateChanged_;
};

}  // namespace game
