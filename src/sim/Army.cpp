/*
 * Turns one JSON dump of the screen into a plain snapshot and answers questions about its grid.
 * Read resolves card and upgrade ids to design objects by linear search, so later comparisons work
 * on pointers. The snapshot doesn't follow the game: after a gesture a bot has to call Read again.
 */
#include "sim/Army.h"

#include <algorithm>

#include "designdata/GameDesign.h"
#include "designdata/GameDesignSO.h"
#include "designdata/UpgradeSO.h"

namespace game::sim {

namespace {

const UnitSO* CardById(const std::string& id) {
    if (!GameDesign::config) return nullptr;
    for (const UnitSO* card : GameDesign::config->allCards)
        if (card && card->id == id) return card;
    return nullptr;
}

const UpgradeSO* UpgradeById(const std::string& id) {
    if (!GameDesign::config) return nullptr;
    for (const UpgradeSO* upgrade : GameDesign::config->upgradesSettings.upgrades)
        if (upgrade && upgrade->id == id) return upgrade;
    return nullptr;
}

bool IsRanged(const UnitSO* card) {
    return card && card->attackType == AttackType::Ranged;
}

// Damage per second times health, as the card prints them.
float Power(const UnitSO* card) {
    return card ? card->stats.atk * card->stats.atkRate * card->stats.health : 0;
}

}  // namespace

// The save, slot and grid keys are indexed on a const json, so the dump must contain them; state,
// coins and upgrade may be absent.
Army Army::Read(const nlohmann::ordered_json& look) {
    Army army;
    army.state = look.value("state", "");
    army.coins = look.value("coins", 0);
    const auto& deck = look["save"]["deck"];
    for (std::size_t k = 0; k < look["slotCosts"].size(); ++k) {
        SlotView slot;
        // A deck shorter than the slot list leaves the card null, which gives ranged false and
        // power 0.
        if (k < deck.size()) slot.card = CardById(deck[k].get<std::string>());
        slot.cost = look["slotCosts"][k].get<int>();
        slot.available = look["slotAvailable"][k].get<bool>();
        slot.ranged = IsRanged(slot.card);
        slot.power = Power(slot.card);
        army.slots.push_back(slot);
    }
    for (const auto& g : look["grid"]) {
        GroupView group;
        group.cell = {g["i"].get<int>(), g["j"].get<int>()};
        group.card = CardById(g["card"].get<std::string>());
        group.level = g["level"].get<int>();
        group.ranged = IsRanged(group.card);
        // Level 3 gives 1 << 3, eight times the card's power; the clamp keeps the shift valid and
        // the factor at most 256.
        group.power = Power(group.card) * static_cast<float>(1 << std::clamp(group.level, 0, 8));
        army.groups.push_back(group);
    }
    // An unknown id still adds a null offer, so positions in the list stay those of the popup.
    if (const auto popup = look.find("upgrade"); popup != look.end())
        for (const auto& id : popup->value("choices", nlohmann::ordered_json::array()))
            army.offers.push_back(UpgradeById(id.get<std::string>()));
    return army;
}

// The pointer leads into groups, so it lasts only while this Army lives and its groups stay
// unchanged.
const GroupView* Army::At(Cell c) const {
    auto it =
        std::find_if(groups.begin(), groups.end(), [c](const GroupView& g) { return g.cell == c; });
    return it == groups.end() ? nullptr : &*it;
}

bool Army::Occupied(Cell c) const {
    return At(c) != nullptr;
}

const GroupView* Army::Twin(const UnitSO* card, int level, std::optional<Cell> except) const {
    for (const GroupView& g : groups)
        if (g.card == card && g.level == level && (!except || !(g.cell == *except))) return &g;
    return nullptr;
}

std::optional<Cell> Army::FormationCell(bool ranged) const {
    for (int r = 0; r < kRows; ++r) {
        // Melee starts at row 3, ranged at row 0: with (2,3) taken, the next melee cell is (1,3).
        const int j = ranged ? r : kRows - 1 - r;
        for (int i : kColumnOrder)
            if (!Occupied({i, j})) return Cell{i, j};
    }
    return std::nullopt;
}

std::vector<Cell> Army::FreeCells() const {
    std::vector<Cell> cells;
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j)
            if (!Occupied({i, j})) cells.push_back({i, j});
    return cells;
}

}  // namespace game::sim
