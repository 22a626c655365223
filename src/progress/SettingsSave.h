#pragma once
// SettingsSave: the player's switches, kept in Settings.dat.
#include "progress/SaveData.h"

namespace game {

class SettingsSave : public SaveData {
public:
    bool vibration = false;  // haptic feedback on
    bool sfx = false;        // sound on (master volume 1, else 0)
    std::string language;    // stored and loaded; nothing reads it

    // A fresh installation: vibration on, sound off.
    void Init() override;

protected:
    void WriteMembers(nlohmann::ordered_json& object) const override;
    void ApplyMembers(const nlohmann::json& object) override;
};

}  // namespace game
