#pragma once
// MatchState: the stages of one match. MatchManager holds the current one and announces every
// change (MatchManager::OnMatchStateChanged); code that only reads or reacts to a state needs
// this header alone.
#include <cstdint>
#include <string_view>

namespace game {

enum class MatchState : std::int32_t {
    menu = 0,           // scene loaded, no level running
    phasePreStart = 1,  // a phase is prepared; nothing placed in it yet
    phaseStarted = 2,   // the army is on the grid; the play button is offered
    phasePlayed = 3,    // the fight runs
    phaseEnded = 4,     // the building under attack fell
    upgradePhaseStarted = 5,
    upgradePhaseCompleted = 6,
    matchWin = 7,    // the last building fell
    matchWinUI = 8,  // the win screen is shown
    matchFailed = 9  // every player unit was lost in a fight
};
inline constexpr int kMatchStateCount = 10;

// "menu", "phasePreStart", ...; "unknown" outside the states.
std::string_view MatchStateName(MatchState state);

}  // namespace game
