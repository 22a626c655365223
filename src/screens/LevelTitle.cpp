/*
 * Writes the match title whenever a level enters phasePreStart, using the static Title rule that
 * the menu and the editor also call with their saved indexes.
 */
#include "screens/LevelTitle.h"

#include "match/MatchManager.h"

#include "designdata/GameDesign.h"
#include "engine/ui/Text.h"
#include "foundation/Saturating.h"
#include "progress/SaveLoadManager.h"

namespace game {

using State = MatchManager::MatchState;

void LevelTitle::Awake() {
    matchStateChanged_ = MatchManager::OnMatchStateChanged.Subscribe([this](State, State newState) {
        const MatchManager* match = MatchManager::Instance;
        if (newState != State::phasePreStart || !titleText || !match || !GameDesign::config) return;
        // The saved count moves on only when the level is won, after its last phase started.
        const int levelIndex =
            SaveLoadManager::Instance ? SaveLoadManager::Instance->playerSave.levelIndex : 0;
        titleText->SetText(
            Title(*GameDesign::config, match->currentWorld, match->currentMission, levelIndex));
    });
}

std::string LevelTitle::Title(const GameDesignSO& design, int world, int mission, int levelIndex) {
    // The range test comes first, so worlds[world] is read only for a valid world. In a world of 5
    // levels, mission 4 is the boss; an unknown world falls back to the numbered form.
    const bool boss = world >= 0 && world < static_cast<int>(design.worlds.size()) &&
                      mission == static_cast<int>(design.worlds[world].levels.size()) - 1;
    // Saturating, so the largest int does not overflow.
    return boss ? "Boss Level" : "Level " + std::to_string(SaturatingAdd(levelIndex, 1));
}

}  // namespace game
