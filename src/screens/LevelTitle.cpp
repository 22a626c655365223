#include "screens/LevelTitle.h"

#include "engine/ui/Text.h"
#include "match/GameDesign.h"

namespace game {

using State = MatchManager::MatchState;

void LevelTitle::Awake() {
    matchStateChanged_ = MatchManager::OnMatchStateChanged.Subscribe([this](State, State newState) {
        const MatchManager* match = MatchManager::Instance;
        if (newState != State::phasePreStart || !titleText || !match || !GameDesign::config) return;
        titleText->SetText(Title(*GameDesign::config, match->currentWorld, match->currentMission));
    });
}

std::string LevelTitle::Title(const GameDesignSO& design, int world, int mission) {
    int number = mission + 1;
    for (int w = 0; w < world && w < static_cast<int>(design.worlds.size()); ++w)
        number += static_cast<int>(design.worlds[w].levels.size());
    const bool boss = world >= 0 && world < static_cast<int>(design.worlds.size()) &&
                      mission == static_cast<int>(design.worlds[world].levels.size()) - 1;
    return boss ? "Boss Level" : "Level " + std::to_string(number);
}

}  // namespace game
