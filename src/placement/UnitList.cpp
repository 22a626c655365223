/*
 * Files the army in two tables, groups and units, each keyed by card and then merge level, and
 * runs the merge of several groups into one. Add fills both tables from a single group, but
 * removal is split: groups and units leave separately, and only the unit side moves the unit
 * count. The merge is a routine on the owning component: it flies the old units to the target
 * cell, waits, has UnitManager spawn and add the merged group, then destroys the old ones.
 */
#include "placement/UnitList.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "match/MatchManager.h"
#include "placement/UnitGroup.h"
#include "placement/UnitManager.h"
#include "units/Unit.h"
#include "units/UnitGraphics.h"
#include "units/UnitVFX.h"
#include "units/states/IdleState.h"

namespace game {

// Appends an entry when the card has none, which gives cards their first-added order. The
// reference points into the vector, so use it at once: adding another card may move every entry.
template <class T>
UnitList::ByLevel<T>& UnitList::Entry(ByCard<T>& byCard, const UnitSO* card) {
    for (auto& [c, levels] : byCard)
        if (c == card) return levels;
    return byCard.emplace_back(card, ByLevel<T>{}).second;
}

// Unlike Entry this creates nothing: an unknown card or level gives null, while an emptied list is
// still returned.
template <class T>
std::vector<engine::Ref<T>>* UnitList::Find(ByCard<T>& byCard, const UnitSO* card, int level) {
    for (auto& [c, levels] : byCard) {
        if (c != card) continue;
        auto it = levels.find(level);
        return it == levels.end() ? nullptr : &it->second;
    }
    return nullptr;
}

void UnitList::Add(UnitGroup& unitGroup) {
    Entry(unitGroupsByData_, unitGroup.Data())[unitGroup.Level()].emplace_back(&unitGroup);
    for (const auto& unit : unitGroup.Units()) {
        if (!unit) continue;
        // Filed under the unit's own card and level, the keys Remove looks it up by, so neither
        // may change while the unit is listed.
        Entry(unitsByData_, unit->data)[unit->level].push_back(unit);
        ++unitCount_;
    }
}

void UnitList::Remove(UnitGroup& unitGroup) {
    if (auto* groups = Find(unitGroupsByData_, unitGroup.Data(), unitGroup.Level()))
        std::erase_if(*groups, [&](const engine::Ref<UnitGroup>& g) { return g == &unitGroup; });
}

bool UnitList::Remove(Unit& unit) {
    auto* units = Find(unitsByData_, unit.data, unit.level);
    if (!units) return false;
    // Called from the unit's OnDestroy, while its Refs still read as the unit.
    auto it = std::find_if(units->begin(), units->end(),
                           [&](const engine::Ref<Unit>& u) { return u == &unit; });
    if (it == units->end()) return false;
    // Erasing in place keeps the order of addition; the count drops only when an entry really
    // went.
    units->erase(it);
    --unitCount_;
    return true;
}

std::vector<engine::Ref<UnitGroup>> UnitList::GetUnitGroups() const {
    std::vector<engine::Ref<UnitGroup>> groups;
    for (const auto& [card, levels] : unitGroupsByData_)
        for (const auto& [level, list] : levels)
            groups.insert(groups.end(), list.begin(), list.end());
    return groups;
}

void UnitList::Merge(std::vector<engine::Ref<UnitGroup>> unitGroups, Grid::GridCell* targetCell) {
    // The routine outlives this call, so it owns its list of groups; the cell is only pointed to
    // and must stay valid until the routine ends.
    ctx_.StartRoutine(MergeRoutine(this, std::move(unitGroups), targetCell));
}

// Unit i of every group flies to where unit i of the merged group will stand, one batch of
// moves after the other; the merged group replaces them when the last batch has landed.
engine::Routine UnitList::MergeRoutine(UnitList* list, std::vector<engine::Ref<UnitGroup>> groups,
                                       Grid::GridCell* targetCell) {
    if (groups.empty() || !groups.front()) co_return;
    // Read before the wait, because the groups may be gone by the time the units land.
    const int level = groups.front()->Level();
    const UnitSO* card = groups.front()->Data();
    const std::size_t n = groups.front()->Units().size();
    for (const auto& group : groups)
        if (group) group->SetMerging();
    engine::Sequence sequence = engine::Tweens::NewSequence(&list->ctx_);
    for (std::size_t i = 0; i < n; ++i) {
        for (const auto& group : groups) {
            if (!group || i >= group->Units().size()) continue;
            Unit* unit = group->Units()[i].Get();
            if (!unit) continue;
            glm::vec3 target = targetCell->Pos();
            // With several units the local offset keeps the formation: a cell at (4, 0, 2) and a
            // unit at local (1, 0, 0) give (5, 0, 2).
            if (n != 1) target += unit->transform().LocalPosition();
            if (unit->Graphics()) unit->Graphics()->FlashOut();
            sequence.Join(engine::Tweens::Move(unit->transform(), target, MergeDuration)
                              .SetEase(engine::Ease::OutExpo));
        }
        sequence.AppendInterval(MergeDelay);
    }
    co_await sequence.Completion();

    UnitManager* manager = UnitManager::Instance();
    if (!card || !manager) co_return;
    UnitGroup* merged = manager->SpawnUnits(*card, level + 1);
    merged->transform().SetPosition(targetCell->Pos());
    manager->Add(*merged);
    if (Grid::Instance) Grid::Instance->AddUnitToGrid(*merged, *targetCell);
    const bool fighting = MatchManager::Instance && MatchManager::Instance->matchState ==
                                                        MatchManager::MatchState::phasePlayed;
    merged->FaceUnitsBack();
    for (const auto& unit : merged->Units()) {
        if (!unit) continue;
        if (unit->VFX() && unit->VFX()->mergeUpgrade) unit->VFX()->mergeUpgrade->Play();
        // Has to follow Add, which puts the units into WaitState and would undo it.
        if (fighting) unit->StateMachine().SetState<IdleState>();
    }
    // Last, so that the units-left reports caused by the old units already count the merged ones.
    for (const auto& group : groups)
        if (group) engine::Destroy(&group->gameObject());
}

}  // namespace game
