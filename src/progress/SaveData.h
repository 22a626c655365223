#pragma once
// SaveData: base of the records kept in the save files (PlayerSave, SettingsSave).
//
// A record is written as one compact JSON object whose members are its saved fields in
// declaration order, the base fields first; reading applies a JSON object onto the record by
// member name: present members replace the field (a list whole), absent ones keep the field's
// value, unknown ones are ignored. The engine has no reflection, so each record lists its saved
// fields in WriteMembers / ApplyMembers.
#include <string>

#include <nlohmann/json.hpp>

namespace game {

class SaveData {
public:
    virtual ~SaveData() = default;

    // Carries nothing for the game; saved and loaded like the other fields.
    std::string setDirty;

    // True while the record holds changes that are not yet in its file. Never saved.
    bool Dirty() const { return dirty_; }
    void SetDirty(bool dirty = true) { dirty_ = dirty; }

    // Puts a record for which no file exists into its starting state.
    virtual void Init() {}

    // The record as the compact JSON text stored in its file.
    std::string ToJson() const;
    // Applies a JSON object onto the record (see above). All or nothing: on bad input it throws
    // engine::Error naming the member and leaves the record as it was.
    void ApplyJson(const nlohmann::json& object);

protected:
    SaveData() = default;
    SaveData(const SaveData&) = default;
    SaveData& operator=(const SaveData&) = default;

    // Derived records append their members after the base's / read them into a copy of the
    // record, which ApplyMembers then commits.
    virtual void WriteMembers(nlohmann::ordered_json& object) const = 0;
    virtual void ApplyMembers(const nlohmann::json& object) = 0;
    void ReadBaseMembers(const nlohmann::json& object);

private:
    bool dirty_ = false;
};

}  // namespace game
