/*
 * Lists the saved settings for writing and reading and sets their values for a first start.
 */
#include "progress/SettingsSave.h"

#include "progress/SaveJson.h"

namespace game {

void SettingsSave::Init() {
    vibration = true;
    sfx = false;
}

void SettingsSave::WriteMembers(nlohmann::ordered_json& object) const {
    object["vibration"] = vibration;
    object["sfx"] = sfx;
    object["language"] = language;
}

void SettingsSave::ApplyMembers(const nlohmann::json& object) {
    // Filled in place of the record, so a bad language throws before vibration or sfx has changed.
    SettingsSave next = *this;
    next.ReadBaseMembers(object);
    save_json::Read(object, "vibration", next.vibration);
    save_json::Read(object, "sfx", next.sfx);
    save_json::Read(object, "language", next.language);
    *this = next;
}

}  // namespace game
