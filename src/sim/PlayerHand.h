#pragma once
// PlayerHand: everything a bot may do to the game, which is what a player may do: look at the
// screen (the state dump's keys: state, coins, slotCosts, slotAvailable, grid, save.deck) and
// make the gestures of the slot bar and the grid, press the play button, or wait. Bots hold no
// pointer into the game, so money, units and states change only through these gestures.
#include <nlohmann/json.hpp>

namespace game::sim {

class PlayerHand {
public:
    virtual ~PlayerHand() = default;
    virtual nlohmann::ordered_json Look() = 0;
    // Drags slot K's card to cell [i, j] (buys; merges when the cell holds its twin).
    virtual void DragSlotToCell(int k, int i, int j) = 0;
    // Taps slot K's card: its group lands on a random free cell.
    virtual void TapSlot(int k) = 0;
    // Picks the group at [i, j] up and drops it on [i2, j2] (moves, or merges with a twin).
    virtual void MoveCell(int i, int j, int i2, int j2) = 0;
    // Clicks the active UI element with that object name (PlayButton, SpeedButton, ...).
    virtual void Click(const char* name) = 0;
    virtual void Wait(int frames) = 0;
};

}  // namespace game::sim
