#pragma once
// Reading one saved member of a record from a JSON object: a member that is present replaces
// the field, an absent one leaves it. A present member of the wrong type throws engine::Error
// naming it, so a damaged file is reported instead of half applied. Internal to progress/.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game::save_json {

void Read(const nlohmann::json& object, const char* name, std::int32_t& field);
void Read(const nlohmann::json& object, const char* name, bool& field);
void Read(const nlohmann::json& object, const char* name, std::string& field);
void Read(const nlohmann::json& object, const char* name, std::vector<std::int32_t>& field);

// The value as a 32-bit integer; `what` names it in the error.
std::int32_t ToInt32(const nlohmann::json& value, const std::string& what);

}  // namespace game::save_json
