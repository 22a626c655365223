/*
 * Looks up a state's name by its number, so the table must keep the order of the enum and grow
 * with kMatchStateCount.
 */
#include "match/MatchState.h"

namespace game {

std::string_view MatchStateName(MatchState state) {
    static constexpr std::string_view kNames[kMatchStateCount] = {
        "menu",       "phasePreStart",       "phaseStarted",          "phasePlayed",
        "phaseEnded", "upgradePhaseStarted", "upgradePhaseCompleted", "matchWin",
        "matchWinUI", "matchFailed"};
    const int index = static_cast<int>(state);
    return index >= 0 && index < kMatchStateCount ? kNames[index] : "unknown";
}

}  // namespace game
