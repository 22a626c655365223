#pragma once
// What the combat tests and the fight benchmarks set up around their armies: the managers a unit
// needs (buildings, pools), an open navigation field, and fighters of a card placed on it.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "foundation/PoolData.h"
#include "foundation/PoolManager.h"
#include "scene/UnitTemplates.h"
#include "units/BuildingManager.h"
#include "units/Unit.h"

namespace game::testing {

// The building manager and the unit pools, started together as the game scene starts them.
inline void AddFightManagers(const std::vector<game::PoolData*>& pools) {
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    managers->SetActive(false);
    managers->AddComponent<game::BuildingManager>();
    managers->AddComponent<game::PoolManager>().poolDatas = pools;
    managers->SetActive(true);
}

// A flat walkable rectangle for two armies of perSide units each.
inline void BuildOpenField(glm::vec2 min, glm::vec2 max, int perSide) {
    engine::NavMeshSource field;
    field.min = min;
    field.max = max;
    field.settings.cellSize = 0.3f;
    field.settings.maxAgents = 2 * perSide + 16;
    engine::NavMesh::Build(field);
}

// One fighter of `card` for `faction`, built by the game's unit builder and initialized at
// `level` as one of `numberOfUnits` in its group.
inline game::Unit& SpawnFighter(const game::UnitSO& card, game::Faction faction, glm::vec3 at,
                                glm::quat facing = glm::quat(1, 0, 0, 0), int level = 0,
                                int numberOfUnits = 1) {
    const engine::ObjectTemplate recipe(
        "Fighter", [&card] { return game::BuildUnit(&card, {}, nullptr, glm::vec3(0)); });
    auto& unit = *engine::Instantiate(recipe, at, facing)->GetComponent<game::Unit>();
    unit.Initialize(faction, level, numberOfUnits);
    return unit;
}

}  // namespace game::testing
