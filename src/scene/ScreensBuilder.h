#pragma once
// ScreensBuilder: the portrait match screens, built into the game scene in code.
//
//   top      level title, progress bar with a flag between buildings, coin counter
//   middle   tutorial label, "grid is full" message, floating "+N" coin labels
//   bottom   play button sliding in from the right, card slot bar with three cards
//   popups   upgrade choice between buildings (UpgradeChoice0..2), victory (gem reward,
//            NextButton) and defeat (RetryButton)
//
// Layout is in reference units of a 1080x1920 screen; the canvas scales it to the window.
// Objects the player presses are named (PlayButton, RetryButton, NextButton, Slot0..Slot2,
// UpgradeChoice0..UpgradeChoice2) so
// scripts can find them.
#include "engine/core/ObjectTemplate.h"

namespace game {

// Registers the card emblems ("icon_sword", "icon_bow", "icon_hammer", "icon_staff",
// "icon_dagger", "icon_shield") for the card files to name, and the upgrade badges
// ("upgrade_attack", "upgrade_health", "upgrade_attack_speed", "upgrade_move_speed",
// "upgrade_level", "upgrade_swap", "upgrade_prices") for the upgrade files. Before the game
// design loads.
void RegisterScreenAssets();

// Builds the screen canvas and every match screen component. Call once per scene, after the
// match manager exists.
void BuildMatchScreens();

// The stars-and-name overlay shown over a dragged unit group (UnitManager::unitGroupGraphic).
const engine::ObjectTemplate& UnitGroupOverlayTemplate();

}  // namespace game
