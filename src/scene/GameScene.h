#pragma once
// The game scene (scene 0): the main menu, the formation editor and the match all live in it,
// and it is reloaded after every match.
//
// Start-up order: RegisterContent (templates, then level templates from levels.json), then the
// game design from the data folder (ContentRoot), then the scene. Bad data stops start-up with
// engine::Error (one line naming the file and the field).
#include "designdata/GameDesignSO.h"

namespace game {

// Registers every template, pool and sound the data files name. Runs once per process.
void RegisterContent();
// The game design loaded from ContentRoot(), loaded on first use and kept for the process.
const GameDesignSO& LoadedGameDesign();
// Loads the content and registers scene 0's builder with engine::SceneManager.
void RegisterGameScene();

struct GameSceneOptions {
    // The main menu, the formation editor and the settings panel. Without them nothing starts a
    // level: tests of the match alone start it themselves.
    bool menus = true;
};
// Builds the scene into the active scene: the registered builder calls it with the loaded
// design; tests call it with their own.
void BuildGameScene(const GameDesignSO& design, const GameSceneOptions& options = {});

}  // namespace game
