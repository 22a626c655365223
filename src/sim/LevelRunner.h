#pragma once
// LevelRunner: plays one run of one level headless, phase by phase, on the fixed clock and as
// fast as the machine allows. A run starts from a fresh game scene with the random source
// seeded, so the same level, seed and gestures always play out the same; that is what lets the
// planner try a phase several ways by replaying the run up to it.
//
// The runner sets the run up (which level the player has reached) and reads the outcome from the
// match's battle statistics; everything in between is done by the bot through the PlayerHand.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/PlayerHand.h"

namespace game::sim {

struct LevelId {
    int world = 0;    // index into the design's worlds
    int mission = 0;  // index into that world's levels
    // "W-L", both numbered from 1.
    std::string Name() const;
};

struct PhaseOutcome {
    bool buildingFell = false;
    bool over = false;         // the level is won or lost
    int survivors = 0;         // player units standing when the phase ended
    int coins = 0;             // coins held when it ended
    float buildingHealth = 1;  // share of the building's health left
};

struct RunResult {
    bool won = false;
    double fightSeconds = 0;  // game seconds spent fighting, over the whole level
    float survivingShare = 0;
    int coinsLeft = 0;
    int merges = 0;
};

// A bot's placing for one phase: gestures through the hand until the army is ready.
using Placing = std::function<void(PlayerHand&)>;
// A bot's choice at the upgrade popup between two buildings: it reads the offers off the screen
// (the dump's upgrade.choices) and taps one of UpgradeChoice0..2 through the hand.
using Choosing = std::function<void(PlayerHand&)>;

class LevelRunner {
public:
    explicit LevelRunner(PlayerHand& hand) : hand_(hand) {}

    // A fresh scene at the start of the level's first phase.
    void Start(const LevelId& level, std::uint32_t seed);
    // The phase now being prepared (0 for the first building).
    int Phase() const { return phase_; }
    bool Over() const { return over_; }
    // The level's buildings, as the progress bar's sections show them.
    int BuildingCount();
    // The bot places, then the runner presses the play button and lets the fight run to the
    // building's fall, the army's end, or a time limit (a lost run). A popup left up before the
    // phase is left to its countdown, which takes the first offer.
    PhaseOutcome PlayPhase(const Placing& placing);
    // After a building fell with another left: the upgrade popup is up, waiting for a choice.
    bool UpgradeOffered();
    // The bot chooses; the runner waits until the next phase is being prepared.
    void ChooseUpgrade(const Choosing& choosing);
    // Plays the rest of the level with one placing per phase and one choice per popup.
    RunResult PlayToEnd(const std::function<void(int phase, PlayerHand&)>& placing,
                        const Choosing& choosing);
    RunResult Result() const;

    // Seconds of game time a fight may last before the run counts as lost.
    static constexpr float kFightTimeLimit = 240;

private:
    std::string State();
    void WaitWhile(const char* state, int maxFrames);

    PlayerHand& hand_;
    int phase_ = 0;
    bool over_ = false;
    bool won_ = false;
};

// Whether the design has this level.
bool LevelExists(const LevelId& level);
std::vector<LevelId> AllLevels();

}  // namespace game::sim
