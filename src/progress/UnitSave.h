#pragma once
// UnitSave: one card the player owns, saved by the id of its card definition so that the file
// stays valid when the definitions are rebuilt.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

struct UnitSO;

class UnitSave {
public:
    UnitSave() = default;
    explicit UnitSave(std::string cardId, std::int32_t cardLevel = 1)
        : unitSOId(std::move(cardId)), level(cardLevel) {}

    // The first card of GameDesign::config->allCards whose id equals unitSOId exactly, or none
    // (also when no design is published). A card that is none is never dealt or shown.
    const game::UnitSO* UnitSO() const;
    // Stores the card's id.
    void SetUnitSO(const game::UnitSO& card);

    const std::string& UnitSOId() const { return unitSOId; }

    bool operator==(const UnitSave&) const = default;

    // {"unitSOId":"...","level":N}; reading applies onto a fresh entry (level 1).
    nlohmann::ordered_json ToJson() const;
    static UnitSave FromJson(const nlohmann::json& value, const std::string& what);

private:
    std::string unitSOId;

public:
    std::int32_t level = 1;  // 1 for a newly obtained card, +1 per further copy bought
};

}  // namespace game
