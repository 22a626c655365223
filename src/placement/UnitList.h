#pragma once
// UnitList: the player's army, every placed group and unit by card and merge level. Owned by
// UnitManager, which also runs its merge routines.
//
// Enumeration order, for units and groups alike: cards in the order each card was first added,
// within a card the levels ascending, within a level the order of addition. Card entries are
// never removed; emptied lists stay.
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "designdata/GameDesignSO.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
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
    // visit(UnitGroup&) / visit(Unit&) for each living one in enumeration order, over the list as
    // it was when the walk began (a visit may add or remove groups). Allocation-free once the
    // walk's scratch list has grown to the army's size.
    template <class Visit>
    void ForEachGroup(Visit&& visit) const {
        Walk(unitGroupsByData_, groupWalk_, visit);
    }
    template <class Visit>
    void ForEachUnit(Visit&& visit) const {
        Walk(unitsByData_, unitWalk_, visit);
    }

private:
    template <class T>
    using ByLevel = std::map<int, std::vector<engine::Ref<T>>>;
    template <class T>
    using ByCard = std::vector<std::pair<const UnitSO*, ByLevel<T>>>;
    template <class T>
    static ByLevel<T>& Entry(ByCard<T>& byCard, const UnitSO* card);
    template <class T>
    static std::vector<engine::Ref<T>>* Find(ByCard<T>& byCard, const UnitSO* card, int level);

    // One scratch list per kind for all walks, nested ones stacked on top of the outer one's.
    template <class T, class Visit>
    static void Walk(const ByCard<T>& byCard, std::vector<engine::Ref<T>>& walk, Visit& visit) {
        const std::size_t first = walk.size();
        for (const auto& [card, levels] : byCard)
            for (const auto& [level, list] : levels)
                walk.insert(walk.end(), list.begin(), list.end());
        const std::size_t end = walk.size();
        for (std::size_t i = first; i < end; ++i)
            if (T* item = walk[i].Get()) visit(*item);
        walk.erase(walk.begin() + static_cast<std::ptrdiff_t>(first), walk.end());
    }

    static engine::Routine MergeRoutine(UnitList* list, std::vector<engine::Ref<UnitGroup>> groups,
                                        Grid::GridCell* targetCell);

    engine::Component& ctx_;
    MergeUpgradeSO::Settings mergeSettings_;
    int unitCount_ = 0;
    ByCard<Unit> unitsByData_;
    ByCard<UnitGroup> unitGroupsByData_;
    mutable std::vector<engine::Ref<UnitGroup>> groupWalk_;
    mutable std::vector<engine::Ref<Unit>> unitWalk_;
};

}  // namespace game
