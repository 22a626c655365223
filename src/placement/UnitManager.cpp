/*
 * Takes the player's groups from template to army and out again. SpawnUnits and BringBack return
 * an initialized group that is not in the list, and Add enters it. When a placed unit is
 * destroyed, the event subscribed to in Awake leads to RemoveUnit, which updates the list and
 * reports how many are left. Fallen units passed to Keep form a pool from which BringBack refills
 * a group. Awake creates the list, so it must run before the methods that use it.
 */
#include "placement/UnitManager.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "designdata/GameDesign.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "match/MatchManager.h"
#include "placement/UnitGroup.h"
#include "progress/SaveLoadManager.h"
#include "units/Unit.h"
#include "units/UnitNumber.h"
#include "units/states/WaitState.h"

namespace game {

void UnitManager::Awake() {
    // A duplicate leaves before it touches the shared pointers, and OnDestroy skips it for the
    // same reason: they belong to the first manager.
    if (instance_ && instance_ != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    MatchArmy::current = this;
    Unit::reserve = this;
    // Room for the fallen of a large fight, so a death does not grow the list.
    fallen_.reserve(128);
    taken_.reserve(8);
    unitDestroyed_ =
        Unit::OnPlayerUnitDestroyed.Subscribe([this](Unit& unit) { RemoveUnit(unit); });
    const GameDesignSO* config = GameDesign::config;
    // The settings are copied into the list here, so a later change of the config does not reach
    // it.
    unitList = std::make_unique<UnitList>(
        *this, config ? config->mergeSettings : MergeUpgradeSO::Settings{});
}

void UnitManager::OnDestroy() {
    if (instance_ != this) return;
    instance_ = nullptr;
    MatchArmy::current = nullptr;
    if (Unit::reserve == this) Unit::reserve = nullptr;
    unitDestroyed_.Unsubscribe();
}

UnitGroup* UnitManager::SpawnUnits(const UnitSO& data, int level) {
    engine::GameObject* root = engine::Instantiate(data.template_);
    if (auto* number = root->GetComponent<UnitNumber>()) number->ChangeNumber(level);
    std::vector<Unit*> found;
    root->GetComponentsInChildren(found);
    std::vector<engine::Ref<Unit>> units(found.begin(), found.end());
    // Must come before group.Initialize, which takes the group's card and level from its first
    // unit.
    InitializeUnits(data, level, units);
    auto& group = root->AddComponent<UnitGroup>();
    if (unitGroupGraphic) engine::Instantiate(unitGroupGraphic, &root->transform());
    group.Initialize(std::move(units));
    return &group;
}

// A complete group is reused as it is. With 3 units of which 1 has fallen, one kept unit of the
// card is needed: if there is one, the same group returns, otherwise a new group is spawned and
// the old one stays in the list for the caller to clear. A new group is also spawned when no unit
// stands or another reserve is in use.
UnitGroup* UnitManager::BringBack(UnitGroup& unitGroup) {
    const UnitSO& data = *unitGroup.Data();
    std::vector<std::size_t> places;
    if (!unitGroup.AllUnitsStanding()) {
        bool standing = false;
        for (const auto& unit : unitGroup.Units()) standing |= unit && !unit->IsDead();
        if (!standing || Unit::reserve != this) return SpawnUnits(data, unitGroup.Level());
        places = unitGroup.DespawnFallen();
        if (!TakeFallen(data, places.size())) return SpawnUnits(data, unitGroup.Level());
    }
    // Out of the list, so that Add puts it back where a new group would go.
    unitList->Remove(unitGroup);
    // Without this Add would list the survivors twice. With 2 of 3 standing, the count falls by 2
    // here and rises by 3 in Add. Going straight to the list, not through RemoveUnit, avoids
    // reporting a falling army to the match.
    for (const auto& unit : unitGroup.Units())
        if (unit) unitList->Remove(*unit);
    unitGroup.Refill(places, taken_);
    unitGroup.ReturnToFormation();
    InitializeUnits(data, unitGroup.Level(), unitGroup.Units());
    return &unitGroup;
}

engine::Transform* UnitManager::Holder() {
    if (!fallenHolder_) {
        fallenHolder_ = engine::GameObject::Create("FallenUnits", &transform());
        fallenHolder_->SetActive(false);
    }
    return &fallenHolder_->transform();
}

void UnitManager::Keep(Unit& unit) {
    fallen_.push_back(&unit);
}

// Picks first and erases afterwards, so a shortfall leaves the reserve untouched. The longest kept
// go first: asking for 2 of card A from A, B, A takes both A and leaves B. A count of 0 succeeds
// with taken_ empty. The result stays in taken_ until the next call.
bool UnitManager::TakeFallen(const UnitSO& data, std::size_t count) {
    taken_.clear();
    for (Unit* kept : fallen_)
        if (taken_.size() < count && kept->data == &data) taken_.push_back(kept);
    if (taken_.size() < count) {
        taken_.clear();
        return false;
    }
    std::erase_if(fallen_, [this](Unit* kept) {
        return std::find(taken_.begin(), taken_.end(), kept) != taken_.end();
    });
    return true;
}

void UnitManager::InitializeUnits(const UnitSO& data, int level,
                                  const std::vector<engine::Ref<Unit>>& units) const {
    const int n = static_cast<int>(units.size());
    // The player's groups fight with the strength of the card's level in the collection.
    const int cardLevel =
        SaveLoadManager::Instance ? SaveLoadManager::Instance->playerSave.CardLevel(data.id) : 1;
    const float cardLevelMultiplier =
        GameDesign::config ? GameDesign::config->CardLevelMultiplier(cardLevel) : 1;
    const StatBonus bonus = StatBonusFor(data);
    // Each entry is dereferenced unchecked, so every unit must exist; BringBack therefore refills
    // the group before it calls this.
    for (const auto& unit : units) {
        unit->cardLevelMultiplier = cardLevelMultiplier;
        unit->statBonus = bonus;
        unit->Initialize(Faction::Player, level, n);
    }
}

void UnitManager::Add(UnitGroup& unitGroup) {
    unitList->Add(unitGroup);
    // The level alone picks the sound, so a level-1 group that is brought back also plays the
    // merge sound.
    if (AudioManager::Instance)
        AudioManager::Instance->PlayAudio(unitGroup.Level() != 0 ? mergeSFX : spawnSFX,
                                          glm::vec3{0});
    for (const auto& unit : unitGroup.Units()) {
        if (!unit) continue;
        // From here on RemoveUnit takes notice of the unit's destruction.
        unit->SetPlaced(true);
        // Units initialized a moment ago wait already; only a dropped (dragged) group's change.
        if (!unit->StateMachine().IsIn<WaitState>()) unit->StateMachine().SetState<WaitState>();
    }
}

// The count does not change here, as the units leave the list on their own; it is reported once
// for each unit that still exists, up to the first unplaced one.
void UnitManager::Remove(UnitGroup& unitGroup) {
    unitList->Remove(unitGroup);
    for (const auto& unit : unitGroup.Units()) {
        if (unit && !unit->Placed()) break;
        if (!unit) continue;
        ReportUnitsLeft();
    }
}

void UnitManager::RemoveUnit(Unit& unit) {
    if (!unit.Placed()) return;
    // Removed before the report, so the number no longer includes this unit.
    unitList->Remove(unit);
    ReportUnitsLeft();
}

void UnitManager::ReportUnitsLeft() {
    const int unitsLeft = unitList->UnitCount();
    if (MatchManager::Instance) MatchManager::Instance->CheckForLevelFailed(unitsLeft);
    OnUnitRemoved.Raise(unitsLeft);
}

void UnitManager::DespawnUnit(Unit& unit) {
    engine::Destroy(&unit.gameObject());
}

void UnitManager::DespawnUnits(const std::vector<engine::Ref<Unit>>& units) {
    for (const auto& unit : units)
        if (unit) DespawnUnit(*unit);
}

void UnitManager::ActivateUnits() {
    unitList->ForEachUnit([](Unit& unit) { unit.Activate(); });
}

// Level 2 is the top, so two level-1 groups of a card pass and two level-2 groups do not. A single
// group passes too; the number needed is the caller's concern.
bool UnitManager::CanMerge(const std::vector<engine::Ref<UnitGroup>>& unitGroups) const {
    if (unitGroups.empty() || !unitGroups.front()) return false;
    const UnitGroup& first = *unitGroups.front();
    for (const auto& group : unitGroups) {
        if (!group || group->Level() != first.Level() || group->Data() != first.Data() ||
            group->Level() >= 2)
            return false;
    }
    return true;
}

// Records the increase first, then hands each matching unit its whole bonus, not the increment.
// Calls with 0.1 and then 0.2 for one card leave 0.3 in its entry, and its units receive that
// together with the bonus for every card.
std::vector<Unit*> UnitManager::AddStatBonus(const UnitSO* card, BoostedStat stat, float fraction) {
    if (!card) {
        everyCardBonus_[stat] += fraction;
    } else {
        auto it = std::find_if(cardBonuses_.begin(), cardBonuses_.end(),
                               [card](const auto& entry) { return entry.first == card; });
        // Inserting may move the storage, so the iterator is taken anew from insert.
        if (it == cardBonuses_.end()) it = cardBonuses_.insert(it, {card, StatBonus{}});
        it->second[stat] += fraction;
    }
    std::vector<Unit*> changed;
    unitList->ForEachUnit([&](Unit& unit) {
        if (!unit.data || (card && unit.data != card)) return;
        unit.ApplyStatBonus(StatBonusFor(*unit.data));
        changed.push_back(&unit);
    });
    return changed;
}

// AddStatBonus keeps one entry per card, so at most one is added to the shared bonus.
StatBonus UnitManager::StatBonusFor(const UnitSO& card) const {
    StatBonus bonus = everyCardBonus_;
    for (const auto& [c, cardBonus] : cardBonuses_)
        if (c == &card) bonus += cardBonus;
    return bonus;
}

// Does not check the groups itself; CanMerge is the test to make beforehand. The event goes out as
// the animation starts, before the merged group exists.
void UnitManager::Merge(std::vector<engine::Ref<UnitGroup>> unitGroups,
                        Grid::GridCell& targetCell) {
    unitList->Merge(std::move(unitGroups), &targetCell);
    UnitGroup::MergeStarted();
}

}  // namespace game
