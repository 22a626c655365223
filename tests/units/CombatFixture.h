#pragma once
// A headless battlefield for the combat tests: a design with two cards (melee and ranged, the
// ranged one firing from the arrow pool), the unit pools, a building manager, a flat navmesh,
// and helpers that build real units from the game's templates and step the clock.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Battlefield.h"
#include "designdata/GameDesign.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "foundation/PoolData.h"
#include "foundation/Registry.h"
#include "scene/UnitTemplates.h"
#include "units/Unit.h"
#include "units/UnitStateMachine.h"
#include "units/states/AttackingState.h"
#include "units/states/DeadState.h"
#include "units/states/DraggedState.h"
#include "units/states/IdleState.h"
#include "units/states/MovingToTargetState.h"
#include "units/states/WaitState.h"

class CombatTest : public ::testing::Test {
protected:
    game::GameDesignSO design;
    game::UnitSO melee;
    game::UnitSO ranged;

    void SetUp() override {
        engine::FrameLoop::Reset();
        engine::Random::InitState(7);
        game::RegisterUnitTemplates();
        design.enemyMoveSpeedMultiplier = 1;
        melee.id = "melee";
        melee.stats.atk = 10;
        melee.stats.health = 100;
        melee.stats.visionRange = 5;
        melee.stats.atkRange = 1;
        melee.stats.atkRate = 2;
        melee.stats.alliesAlertRange = 4;
        melee.moneyDropProbability = 0;
        ranged = melee;
        ranged.id = "ranged";
        ranged.attackType = game::AttackType::Ranged;
        ranged.stats.atkRange = 20;
        ranged.stats.visionRange = 20;
        ranged.projectilePool = *game::Registry<const game::PoolData*>::Find("ArrowPool");
        design.allCards = {&melee, &ranged};
        game::GameDesign::config = &design;

        game::testing::AddFightManagers(game::UnitPools());

        engine::NavMeshSource field;
        field.min = {-40, -40};
        field.max = {40, 40};
        engine::NavMesh::Build(field);
        StepFrames(10);  // past the first vision throttle, as in a match
    }

    void TearDown() override {
        engine::FrameLoop::Reset();
        game::GameDesign::config = nullptr;
    }

    // A real unit built from the game's fighter template, initialized into WaitState.
    game::Unit& SpawnUnit(const game::UnitSO& card, game::Faction faction, glm::vec3 position,
                          int level = 0, int numberOfUnits = 1) {
        return game::testing::SpawnFighter(card, faction, position, glm::quat(1, 0, 0, 0), level,
                                           numberOfUnits);
    }

    static void Step(float seconds) {
        engine::FrameLoop::StepFixed(
            static_cast<int>(seconds * engine::Time::TargetFrameRate() + 0.5f));
    }
    static void StepFrames(int frames = 1) { engine::FrameLoop::StepFixed(frames); }

    template <class State>
    static bool IsIn(const game::Unit& unit) {
        return unit.StateMachine().IsIn<State>();
    }
};

#include "engine/physics/BoxCollider.h"
#include "units/Building.h"
#include "units/Hurtbox.h"

// A building without guards: a box of walls that takes hits and never moves.
inline game::Building& SpawnWall(const game::UnitSO& card, glm::vec3 centre, glm::vec3 size) {
    const engine::ObjectTemplate recipe("TestWall", [&card, size] {
        engine::GameObject* go = engine::GameObject::Create("Wall");
        go->AddComponent<engine::BoxCollider>(size).SetCenter({0, size.y * 0.5f, 0});
        go->AddComponent<game::Hurtbox>();
        auto& building = go->AddComponent<game::Building>();
        building.data = &card;
        building.curHealth = card.stats.health;
        return go;
    });
    auto& building =
        *engine::Instantiate(recipe, centre, glm::quat(1, 0, 0, 0))->GetComponent<game::Building>();
    building.Initialize(game::Faction::Opponent, 0, 1);
    return building;
}
