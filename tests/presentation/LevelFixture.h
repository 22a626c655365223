#pragma once
// A level for the presentation and screen tests: buildings in attack order at given depths, each
// with a number of bare guard units, built as the level template would build them, under a
// BuildingManager beside the level's MatchManager, with a small game design published.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "designdata/GameDesign.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "match/MatchManager.h"
#include "units/Building.h"
#include "units/BuildingManager.h"
#include "units/Unit.h"

class LevelFixture : public ::testing::Test {
protected:
    struct BuildingSpec {
        float z;
        int guards;
    };

    void SetUp() override {
        engine::FrameLoop::Reset();
        buildingCard.stats.health = 100;
        guardCard.stats.health = 10;
        game::GameDesign::config = &design;
        engine::SceneManager::ActiveScene().Construct([this] {
            manager = &engine::GameObject::Create("BuildingManager")
                           ->AddComponent<game::BuildingManager>();
            match = &engine::GameObject::Create("MatchManager")->AddComponent<game::MatchManager>();
        });
    }
    void TearDown() override {
        engine::FrameLoop::Reset();
        game::GameDesign::config = nullptr;
    }

    // The buildings, initialized (one frame stepped) and registered in attack order.
    std::vector<game::Building*> BuildLevel(const std::vector<BuildingSpec>& specs) {
        std::vector<game::Building*> buildings;
        engine::SceneManager::ActiveScene().Construct([&] {
            engine::GameObject* level = engine::GameObject::Create("Level");
            for (const BuildingSpec& layout : specs) {
                engine::GameObject* go =
                    engine::GameObject::Create("Building", &level->transform());
                go->transform().SetPosition({0, 0, layout.z});
                engine::GameObject* units = engine::GameObject::Create("Units", &go->transform());
                for (int i = 0; i < layout.guards; ++i) {
                    auto& guard = engine::GameObject::Create("Guard", &units->transform())
                                      ->AddComponent<game::Unit>();
                    guard.data = &guardCard;
                    guard.curHealth = guardCard.stats.health;
                }
                auto& building = go->AddComponent<game::Building>();
                building.data = &buildingCard;
                building.curHealth = buildingCard.stats.health;
                building.unitsContainer = &units->transform();
                buildings.push_back(&building);
            }
        });
        engine::FrameLoop::StepFixed(1);
        return buildings;
    }

    // The match goes from one state to the next, as the level's MatchManager announces it.
    void Announce(game::MatchManager::MatchState from, game::MatchManager::MatchState to) {
        match->matchState = from;
        match->SetMatchState(to);
    }
    static void StepSeconds(float seconds) {
        engine::FrameLoop::StepFixed(static_cast<int>(seconds * 60 + 0.5f));
    }

    game::GameDesignSO design;
    game::UnitSO buildingCard;
    game::UnitSO guardCard;
    game::BuildingManager* manager = nullptr;
    game::MatchManager* match = nullptr;
};
