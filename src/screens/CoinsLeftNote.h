#pragma once
// CoinsLeftNote: a short note that the army went to fight while the coins could still buy a
// unit ("45 coins left unspent!"). It shows over the fight for ShowSeconds, then fades; it never
// stops the fight nor waits for an answer.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "match/MatchManager.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

class SlotsController;

class CoinsLeftNote : public engine::Component {
public:
    static constexpr float ShowSeconds = 2.5f;
    static constexpr float FadeSeconds = 0.4f;

    // Scene data.
    engine::Text* text = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
    const SlotsController* slots = nullptr;  // whose cards tell whether a unit can be bought

    void Awake() override;
    void OnDestroy() override;

    bool Shown() const;

private:
    void OnMatchStateChanged(MatchManager::MatchState oldState, MatchManager::MatchState newState);

    engine::Subscription matchStateChanged_;
};

}  // namespace game
