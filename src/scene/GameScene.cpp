/*
 * Loads the content once per process and builds the playable scene from it. RegisterGameScene
 * loads the design, then leaves a builder with the scene manager, which runs BuildGameScene for
 * scene 0. That function creates the design and save components first, then the managers, the
 * pools, the battlefield and the screens, because later steps read what earlier ones set up. The
 * loaded design is held in a static outside the scene, while the objects are created again each
 * time the builder runs.
 */
#include "scene/GameScene.h"

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "artwork/CardIcons.h"
#include "artwork/WorldDressing.h"
#include "battlestats/BattleStats.h"
#include "designdata/ContentPaths.h"
#include "designdata/GameDesign.h"
#include "designdata/GameDesignLoader.h"
#include "designdata/LevelTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/PoolManager.h"
#include "foundation/Registry.h"
#include "match/MatchManager.h"
#include "placement/Grid.h"
#include "placement/UnitManager.h"
#include "progress/SaveLoadManager.h"
#include "scene/AudioSetup.h"
#include "scene/BuildingTemplates.h"
#include "scene/MenuScreensBuilder.h"
#include "scene/ScreensBuilder.h"
#include "scene/UnitTemplates.h"
#include "units/BuildingManager.h"
#include "upgrades/UpgradeManager.h"

namespace game {

namespace {

const AudioData* Cue(const char* name) {
    // The registry stores pointers, so Find answers with a pointer to a pointer, or null for an
    // unknown name. The null is passed on, so a missing sound leaves its field empty instead of
    // stopping the build.
    const AudioData* const* cue = Registry<const AudioData*>::Find(name);
    return cue ? *cue : nullptr;
}

// --- Steps of the scene, in order. ---

// Publishes the design before any other creation step reads it; survives reloads.
void CreateGameDesign(const GameDesignSO& design) {
    engine::GameObject::Create("GameDesign")->AddComponent<GameDesign>(&design);
}

// Loads the saved records before any creation step reads them.
void CreateSaveLoadManager() {
    engine::GameObject::Create("SaveLoadManager")->AddComponent<SaveLoadManager>();
}

// The projectiles and area bursts of the fighters, pre-filled before play.
void CreateUnitPools() {
    engine::GameObject* go = engine::GameObject::Create("PoolManager");
    go->SetActive(false);  // the manager creates its pools when it wakes: list them first
    go->AddComponent<PoolManager>().poolDatas = UnitPools();
    go->SetActive(true);
}

// Reads the registered cues, so RegisterContent must have run first.
void CreateMatchManagers() {
    engine::GameObject::Create("MatchManager")->AddComponent<MatchManager>();
    engine::GameObject::Create("BuildingManager")->AddComponent<BuildingManager>();
    engine::GameObject::Create("BattleStats")->AddComponent<BattleStats>();
    auto& units = engine::GameObject::Create("UnitManager")->AddComponent<UnitManager>();
    units.unitGroupGraphic = UnitGroupOverlayTemplate();
    units.spawnSFX = Cue("spawn");
    units.mergeSFX = Cue("merge");
    engine::GameObject::Create("UpgradeManager")->AddComponent<UpgradeManager>().upgradeSFX =
        Cue("upgrade");
}

engine::ObjectTemplate GridLineTemplate() {
    return engine::ObjectTemplate("GridLine", [] {
        engine::GameObject* go = engine::GameObject::Create("GridLine");
        auto& line = go->AddComponent<engine::LineRenderer>();
        line.width = 0.06f;
        line.color = {1, 1, 1, 0.45f};
        return go;
    });
}

engine::ObjectTemplate UnitPlacedParticleTemplate() {
    return engine::ObjectTemplate("UnitPlacedParticle", [] {
        engine::GameObject* go = engine::GameObject::Create("UnitPlacedParticle");
        auto& particles = go->AddComponent<engine::ParticleSystem>();
        particles.bursts = {{0, 24}};
        particles.startLifetime = 0.6f;
        particles.shapeRadius = 0.6f;
        particles.startColor = {1, 0.95f, 0.6f, 1};
        particles.endColor = {1, 0.8f, 0.3f, 0};
        return go;
    });
}

void CreateGrid() {
    engine::GameObject* go = engine::GameObject::Create("Grid");
    engine::GameObject* marker = engine::GameObject::Create("GridMarker", &go->transform());
    // Lifted a little above the grid's own plane, so the flat marker is not drawn at the same
    // depth as what lies there.
    marker->transform().SetLocalPosition({0, 0.02f, 0});
    auto& sprite = marker->AddComponent<engine::SpriteRenderer>();
    sprite.flat = true;
    sprite.size = {0.9f, 0.9f};
    auto& grid = go->AddComponent<Grid>();
    // The camera rig frames the point 12 short of the building: the grid's centre.
    grid.zOffsetFromTarget = 15;
    grid.gridWidth = 10;
    grid.gridSize = {5, 4};
    grid.gridLineTemplate = GridLineTemplate();
    grid.gridMarker = &sprite;
    grid.gridMarkerNormal = {1, 1, 1, 0.55f};
    grid.gridMarkerMerge = {0.35f, 1, 0.35f, 0.8f};
    grid.unitPlacedParticleTemplate = UnitPlacedParticleTemplate();
}

}  // namespace

void RegisterContent() {
    static bool registered = false;
    if (registered) return;
    LoadAudioLibrary();
    RegisterScreenAssets();
    RegisterUnitTemplates();
    RegisterBuildingTemplates(ContentRoot());
    RegisterLevelTemplates(ContentRoot());
    // Set only after every step has succeeded. If one throws, the next call starts again from the
    // top.
    registered = true;
}

const GameDesignSO& LoadedGameDesign() {
    static std::unique_ptr<GameDesignContent> content;
    if (!content) {
        RegisterContent();
        // Needs the templates and sprites registered just before it. The portraits and maps are
        // then written into the loaded content, ahead of handing it out as const.
        content = LoadGameDesign(ContentRoot());
        UseUnitPortraitsAsCardIcons(*content);
        DrawMissingLevelMaps(content->design);
    }
    return content->design;
}

void BuildGameScene(const GameDesignSO& design, const GameSceneOptions& options) {
    CreateGameDesign(design);
    CreateSaveLoadManager();
    CreateMatchManagers();
    CreateUnitPools();
    BuildAudio();
    BuildBattlefield();
    BuildCameraRig();
    CreateGrid();
    // The menus come after the match screens, as BuildMenuScreens requires.
    BuildMatchScreens();
    if (options.menus) BuildMenuScreens(design);
}

void RegisterGameScene() {
    const GameDesignSO& design = LoadedGameDesign();
    // The capture is a reference to the design held by LoadedGameDesign, so it stays valid for
    // every later reload. Loading happens before this line, so bad data throws at registration and
    // not when the scene is first built.
    engine::SceneManager::RegisterScene(0, [&design] { BuildGameScene(design); });
}

}  // namespace game
