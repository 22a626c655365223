#pragma once
// UnitManager: creates and destroys unit groups, keeps every placed group and unit in its
// UnitList, starts the fight for all of them, counts the units left, and merges two identical
// groups into one of the next level with a short animation.
//
// One per game scene (a second one destroys its own object). Its Awake reads
// GameDesign::config->mergeSettings, so GameDesign must be awake first.
#include <memory>
#include <vector>

#include "designdata/StatBonus.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "match/MatchParticipants.h"
#include "placement/Grid.h"
#include "placement/UnitList.h"
#include "units/UnitReserve.h"

namespace game {

class AudioData;
class Unit;
class UnitGroup;
struct UnitSO;

class UnitManager : public engine::Component, public MatchArmy, public UnitReserve {
public:
    // Scene data.
    engine::ObjectTemplate unitGroupGraphic;  // overlay (stars and name) under every group
    const AudioData* spawnSFX = nullptr;      // a new level-0 group is placed
    const AudioData* mergeSFX = nullptr;      // a group of level 1 or 2 is placed

    static UnitManager* Instance() { return instance_; }
    // (unitsLeft) a placed unit left the list, or a group was removed.
    inline static engine::Event<UnitManager, int> OnUnitRemoved;

    UnitList& Units() { return *unitList; }
    std::unique_ptr<UnitList> unitList;

    // A new group of the card at the level, at its template's own placement: not yet in the
    // list nor on the grid (Add does that). Its units carry the level's stat bonus of the card.
    UnitGroup* SpawnUnits(const UnitSO& data, int level);
    // A group of the army coming back whole for the next phase: the same group when some of its
    // units stand and the units it lost can be taken from the fallen units kept of its card
    // (out of the list, back at its spawn placement and formation, its units initialized again
    // as SpawnUnits does), else a new group of its card and level (the caller despawns the old
    // one's units). Either way Add puts it into the list again.
    UnitGroup* BringBack(UnitGroup& unitGroup);

    // The fallen units' holder (inactive, under this object) and list.
    engine::Transform* Holder() override;
    void Keep(Unit& unit) override;
    // Into the list; plays the spawn or merge sound; its units become placed and wait.
    void Add(UnitGroup& unitGroup);
    // The group's object is being destroyed.
    void Remove(UnitGroup& unitGroup);
    // A unit is being destroyed; units never placed are ignored.
    void RemoveUnit(Unit& unit);
    void DespawnUnit(Unit& unit);
    void DespawnUnits(const std::vector<engine::Ref<Unit>>& units);
    // Activate on every unit of the list, in enumeration order.
    void ActivateUnits() override;
    // Every group exists and has the first one's card and level, below 2.
    bool CanMerge(const std::vector<engine::Ref<UnitGroup>>& unitGroups) const;
    // Starts the merge animation; the merged group lands in targetCell when it ends.
    void Merge(std::vector<engine::Ref<UnitGroup>> unitGroups, Grid::GridCell& targetCell);

    // The level's stat upgrades: `fraction` added to `stat` of the card, or of every card when
    // card is none. Placed units of the card take it at once; every group spawned later carries
    // it. They last as long as this manager, the level's scene. Returns the units it changed.
    std::vector<Unit*> AddStatBonus(const UnitSO* card, BoostedStat stat, float fraction);
    StatBonus StatBonusFor(const UnitSO& card) const;

    void Awake() override;
    void OnDestroy() override;

private:
    // Tells the match, then OnUnitRemoved, how many placed units are left.
    void ReportUnitsLeft();
    // Takes `count` kept units of the card out of the reserve into taken_; false (and nothing
    // taken) when there are fewer.
    bool TakeFallen(const UnitSO& data, std::size_t count);
    // The card level's strength and the level's upgrades, then Initialize, on each unit.
    void InitializeUnits(const UnitSO& data, int level,
                         const std::vector<engine::Ref<Unit>>& units) const;

    engine::GameObject* fallenHolder_ = nullptr;
    std::vector<Unit*> fallen_;  // hidden while kept: no Ref would see them
    std::vector<Unit*> taken_;
    StatBonus everyCardBonus_;
    std::vector<std::pair<const UnitSO*, StatBonus>> cardBonuses_;

    engine::Subscription unitDestroyed_;

    inline static UnitManager* instance_ = nullptr;
};

}  // namespace game
