#pragma once
// LevelTitle: the name of the level being played at the top of the match screen: "Level {n}"
// counted across the worlds, or "Boss Level" for the last level of a world.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "match/MatchManager.h"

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

    // "Level {n}" (n from 1, counted over every world) or "Boss Level".
    static std::string Title(const GameDesignSO& design, int world, int mission);

private:
    engine::Subscription matchStateChanged_;
};

}  // namespace game
