#pragma once
// A headless game scene for match and placement tests: the real scene (BuildGameScene) with a
// small test design of stand-in cards and buildings, a fresh data folder, and the player driver
// of the script commands (pointer input through engine::Input at screen positions).
//
// Cards: "knight" and "archer" (groups of three units), "giant" (one slow unit); every unit has
// a navigation agent (no navmesh: agents wait). Levels of world 0:
// mission 0 has one building, mission 1 three; both start with 100 coins.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "HeadlessGame.h"
#include "automation/PlayerDriver.h"
#include "automation/ScriptRunner.h"
#include "automation/StateDump.h"
#include "designdata/ContentPaths.h"
#include "designdata/GameDesign.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/io/DataFolder.h"
#include "engine/nav/NavMeshAgent.h"
#include "match/MatchManager.h"
#include "placement/Grid.h"
#include "placement/Slot.h"
#include "placement/SlotsController.h"
#include "placement/UnitGroup.h"
#include "placement/UnitManager.h"
#include "progress/SaveLoadManager.h"
#include "scene/GameScene.h"
#include "units/Building.h"
#include "units/BuildingManager.h"
#include "units/Unit.h"

namespace game::testing {

using MatchState = MatchManager::MatchState;

inline engine::ObjectTemplate GroupTemplate(const UnitSO* card, int units) {
    return engine::ObjectTemplate(card->id + "Group", [card, units] {
        engine::GameObject* root = engine::GameObject::Create(card->id + "Group");
        for (int k = 0; k < units; ++k) {
            engine::GameObject* body = engine::GameObject::Create("Unit", &root->transform());
            body->transform().SetLocalPosition({0.8f * (k - (units - 1) / 2.0f), 0, 0});
            body->AddComponent<engine::NavMeshAgent>();
            auto& unit = body->AddComponent<Unit>();
            unit.data = card;
            unit.curHealth = card->stats.health;
        }
        return root;
    });
}

inline engine::ObjectTemplate LevelTemplate(const UnitSO* towerCard, std::vector<float> zs) {
    return engine::ObjectTemplate("TestLevel", [towerCard, zs] {
        engine::GameObject* root = engine::GameObject::Create("TestLevel");
        for (float z : zs) {
            engine::GameObject* go = engine::GameObject::Create("Tower", &root->transform());
            go->transform().SetPosition({0, 0, z});
            engine::GameObject* guards = engine::GameObject::Create("Guards", &go->transform());
            auto& building = go->AddComponent<Building>();
            building.data = towerCard;
            building.curHealth = towerCard->stats.health;
            building.unitsContainer = &guards->transform();
        }
        return root;
    });
}

class MatchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game_.emplace("match");
        engine::Random::InitState(7);
        BuildDesign();
        ExtendDesign();
        stateLog_ = MatchManager::OnMatchStateChanged.Subscribe(
            [this](MatchState from, MatchState to) { states.emplace_back(from, to); });
        engine::SceneManager::ActiveScene().Construct(
            [this] { BuildGameScene(design, sceneOptions); });
        Step();
    }

    void TearDown() override { game_.reset(); }

    void BuildDesign() {
        knight.id = "knight";
        archer.id = "archer";
        giant.id = "giant";
        tower.id = "tower";
        tower.stats.health = 100;
        knight.stats.moveSpeed = 5;
        giant.stats.moveSpeed = 2;
        knight.template_ = GroupTemplate(&knight, 3);
        archer.template_ = GroupTemplate(&archer, 3);
        giant.template_ = GroupTemplate(&giant, 1);
        design.allCards = {&knight, &archer, &giant};
        design.startingDeck = {&knight, &archer, &giant};
        WorldSO world;
        world.worldName = "Test";
        world.levels.push_back({LevelTemplate(&tower, {20}), 100, 10, nullptr});
        world.levels.push_back({LevelTemplate(&tower, {20, 40, 60}), 100, 20, nullptr});
        design.worlds.push_back(std::move(world));
    }

    // Further cards or settings of a derived fixture, before the scene is built.
    virtual void ExtendDesign() {}

    // Starts mission `mission` of world 0 and lets its first frame run.
    void StartLevel(int mission) {
        SaveLoadManager::Instance->playerSave.missionIndex = mission;
        Match().PlayLevel();
        Step();
    }

    static void Step(int frames = 1) { engine::FrameLoop::StepFixed(frames); }
    static void Wait(float seconds) {
        Step(static_cast<int>(seconds * engine::Time::TargetFrameRate() + 0.5f));
    }

    static MatchManager& Match() { return *MatchManager::Instance; }
    static Grid& TheGrid() { return *Grid::Instance; }
    static UnitManager& Units() { return *UnitManager::Instance(); }
    static SlotsController& Bar() {
        return *engine::SceneManager::ActiveScene().FindObjectOfType<SlotsController>(true);
    }
    static Building* BuildingAt(int key) {
        return BuildingManager::Instance()->buildings.at(key).Get();
    }
    static void KillBuilding(int key) {
        BuildingAt(key)->TakeDamage(Building::KillDamage, nullptr);
    }

    // A group of `card` at `level` put straight into cell [i, j], as the slot bar would.
    static UnitGroup* Place(const UnitSO& card, int level, int i, int j) {
        UnitGroup* group = Units().SpawnUnits(card, level);
        Units().Add(*group);
        TheGrid().AddUnitToGrid(*group, TheGrid().Cell(i, j));
        return group;
    }

    // --- Playing like a player: the script commands and the driver they play through. ---
    // Runs one script line ("drag slot 0 cell 2 1", "move cell 2 2 cell 3 0", "expect ...").
    void Do(std::string_view line) { EXPECT_EQ(script_.Run(line), "") << line; }
    PlayerDriver& Player() { return script_.Driver(); }
    static glm::vec2 CellOnScreen(int i, int j) { return PlayerDriver::CellPoint(i, j); }
    static glm::vec2 SlotOnScreen(int k) { return PlayerDriver::SlotPoint(k); }

    // Occupied grid cells, as the script dump lists them.
    static int Occupied() { return static_cast<int>(DumpGameState()["grid"].size()); }

    UnitSO knight, archer, giant, tower;
    GameDesignSO design;
    // The match alone by default; a fixture of the menus sets it in its constructor.
    GameSceneOptions sceneOptions{.menus = false};
    std::vector<std::pair<MatchState, MatchState>> states;

private:
    ScriptSession script_;
    std::optional<HeadlessGame> game_;
    engine::Subscription stateLog_;
};

}  // namespace game::testing
