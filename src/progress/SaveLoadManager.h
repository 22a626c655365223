#pragma once
// SaveLoadManager: keeps the two saved records in step with their files in
// <data folder>/saveData/.
//
// Its creation step loads both files (or starts fresh records for missing ones, marked dirty),
// so it must run before any other creation step that reads the records. From then on, at the
// end of every frame (after deferred destroys, before a scene load) each dirty record is
// serialized, so its file holds that frame's state, and handed to the component's SaveWriter, in
// dataToSave order: "PlayerData.dat", then "Settings.dat"; the record is clean again. The writer
// thread encrypts and writes it; the frame never waits for that. A newer text of a record
// replaces one still waiting to be written. A write that fails makes its record dirty again, and
// the records queued behind it wait too: at the first end of frame that learns of the failure
// they are serialized and handed again; the failure is logged once until saving works again.
// Destroying the component (a quit, a scene load) waits for the last write.
//
// Damaged or lost files lose nothing, and each case is one log line:
//  - a file that exists but cannot be decoded, decrypted or parsed is moved aside as
//    <name>.corrupt-<UTC time>;
//  - a file that is missing (or a link to nothing) while <name>.bak is there;
//  - a file that is there but cannot be read at all (permissions, I/O error) stays where it
//    is, and its record is not saved in this run, so the file is never written over;
// in each case the record loads from <name>.bak (the file the last write replaced) when that one
// is readable, keeping it, else starts fresh (a damaged backup is moved aside too, one that
// cannot be read is left alone and keeps the record from being saved). A loaded player record
// that breaks its invariants is repaired (PlayerSave::Repair) and rewritten.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/io/SaveWriter.h"
#include "progress/PlayerSave.h"
#include "progress/SettingsSave.h"

namespace game {

class SaveLoadManager : public engine::Component {
public:
    // Scene data of the save component.
    struct Settings {
        bool autoSaveEnabled = false;
        float autoSaveTimer = 15;  // real seconds between OnAutoSave
        // Every file is encrypted with it; files written with one value open only with the same
        // value. The shipped value must stay for existing files to open. Never logged or shown.
        std::string password = "Qx7mPw3#Lk9!Rv2";
    };

    SaveLoadManager();
    explicit SaveLoadManager(Settings settings);

    // Raised every autoSaveTimer real seconds while auto-save is enabled; writes nothing itself.
    inline static engine::Event<SaveLoadManager> OnAutoSave;
    // The component of the current scene, set in its creation step.
    inline static SaveLoadManager* Instance = nullptr;

    PlayerSave playerSave;
    SettingsSave settingsSave;

    // The data folder followed by "/saveData/"; a record's file is SaveFolder() + its name.
    static std::string SaveFolder();
    const std::string& Pass() const { return settings_.password; }
    // The record files in load and save order.
    const std::vector<std::pair<std::string, SaveData*>>& DataToSave() const { return dataToSave; }

    // Waits until every record handed to the writer is in its file, or its write failed (the
    // record is dirty again and the failure logged).
    void WaitForWrites();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Load();
    void LoadRecord(const std::string& name, SaveData& record);
    void TryToSave();
    // Takes the writer's results: failed writes mark their records dirty again.
    void CollectWrites();
    engine::Routine SaveAtEndOfFrameCo();
    engine::Routine AutoSaveCo();

    Settings settings_;
    std::vector<std::pair<std::string, SaveData*>> dataToSave;
    bool saveFailing_ = false;               // reported once per run of failures, not every frame
    std::vector<const SaveData*> notSaved_;  // records whose file could not be read
    std::vector<std::uint64_t> handed_;      // per dataToSave entry: serial of its newest write
    std::vector<engine::SaveWriter::Finished> finished_;  // reused: no allocation per frame
    engine::SaveWriter writer_;
};

}  // namespace game
