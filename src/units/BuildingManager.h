#pragma once
// BuildingManager: the buildings of the running level in attack order, keyed by their position
// among their siblings in the level template (keys 0..n-1). The building to destroy is always
// the first one still standing.
//
// One per game scene: a second one removes itself. Buildings register in their own Awake, so the
// target is known in the frame the level is instantiated. The F key is a development shortcut
// that destroys the current target at once.
//
// The manager also lays out the walkable ground of the level: on the first frame after buildings
// registered, it builds the navmesh over the road around them with their walls as obstacles.
// The mesh belongs to the level: it goes with the manager, so the agents of the next level never
// meet the last level's ground (they would be snapped onto it, far from where they stand).
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "match/MatchParticipants.h"

namespace game {

class Building;

class BuildingManager : public engine::Component, public MatchTargets {
public:
    static BuildingManager* Instance() { return instance_; }

    std::map<int, engine::Ref<Building>> buildings;

    // The first building, in attack order, neither dead nor destroyed; none when all fell.
    Building* GetBuildingToDestroy() const;
    bool HasBuildingToDestroy() const override { return GetBuildingToDestroy() != nullptr; }
    // Activate on the building to destroy, when one stands.
    void ActivateBuildingToDestroy() override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Ground beyond the buildings' extent on x, behind the last (z) and before the first.
    float sideMargin = 7;
    float backMargin = 8;
    float frontMargin = 30;

private:
    void BuildNavMesh();

    inline static BuildingManager* instance_ = nullptr;
    std::size_t navMeshBuildings_ = 0;  // buildings the current navmesh was built around
};

}  // namespace game
