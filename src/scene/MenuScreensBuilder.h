#pragma once
// MenuScreensBuilder: the screens around the match, built into the game scene in code, on a
// canvas above the match screens that keeps its whole reference layout on any window shape.
//
//   main menu        gems, the settings gear (with the sound switch's picture), world name, map
//                    of the next level, a dot per level, the level label, the card shop, PLAY
//   reveal panel     "NEW CARD!" / "LEVEL UP!" with the bought card, closed by a tap
//   settings panel   sound and vibration switches, close
//   formation editor the deck's three cards, the reserve in pages, back and invade
//
// Objects the player presses are named for scripts (MenuPlayButton, BuyCardButton, RevealPanel,
// SettingsButton, SoundButton, VibrationButton, CloseSettingsButton, InvadeButton, BackButton,
// ReservePreviousButton, ReserveNextButton; the cards FormationCard0..2 and ReserveCard0..).
namespace game {

struct GameDesignSO;

// Builds the menu canvas with the main menu, the formation editor and the settings panel. Call
// once per scene, after the save component and the match screens exist.
void BuildMenuScreens(const GameDesignSO& design);

// Gives every level without a map picture of its own the drawn map of its world with its spot
// marked (meadow, mountain and ember maps in turn by world).
void DrawMissingLevelMaps(GameDesignSO& design);

}  // namespace game
