#include "sim/Army.h"

#include <algorithm>

#include "designdata/GameDesign.h"
#include "designdata/GameDesignSO.h"

namespace game::sim {

namespace {

const UnitSO* CardById(const std::string& id) {
    if (!GameDesign::config) return nullptr;
    for (const UnitSO* card : GameDesign::config->allCards)
        if (card && card->id == id) return card;
    return nullptr;
}

bool IsRanged(const UnitSO* card) {
    return card && card->attackType == AttackType::Ranged;
}

}  // namespace

Army Army::Read(const nlohmann::ordered_json& look) {
    Army army;
    army.state = look.value("state", "");
    army.coins = look.value("coins", 0);
    const auto& deck = look["save"]["deck"];
    for (std::size_t k = 0; k < look["slotCosts"].size(); ++k) {
        SlotView slot;
        if (k < deck.size()) slot.card = CardById(deck[k].get<std::string>());
        slot.cost = look["slotCosts"][k].get<int>();
        slot.available = look["slotAvailable"][k].get<bool>();
        slot.ranged = IsRanged(slot.card);
        if (slot.card)
            slot.power = slot.card->stats.atk * slot.card->stats.atkRate * slot.card->stats.health;
        army.slots.push_back(slot);
    }
    for (const auto& g : look["grid"]) {
        GroupView group;
        group.cell = {g["i"].get<int>(), g["j"].get<int>()};
        group.card = CardById(g["card"].get<std::string>());
        group.level = g["level"].get<int>();
        group.ranged = IsRanged(group.card);
        army.groups.push_back(group);
    }
    return army;
}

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
