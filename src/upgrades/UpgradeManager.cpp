/*
 * Runs the upgrade choice between two phases of a match. DrawOffers collects the upgrades that can
 * act now and draws a few by weight into offers_. When the match enters the upgrade phase, the
 * state handler announces them and starts RunPhase, which waits for Choose or the timeout, applies
 * the chosen offer, closes the popup and tells the match to go on. Offers must be drawn before
 * that phase starts, because the handler does nothing when the list is empty.
 */
#include "upgrades/UpgradeManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "analytics/AnalyticsManager.h"
#include "audio/AudioManager.h"
#include "designdata/GameDesign.h"
#include "designdata/UpgradeSO.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "foundation/Saturating.h"
#include "placement/Grid.h"
#include "placement/Slot.h"
#include "placement/SlotsController.h"
#include "placement/UnitGroup.h"
#include "placement/UnitManager.h"
#include "progress/SaveLoadManager.h"
#include "units/Building.h"
#include "units/BuildingManager.h"
#include "units/Unit.h"
#include "units/UnitGraphics.h"
#include "units/UnitVFX.h"

namespace game {

namespace {

using MatchState = MatchManager::MatchState;

// Null while no design config is set, so each caller has its own fallback.
const UpgradeManager::Config* Settings() {
    return GameDesign::config ? &GameDesign::config->upgradesSettings : nullptr;
}

// Null for a missing bar or a k outside it, so callers may probe slots without checking first.
const UnitSO* SlotCard(const SlotsController* bar, int k) {
    if (!bar || k < 0 || k >= static_cast<int>(bar->Slots().size())) return nullptr;
    return bar->Slots()[static_cast<std::size_t>(k)]->UnitData();
}

// Needs a real card: null would match any slot that SlotCard answers with null.
bool InBar(const SlotsController* bar, const UnitSO* card) {
    for (int k = 0; k < MatchManager::kSlotCount; ++k)
        if (SlotCard(bar, k) == card) return true;
    return false;
}

// Rounds to the nearest whole percent: 0.125 becomes 12.5 and reads "+13%".
std::string Percent(float fraction) {
    return fmt::format("+{}%", static_cast<int>(std::lround(fraction * 100)));
}

// The placed group of the highest level that can still grow; among equals the card of the most
// health and attack, then the first in the army's order. None when every group is at the top.
UnitGroup* StrongestGrowableGroup() {
    UnitManager* units = UnitManager::Instance();
    if (!units) return nullptr;
    UnitGroup* best = nullptr;
    // Reads Data without a check, so it may be used just on groups that passed the test in the
    // loop.
    const auto power = [](const UnitGroup& g) {
        return g.Data()->stats.atk * g.Data()->stats.health;
    };
    for (const auto& ref : units->Units().GetUnitGroups()) {
        UnitGroup* g = ref.Get();
        if (!g || !g->Data() || g->Level() >= 2 || g->AliveUnitsCount() <= 0) continue;
        // A level 1 group beats a level 0 one whatever their power. At equal levels 10 x 100 =
        // 1000 beats 20 x 40 = 800.
        if (!best || g->Level() > best->Level() ||
            (g->Level() == best->Level() && power(*g) > power(*best)))
            best = g;
    }
    return best;
}

// Null when the group stands on no cell, which ApplyMerge uses to tell placed groups from others.
// The pointer leads into the grid's own cells.
Grid::GridCell* CellOf(const UnitGroup& group) {
    if (!Grid::Instance) return nullptr;
    for (auto& column : Grid::Instance->gridCells)
        for (auto& cell : column)
            if (cell.unitGroup == &group) return &cell;
    return nullptr;
}

// Two buildings down give 1; none down, or no manager, gives -1. An empty reference counts as a
// fallen building.
int BuildingIndex() {
    // The building that just fell: the last of those down, in attack order.
    int fallen = 0;
    if (const BuildingManager* buildings = BuildingManager::Instance())
        for (const auto& [key, ref] : buildings->buildings)
            if (!ref || ref->IsDead()) ++fallen;
    return fallen - 1;
}

// Counts levels from 1, so saved index 0 gives 1; 0 is left to mean that there is no save manager.
int LevelNumber() {
    return SaveLoadManager::Instance
               ? SaturatingAdd(SaveLoadManager::Instance->playerSave.levelIndex, 1)
               : 0;
}

// A unit an upgrade touched jumps up in size and flashes, with the merge burst around it.
void ShowUpgradeOn(Unit& unit) {
    engine::Transform& t = unit.transform();
    engine::Sequence bounce = engine::Tweens::NewSequence(&unit.gameObject());
    // The steps play one after the other, 0.15 s up and 0.35 s back, so the jump takes half a
    // second.
    bounce.Append(engine::Tweens::Scale(t, 1.4f, 0.15f).SetEase(engine::Ease::OutQuad));
    bounce.Append(engine::Tweens::Scale(t, 1, 0.35f).SetEase(engine::Ease::OutBack));
    if (unit.Graphics()) unit.Graphics()->FlashIn();
    if (unit.VFX() && unit.VFX()->mergeUpgrade) unit.VFX()->mergeUpgrade->Play();
}

}  // namespace

void UpgradeManager::Awake() {
    Instance = this;
    MatchUpgradeDraw::current = this;
    // The handler captures this object, so the subscription must end before the object does;
    // OnDestroy sees to that.
    matchStateChanged_ = MatchManager::OnMatchStateChanged.Subscribe(
        [this](MatchState oldState, MatchState newState) {
            OnMatchStateChanged(oldState, newState);
        });
}

void UpgradeManager::Start() {
    Bar();  // the search is paid with the scene's set-up, not in the frame a building falls
}

// As long as the search finds nothing, each call repeats it, so a bar that turns up later is still
// found.
SlotsController* UpgradeManager::Bar() const {
    // Found once, then kept: drawing offers asks for every candidate, and a search walks every
    // object of the scene (the whole army by the first phase end).
    if (!bar_) bar_ = engine::SceneManager::ActiveScene().FindObjectOfType<SlotsController>(true);
    return bar_.Get();
}

void UpgradeManager::OnDestroy() {
    matchStateChanged_.Unsubscribe();
    // When another manager has taken over Instance, the shared pointers are its own and must stay.
    if (Instance != this) return;
    Instance = nullptr;
    MatchUpgradeDraw::current = nullptr;
}

// Tells whether the upgrade would have an effect now and fills the offer with its text and what
// Apply needs later. On false the offer may be half filled and must be dropped, as DrawOffers
// does.
bool UpgradeManager::Resolve(const UpgradeSO& upgrade, Offer& offer) const {
    const SlotsController* bar = Bar();
    const MatchManager* match = MatchManager::Instance;
    offer.upgrade = &upgrade;
    switch (upgrade.kind) {
        case UpgradeSO::Kind::stat: {
            const std::string label(BoostedStatLabel(upgrade.stat));
            if (!upgrade.card) {
                offer.description =
                    fmt::format("{} {} for all cards", Percent(upgrade.amount), label);
                return true;
            }
            // A card that is not dealt this level would make the choice a blank.
            if (bar && !InBar(bar, upgrade.card)) return false;
            offer.card = upgrade.card;
            offer.description =
                fmt::format("{} {} for {}", Percent(upgrade.amount), label, upgrade.card->unitName);
            return true;
        }
        case UpgradeSO::Kind::merge: {
            if (upgrade.target == UpgradeSO::Target::nextBoughtGroup) {
                offer.description = "Your next bought group arrives 1 level higher";
                return true;
            }
            const UnitGroup* group = StrongestGrowableGroup();
            if (!group) return false;
            // Card and level are kept instead of the group itself, because that group may be
            // replaced before the offer is applied; ApplyMerge searches by these two.
            offer.card = group->Data();
            offer.level = group->Level();
            // Levels count from 0 in the code and from 1 in the text: a level 0 group reads "from
            // level 1 to 2".
            offer.description =
                fmt::format("Strongest group: {} from level {} to {} now", group->Data()->unitName,
                            group->Level() + 1, group->Level() + 2);
            return true;
        }
        case UpgradeSO::Kind::swap: {
            if (!bar || !match) return false;
            if (upgrade.target == UpgradeSO::Target::slotPrices) {
                // Strict comparisons keep the lower slot on a tie: costs of 4, 6, 6 give dear = 1
                // and cheap = 0.
                int dear = 0, cheap = 0;
                for (int k = 1; k < MatchManager::kSlotCount; ++k) {
                    if (match->UnitUsageCost(k) > match->UnitUsageCost(dear)) dear = k;
                    if (match->UnitUsageCost(k) < match->UnitUsageCost(cheap)) cheap = k;
                }
                // With equal extremes all slots cost the same and a swap would change nothing.
                if (match->UnitUsageCost(dear) == match->UnitUsageCost(cheap)) return false;
                if (!SlotCard(bar, dear) || !SlotCard(bar, cheap)) return false;
                offer.slot = dear;
                offer.otherSlot = cheap;
                offer.description =
                    fmt::format("{} {} to {} coins, {} {} to {}", SlotCard(bar, dear)->unitName,
                                match->UnitUsageCost(dear), match->UnitUsageCost(cheap),
                                SlotCard(bar, cheap)->unitName, match->UnitUsageCost(cheap),
                                match->UnitUsageCost(dear));
                return true;
            }
            // slotCard: an owned card the bar does not deal replaces a random slot's card.
            if (!SaveLoadManager::Instance) return false;
            const PlayerSave& save = SaveLoadManager::Instance->playerSave;
            // Holds positions in the collection, not cards, because ApplySlotCard hands the bar
            // the whole collection entry.
            std::vector<int> spare;
            for (std::size_t i = 0; i < save.currentCollectionList.size(); ++i) {
                const UnitSO* card = save.currentCollectionList[i].UnitSO();
                if (card && !InBar(bar, card)) spare.push_back(static_cast<int>(i));
            }
            if (spare.empty()) return false;
            // This draw and the next rely on Range leaving out its upper bound: with 3 spare cards
            // the index is 0, 1 or 2.
            offer.collectionIndex = spare[static_cast<std::size_t>(
                engine::Random::Range(0, static_cast<int>(spare.size())))];
            offer.slot = engine::Random::Range(0, MatchManager::kSlotCount);
            offer.card = save.currentCollectionList[static_cast<std::size_t>(offer.collectionIndex)]
                             .UnitSO();
            const UnitSO* leaving = SlotCard(bar, offer.slot);
            offer.description = fmt::format("Slot {}: {} instead of {} this level", offer.slot + 1,
                                            offer.card->unitName, leaving ? leaving->unitName : "");
            return true;
        }
    }
    // Reached by a kind outside the cases above; such an upgrade is not offered.
    return false;
}

// Fills offers_ for the coming upgrade phase, starting from an empty list each time. False means
// that there is nothing to choose from.
bool UpgradeManager::DrawOffers() {
    offers_.clear();
    const Config* settings = Settings();
    if (!settings || !settings->enabled) return false;
    // Every upgrade that can act now, then a weighted draw without putting back: no two alike.
    std::vector<Offer> pool;
    for (const UpgradeSO* upgrade : settings->upgrades) {
        Offer offer;
        // Leaving out weights of 0 or less keeps the total positive and the running sum below
        // rising.
        if (upgrade && upgrade->weight > 0 && Resolve(*upgrade, offer))
            pool.push_back(std::move(offer));
    }
    while (!pool.empty() && static_cast<int>(offers_.size()) < OfferCount) {
        float total = 0;
        for (const Offer& o : pool) total += o.upgrade->weight;
        const float pick = engine::Random::Range(0.0f, total);
        // Walks the running sum until it passes pick. Weights 1, 3, 2 total 6: a pick of 3.9 stops
        // at sum 4 with k = 1, and 4.5 goes on to k = 2. The bound on k ends the walk at the last
        // entry even if rounding leaves pick at the sum.
        std::size_t k = 0;
        for (float sum = pool[0].upgrade->weight; k + 1 < pool.size() && pick >= sum;)
            sum += pool[++k].upgrade->weight;
        offers_.push_back(std::move(pool[k]));
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return !offers_.empty();
}

void UpgradeManager::OnMatchStateChanged(MatchState, MatchState newState) {
    if (newState == MatchState::upgradePhaseStarted) {
        if (offers_.empty()) return;
        // Reset before listeners and routine see the phase: a chosen_ left from the last one would
        // make RunPhase skip its wait and apply that index again.
        shown_ = true;
        chosen_ = -1;
        timedOut_ = false;
        const Config* settings = Settings();
        // Without settings the time is 0, so the timeout comes on the next frame.
        timeLeft_ = settings ? settings->upgradeScreenDuration : 0;
        for (const Offer& offer : offers_)
            AnalyticsManager::UpgradeOffered(offer.upgrade->id, BuildingIndex(), LevelNumber());
        OnOffersShown.Raise();
        phase_ = StartRoutine(RunPhase());
    } else if (newState != MatchState::upgradePhaseCompleted && shown_) {
        // The match moved on without us (a building fell to the development key): close.
        StopRoutine(phase_);
        // The stopped routine can no longer apply an upgrade or complete the phase, so hiding the
        // popup is all that remains.
        Close();
    }
}

engine::Routine UpgradeManager::RunPhase() {
    while (chosen_ < 0) {
        co_await engine::NextFrame{};
        // A choice made during the wait must win over a timeout falling in the same frame.
        if (chosen_ >= 0) break;
        timeLeft_ -= engine::Time::DeltaTime();
        if (timeLeft_ <= 0) {
            timeLeft_ = 0;
            // Set before Choose, which passes it on to the analytics and the listeners.
            timedOut_ = true;
            Choose(0);
        }
    }
    const Config* settings = Settings();
    // The chosen offer is announced first and takes effect after this pause.
    co_await engine::Seconds{settings ? settings->useUpgradeDelay : 0};
    Apply(offers_[static_cast<std::size_t>(chosen_)]);
    OnUpgradeApplied.Raise(chosen_);
    co_await engine::Seconds{settings ? settings->hidePopupAfterUpgradeDelay : 0};
    // Closing first clears shown_, so a state change that follows cannot reach the branch that
    // stops this very routine.
    Close();
    if (MatchManager::Instance) MatchManager::Instance->CompleteUpgradePhase();
}

// Only records and announces the choice; RunPhase sees chosen_ and does the applying. A call while
// no choice is open, or with an index outside the offers, is ignored.
void UpgradeManager::Choose(int index) {
    if (!ChoiceOpen() || index < 0 || index >= static_cast<int>(offers_.size())) return;
    chosen_ = index;
    const bool timedOut = timedOut_;
    AnalyticsManager::UpgradeChosen(offers_[static_cast<std::size_t>(index)].upgrade->id,
                                    BuildingIndex(), LevelNumber(), timedOut);
    OnUpgradeChosen.Raise(index, timedOut);
}

// A second call does nothing, so OnPopupHidden is raised once for each time the offers were shown.
void UpgradeManager::Close() {
    if (!shown_) return;
    shown_ = false;
    OnPopupHidden.Raise();
}

void UpgradeManager::Apply(const Offer& offer) {
    if (upgradeSFX && AudioManager::Instance)
        AudioManager::Instance->PlayAudio(upgradeSFX, glm::vec3{0});
    switch (offer.upgrade->kind) {
        case UpgradeSO::Kind::stat:
            ApplyStat(*offer.upgrade);
            break;
        case UpgradeSO::Kind::merge:
            ApplyMerge(offer);
            break;
        case UpgradeSO::Kind::swap:
            if (offer.upgrade->target == UpgradeSO::Target::slotPrices)
                ApplySlotPrices(offer);
            else
                ApplySlotCard(offer);
            break;
    }
}

void UpgradeManager::ApplyStat(const UpgradeSO& upgrade) {
    UnitManager* units = UnitManager::Instance();
    if (!units) return;
    // A null card stands for all cards, as in Resolve. Each unit handed back gets the visual
    // effect.
    for (Unit* unit : units->AddStatBonus(upgrade.card, upgrade.stat, upgrade.amount))
        ShowUpgradeOn(*unit);
}

void UpgradeManager::ApplyMerge(const Offer& offer) {
    if (offer.upgrade->target == UpgradeSO::Target::nextBoughtGroup) {
        if (SlotsController* bar = Bar()) bar->PromoteNextBoughtGroup();
        return;
    }
    UnitManager* units = UnitManager::Instance();
    if (!units) return;
    // The group drawn for the offer, now standing on the grid (the grid brought the survivors
    // back as fresh groups); the strongest one when it is gone.
    UnitGroup* group = nullptr;
    // Any placed group with the same card and level will do, so the first match ends the search.
    for (const auto& ref : units->Units().GetUnitGroups())
        if (ref && ref->Data() == offer.card && ref->Level() == offer.level && CellOf(*ref)) {
            group = ref.Get();
            break;
        }
    if (!group) group = StrongestGrowableGroup();
    Grid::GridCell* cell = group ? CellOf(*group) : nullptr;
    // The fallback group is not tested for standing on the grid, so its cell can still be missing
    // here.
    if (!cell) return;
    // The one-group merge: the same animation, sound and burst as merging two groups.
    units->Units().Merge({engine::Ref<UnitGroup>(group)}, cell);
}

void UpgradeManager::ApplySlotCard(const Offer& offer) {
    SlotsController* bar = Bar();
    if (!bar || !SaveLoadManager::Instance) return;
    auto& collection = SaveLoadManager::Instance->playerSave.currentCollectionList;
    // The position was taken when the offers were drawn, so it is checked against the list as it
    // is now.
    if (offer.collectionIndex < 0 || offer.collectionIndex >= static_cast<int>(collection.size()))
        return;
    bar->ReplaceSlotCard(offer.slot, collection[static_cast<std::size_t>(offer.collectionIndex)]);
}

void UpgradeManager::ApplySlotPrices(const Offer& offer) {
    MatchManager* match = MatchManager::Instance;
    SlotsController* bar = Bar();
    if (!match || !bar) return;
    // Swaps the use counters, not prices. The offer's text holds as long as a slot's cost depends
    // on nothing else that differs between the two slots.
    std::swap(match->unitsUsedCounter.at(static_cast<std::size_t>(offer.slot)),
              match->unitsUsedCounter.at(static_cast<std::size_t>(offer.otherSlot)));
    // Must follow the swap, so that the bar refreshes from the new counters.
    bar->RefreshSlotsFromMoney();
    bar->ShowSlotUpgraded(offer.slot);
    bar->ShowSlotUpgraded(offer.otherSlot);
}

}  // namespace game
