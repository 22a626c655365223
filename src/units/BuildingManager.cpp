/*
 * Keeps the buildings in attack order, finds the one to attack and lays the navmesh around them.
 * Buildings enter the map from their own Awake, and Update compares the map's size with the size
 * at the last build to decide whether the ground is out of date. Fallen buildings keep their
 * entries, so a fall causes no rebuild.
 */
#include "units/BuildingManager.h"

#include <limits>
#include <vector>

#include <glm/common.hpp>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "units/Building.h"
#include "units/GameUtil.h"

namespace game {

void BuildingManager::Awake() {
    if (instance_ && instance_ != this) {
        engine::Destroy(this);
        return;
    }
    instance_ = this;
    MatchTargets::current = this;
    engine::NavMesh::Clear();
}

void BuildingManager::OnDestroy() {
    // A duplicate that removed itself in Awake also ends here, and it must not clear the surviving
    // manager's registration or navmesh.
    if (instance_ != this) return;
    instance_ = nullptr;
    MatchTargets::current = nullptr;
    engine::NavMesh::Clear();
}

void BuildingManager::ActivateBuildingToDestroy() {
    if (Building* target = GetBuildingToDestroy()) target->Activate();
}

Building* BuildingManager::GetBuildingToDestroy() const {
    // Keys are sibling positions 0..n-1, so map order is attack order.
    for (const auto& [position, building] : buildings)
        if (!GameUtil::IsDeadOrNull(building.Get())) return building.Get();
    return nullptr;
}

void BuildingManager::BuildNavMesh() {
    // Recorded before the early return below, so a map whose entries are all destroyed is not
    // tried again every frame.
    navMeshBuildings_ = buildings.size();
    std::vector<engine::NavObstacle> walls;
    // The bounds start inverted, so the first building's box replaces both of them.
    glm::vec2 min(std::numeric_limits<float>::max());
    glm::vec2 max(std::numeric_limits<float>::lowest());
    for (const auto& [position, building] : buildings) {
        if (!building) continue;
        const engine::BoxCollider* box = building->GetComponent<engine::BoxCollider>();
        // A building without a box collider counts as a cube of side 1 at its own position.
        const glm::vec3 size = box ? box->Size() : glm::vec3(1);
        const glm::vec3 centre =
            building->transform().TransformPoint(box ? box->Center() : glm::vec3(0));
        walls.push_back({centre, size, building->transform().Rotation()});
        // The y of these vectors holds world z. The extent is taken along the world axes; only the
        // obstacle carries the rotation.
        min = glm::min(min, glm::vec2(centre.x - size.x * 0.5f, centre.z - size.z * 0.5f));
        max = glm::max(max, glm::vec2(centre.x + size.x * 0.5f, centre.z + size.z * 0.5f));
    }
    if (walls.empty()) return;
    engine::NavMeshSource source;
    // With the default margins, a single box 4 wide and 6 deep centred on the origin gives ground
    // from x -9 to 9 and from z -33 to 11.
    source.min = {min.x - sideMargin, min.y - frontMargin};
    source.max = {max.x + sideMargin, max.y + backMargin};
    source.obstacles = walls;
    source.settings.cellSize = 0.25f;
    engine::NavMesh::Build(source);
}

void BuildingManager::Update() {
    if (buildings.size() != navMeshBuildings_) BuildNavMesh();
    if (!engine::Input::GetKeyDown("F")) return;
    // Development shortcut: no damager, so the guards are not taunted by it.
    if (Building* building = GetBuildingToDestroy())
        building->TakeDamage(Building::KillDamage, nullptr);
}

}  // namespace game
