#include "progress/SaveData.h"

#include "engine/core/Log.h"
#include "progress/SaveJson.h"

namespace game {

std::string SaveData::ToJson() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["setDirty"] = setDirty;
    WriteMembers(object);
    // Text fields set by code could hold broken UTF-8; writing must never throw.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void SaveData::ApplyJson(const nlohmann::json& object) {
    if (!object.is_object()) throw engine::Error("the record is not a JSON object");
    ApplyMembers(object);
}

void SaveData::ReadBaseMembers(const nlohmann::json& object) {
    save_json::Read(object, "setDirty", setDirty);
}

}  // namespace game
