#pragma once
// LevelTitle: the name of the level being played at the top of the match screen, by the same rule
// as the main menu and the formation editor: "Level {n}" with n the number of levels won so far
// plus one, or "Boss Level" for the last level of a world.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "match/MatchState.h"

namespace engine {
class Text;
}

namespace game {

struct GameDesignSO;

class LevelTitle : public engine::Component {
public:
    engine::Text* titleText = nullptr;

    void Awake() override;
    void OnDestroy() override { matchStateChanged_.Unsubscribe(); }

    // "Boss Level" when `mission` is the last level of `world`, else "Level {levelIndex + 1}".
    static std::string Title(const GameDesignSO& design, int world, int mission, int levelIndex);

private:
    engine::Subscription matchStateChanged_;
};

}  // namespace game
