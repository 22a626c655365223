/*
 * Turns match events into the level's figures. Awake subscribes to state changes, damage, deaths
 * and merges; the handlers then write into shared members. Entering the played phase opens a fight
 * record and notes the facts for the defeat hint, and the end of the phase or a failed match
 * closes it. Damage, kills and losses go to one row per card, found or added by Entry. The getters
 * sum these records on demand, so they can be called at any time, even during a fight.
 */
#include "battlestats/BattleStats.h"

#include "match/MatchManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "placement/Grid.h"
#include "placement/UnitGroup.h"
#include "placement/UnitManager.h"
#include "progress/SaveLoadManager.h"
#include "units/Damageable.h"

namespace game {

using State = MatchManager::MatchState;

namespace {

// Whether some ranged group stands ahead of (nearer the building than) a melee group of the
// same grid column: the ranged units then take the guards' blows first.
bool RangedAheadOfMelee() {
    // Half a cell serves as tolerance both sideways and in depth, so groups slightly off their
    // cell centre still compare as the same column or row. With a spacing of 2 the tolerance is 1:
    // at equal x, a ranged group at z 3.5 is ahead of a melee group at z 2, one at z 2.5 is not.
    UnitManager* manager = UnitManager::Instance();
    if (!manager) return false;
    const float column = Grid::Instance ? Grid::Instance->cellSpacing * 0.5f : 1.0f;
    std::vector<glm::vec3> melee, ranged;
    for (const engine::Ref<UnitGroup>& ref : manager->Units().GetUnitGroups()) {
        const UnitGroup* group = ref.Get();
        if (!group || !group->Data()) continue;
        (group->Data()->attackType == AttackType::Ranged ? ranged : melee)
            .push_back(group->Parent().transform().Position());
    }
    for (const glm::vec3& r : ranged)
        for (const glm::vec3& m : melee)
            if (std::abs(r.x - m.x) < column && r.z > m.z + column) return true;
    return false;
}

}  // namespace

// The handlers capture this, so the subscription handles are kept as members for as long as the
// object lives.
void BattleStats::Awake() {
    Instance = this;
    stateChanged_ = MatchManager::OnMatchStateChanged.Subscribe(
        [this](State oldState, State newState) { OnMatchStateChanged(oldState, newState); });
    damageTaken_ = Damageable::OnAnyDamageTaken.Subscribe(
        [this](Damageable* entity, float lost, Damageable* damager) {
            OnDamageTaken(entity, lost, damager);
        });
    died_ = Damageable::OnDamageableDie.Subscribe(
        [this](Damageable* entity) { OnDamageableDie(entity); });
    merged_ = UnitGroup::onMerge.Subscribe([this] { ++merges_; });
}

// Clears the pointer only while it still names this object, so a successor whose Awake already ran
// keeps its place.
void BattleStats::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Weighs by units, not by fights: 1 of 2 and then 8 of 8 give 9/10 = 0.9, not the mean 0.75. A
// fight still running counts its units as sent with no survivors yet.
float BattleStats::SurvivingShare() const {
    int sent = 0, survived = 0;
    for (const Fight& f : fights_) {
        sent += f.sent;
        survived += f.survived;
    }
    return sent > 0 ? static_cast<float>(survived) / static_cast<float>(sent) : 0.0f;
}

double BattleStats::FightSeconds() const {
    double seconds = 0;
    for (const Fight& f : fights_) seconds += f.seconds;
    return seconds;
}

std::string BattleStats::Hint() const {
    const MatchManager* match = MatchManager::Instance;
    if (!match || match->matchState != State::matchFailed) return {};
    return DefeatHint(facts_);
}

// Rows are told apart by the card's pointer and stay in the order of first use. The reference
// holds only until the next new row, since growing the vector may move the rows.
BattleStats::CardStats& BattleStats::Entry(const UnitSO* card) {
    auto it = std::find_if(cards_.begin(), cards_.end(),
                           [card](const CardStats& c) { return c.card == card; });
    if (it != cards_.end()) return *it;
    return cards_.emplace_back(CardStats{card});
}

// Adds empty rows before the first fight so the deck's cards come first, in slot order, even if
// they never deal a blow. A card found in two slots shares one row.
void BattleStats::TakeDeck() {
    if (!SaveLoadManager::Instance) return;
    PlayerSave& save = SaveLoadManager::Instance->playerSave;
    for (std::size_t k = 0; k < save.currentDeckIndexInCollection.size(); ++k)
        if (const UnitSO* card = save.GetDeckUnitSave(static_cast<int>(k)).UnitSO()) Entry(card);
}

void BattleStats::StartFight() {
    UnitManager* units = UnitManager::Instance();
    const MatchManager* match = MatchManager::Instance;
    fights_.push_back({units ? units->Units().UnitCount() : 0, 0, 0});
    fighting_ = true;
    fightStart_ = engine::Time::GameTime();
    facts_.coinsUnspent = match ? match->CurrentMoney() : 0;
    facts_.cheapestPrice = 0;
    // The first slot's price seeds the minimum; starting from the 0 above would keep it at 0.
    // Prices 30, 20, 50 give 20.
    for (int k = 0; match && k < MatchManager::kSlotCount; ++k)
        facts_.cheapestPrice = k == 0 ? match->UnitUsageCost(k)
                                      : std::min(facts_.cheapestPrice, match->UnitUsageCost(k));
    facts_.gridFull = Grid::Instance && Grid::Instance->IsGridFull();
    facts_.rangedAhead = RangedAheadOfMelee();
}

// Whichever ending comes first closes the fight. A later one, or a failure with no fight running,
// stops at the flag, which also guarantees that fights_.back() exists.
void BattleStats::EndFight(int survived) {
    if (!fighting_) return;
    fighting_ = false;
    fights_.back().survived = survived;
    fights_.back().seconds = engine::Time::GameTime() - fightStart_;
    // Merges are copied at the end, unlike the other facts, which describe the moment the fight
    // began.
    facts_.merges = merges_;
}

void BattleStats::OnMatchStateChanged(State oldState, State newState) {
    if (oldState == State::menu && newState == State::phasePreStart) TakeDeck();
    if (newState == State::phasePlayed) StartFight();
    if (newState == State::phaseEnded) {
        UnitManager* units = UnitManager::Instance();
        EndFight(units ? units->Units().UnitCount() : 0);
    }
    if (newState == State::matchFailed) EndFight(0);
}

void BattleStats::OnDamageTaken(Damageable* entity, float healthLost, Damageable* damager) {
    if (!damager || damager->Faction() != Faction::Player || entity->Faction() != Faction::Opponent)
        return;
    // Only player blows on opponents reach here. The kill goes to the card whose blow finds the
    // target dead; earlier attackers keep just their damage.
    CardStats& stats = Entry(damager->Data());
    stats.damage += healthLost;
    if (entity->IsDead()) ++stats.kills;
}

void BattleStats::OnDamageableDie(Damageable* entity) {
    if (entity->Faction() == Faction::Player && entity->Data()) ++Entry(entity->Data()).lost;
}

}  // namespace game
