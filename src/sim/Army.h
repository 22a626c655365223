#pragma once
// Army: what a bot reads off the screen between two gestures, in the dump's terms: the coins,
// the three slots (card, price, whether it can be dragged), the groups on the grid and the
// upgrade popup's offers; plus the cards' printed stats and the upgrades' numbers, which a player
// reads on the cards and on the popup. Also the grid's shape and the rows
// where a formation puts its melee and ranged groups.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {
struct UnitSO;
struct UpgradeSO;
}  // namespace game

namespace game::sim {

constexpr int kColumns = 5;
constexpr int kRows = 4;  // row kRows - 1 stands nearest the building

struct Cell {
    int i = 0, j = 0;
    bool operator==(const Cell&) const = default;
};

struct SlotView {
    const UnitSO* card = nullptr;
    int cost = 0;
    bool available = false;
    bool ranged = false;
    float power = 0;  // damage per second times health: the card's strength at level 0
};

struct GroupView {
    Cell cell;
    const UnitSO* card = nullptr;
    int level = 0;
    bool ranged = false;
    float power = 0;  // the card's strength, doubled by each merge level
};

struct Army {
    std::string state;
    int coins = 0;
    std::vector<SlotView> slots;
    std::vector<GroupView> groups;
    std::vector<const UpgradeSO*> offers;  // the popup's, top to bottom; empty when it is not up

    static Army Read(const nlohmann::ordered_json& look);
    bool Occupied(Cell c) const;
    const GroupView* At(Cell c) const;
    // A placed level-`level` group of `card`, other than the one at `except`.
    const GroupView* Twin(const UnitSO* card, int level, std::optional<Cell> except = {}) const;
    // The first free cell of the formation's order for melee (front rows first, centre out) or
    // ranged groups (back rows first, centre out).
    std::optional<Cell> FormationCell(bool ranged) const;
    std::vector<Cell> FreeCells() const;
};

// Centre-out column order, so a small army stands before the building's door.
constexpr int kColumnOrder[kColumns] = {2, 1, 3, 0, 4};

}  // namespace game::sim
