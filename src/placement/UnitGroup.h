#pragma once
// UnitGroup: one placed card, a scene object holding one or more identical Units of one card at
// one merge level (0, 1 or 2). Added by UnitManager::SpawnUnits to the root of a spawned group
// template.
//
// During a fight a group with another group ahead of it in its grid column (FrontGroup) runs at
// the front group's speed once within FrontGroupDistance of it, so the columns advance together;
// the speeds compared are those taken when the fight started.
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "units/UnitHolder.h"

namespace game {

class Unit;
struct UnitSO;

class UnitGroup : public engine::Component, public UnitHolder {
public:
    static constexpr float FrontGroupDistance = 4.5f;

    int Level() const { return level_; }
    const UnitSO* Data() const { return data_; }
    // Fixed at initialisation; destroyed units stay in the list (their Ref reads as none).
    const std::vector<engine::Ref<Unit>>& Units() const { return units_; }
    int AliveUnitsCount() const { return aliveUnitsCount_; }
    engine::GameObject& Parent() const { return gameObject(); }
    // Being merged away: its units are flying into the merged group, which replaces it on its
    // cell when they land. Such a group can be neither picked up nor merged again.
    bool Merging() const { return merging_; }
    void SetMerging() { merging_ = true; }

    engine::Ref<UnitGroup> FrontGroup;
    float agentSpeed = 0;
    float frontGroupSpeed = 0;
    bool speedReset = false;
    bool speedLimited = false;

    engine::Event<UnitGroup, bool>
        onTryMergeEnter;  // (isDragged) a merge became possible for this group
    engine::Event<UnitGroup, bool> onTryMergeExit;   // (isDragged) that possibility ended
    inline static engine::Event<UnitGroup> onMerge;  // a merge was started
    engine::Event<UnitGroup> OnBeginDrag;            // the player started dragging this group
    engine::Event<UnitGroup> OnEndDrag;              // the player dropped it

    // The slot bar and the grid see the gestures; the group announces them to its listeners.
    void BeginDrag() { OnBeginDrag.Raise(); }
    void EndDrag() { OnEndDrag.Raise(); }
    void TryMergeEnter(bool isDragged) { onTryMergeEnter.Raise(isDragged); }
    void TryMergeExit(bool isDragged) { onTryMergeExit.Raise(isDragged); }
    static void MergeStarted() { onMerge.Raise(); }

    // Data and Level come from the first unit. Remembers where the group and its units stand
    // (the spawn placement and the formation), for ReturnToFormation.
    void Initialize(std::vector<engine::Ref<Unit>> units);
    // Every unit it was initialized with is there and alive.
    bool AllUnitsStanding() const;
    // Dying units (health gone, not yet despawned) despawn now; the places of the fallen.
    std::vector<std::size_t> DespawnFallen();
    // Units taken from the reserve fill the places of the fallen, in order (one each).
    void Refill(const std::vector<std::size_t>& places, const std::vector<Unit*>& units);
    // Back where Initialize found it, as a group just spawned: the group at its spawn placement,
    // each unit at its place in the formation (Unit::ReturnToFormation), every unit counted
    // alive, no front group. The units are initialized again by the caller.
    void ReturnToFormation();
    // Called by each dying unit of the group (its entry becomes none); the last one destroys the
    // group.
    void OnUnitDie(Unit& unit) override;
    void SetFrontGroup(UnitGroup* frontGroup);
    // Turns every unit to face world back (-z, toward the camera), as units stand on the grid.
    void FaceUnitsBack();

    void Update() override;
    void OnDestroy() override;

private:
    void LimitSpeed();
    void ResetSpeed();
    void SetSpeedOfUnits(float speed);
    // Average position of the living units; the origin when none is alive.
    glm::vec3 AveragePosition() const;
    bool AllUnitsGone() const;

    std::vector<engine::Ref<Unit>> units_;
    struct Place {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
    };
    Place spawn_;                               // the group's own, in the world
    std::vector<Place> formation_;              // each unit's, local to its arrangement
    engine::Transform* arrangement_ = nullptr;  // what the units hang under
    const UnitSO* data_ = nullptr;
    int level_ = 0;
    int aliveUnitsCount_ = 0;
    bool following_ = false;  // SetFrontGroup gave a front group that has not been released
    bool merging_ = false;
};

}  // namespace game
