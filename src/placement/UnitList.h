#pragma once
// UnitList: the player's army, every placed group and unit by card and merge level. Owned by
// UnitManager, which also runs its merge routines.
//
// Enumeration order, for units and groups alike: cards in the order each card was first added,
// within a card the levels ascending, within a level the order of addition. Card entries are
// never removed; emptied lists stay.
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "match/GameDesignSO.h"
#include "placement/Grid.h"

namespace game {

class Unit;
class UnitGroup;

class UnitList {
public:
    static constexpr float MergeDuration = 0.3f;  // seconds of one unit's move when merging
    static constexpr float MergeDelay = 0.01f;    // interval after each batch of moves

    UnitList(engine::Component& ctx, MergeUpgradeSO::Settings mergeSettings)
        : ctx_(ctx), mergeSettings_(mergeSettings) {}

    int UnitCount() const { return unitCount_; }
    const MergeUpgradeSO::Settings& MergeSettings() const { return mergeSettings_; }

    // The group under its card and level, then each of its units.
    void Add(UnitGroup& unitGroup);
    // The group only; its units leave through their own Remove when destroyed.
    void Remove(UnitGroup& unitGroup);
    // False when the unit's card and level have no entry or the unit is not in it.
    bool Remove(Unit& unit);
    // Starts the merge routine on the owning component.
    void Merge(std::vector<engine::Ref<UnitGroup>> unitGroups, Grid::GridCell* targetCell);

    // A new list of every group in enumeration order.
    std::vector<engine::Ref<UnitGroup>> GetUnitGroups() const;
    void ForEachGroup(const std::function<void(UnitGroup&)>& visit) const;
    void ForEachUnit(const std::function<void(Unit&)>& visit) const;

private:
    template <class T>
    using ByLevel = std::map<int, std::vector<engine::Ref<T>>>;
    template <class T>
    using ByCard = std::vector<std::pair<const UnitSO*, ByLevel<T>>>;
    template <class T>
    static ByLevel<T>& Entry(ByCard<T>& byCard, const UnitSO* card);
    template <class T>
    static std::vector<engine::Ref<T>>* Find(ByCard<T>& byCard, const UnitSO* card, int level);

    static engine::Routine MergeRoutine(UnitList* list, std::vector<engine::Ref<UnitGroup>> groups,
                                        Grid::GridCell* targetCell);

    engine::Component& ctx_;
    MergeUpgradeSO::Settings mergeSettings_;
    int unitCount_ = 0;
    ByCard<Unit> unitsByData_;
    ByCard<UnitGroup> unitGroupsByData_;
};

}  // namespace game
