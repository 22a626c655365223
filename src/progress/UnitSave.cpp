/*
 * Ties an owned card to its definition by id and converts the entry to and from JSON.
 */
#include "progress/UnitSave.h"

#include "designdata/GameDesign.h"
#include "engine/core/Log.h"
#include "progress/SaveJson.h"

namespace game {

// Looked up anew on each call, so the result follows whichever design is published at the time.
const game::UnitSO* UnitSave::UnitSO() const {
    const GameDesignSO* config = GameDesign::config;
    return config ? config->FindCard(unitSOId) : nullptr;
}

void UnitSave::SetUnitSO(const game::UnitSO& card) {
    unitSOId = card.id;
}

nlohmann::ordered_json UnitSave::ToJson() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["unitSOId"] = unitSOId;
    object["level"] = level;
    return object;
}

UnitSave UnitSave::FromJson(const nlohmann::json& value, const std::string& what) {
    if (!value.is_object()) throw engine::Error(what + " is not an object");
    UnitSave entry;
    try {
        save_json::Read(value, "unitSOId", entry.unitSOId);
        save_json::Read(value, "level", entry.level);
    } catch (const engine::Error& e) {
        // Puts the entry's name in front: with what as "cards[2]", a bad level reads
        // "cards[2].level is not a 32-bit integer".
        throw engine::Error(what + "." + e.what());
    }
    return entry;
}

}  // namespace game
