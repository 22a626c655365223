#include "progress/SaveLoadManager.h"

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/File.h"
#include "match/GameDesign.h"
#include "progress/Cryptor.h"
#include "progress/SaveFile.h"

namespace game {

SaveLoadManager::SaveLoadManager() : SaveLoadManager(Settings{}) {}
SaveLoadManager::SaveLoadManager(Settings settings) : settings_(std::move(settings)) {}

std::string SaveLoadManager::SaveFolder() {
    return (engine::DataFolder::Path() / "saveData").string() + "/";
}

void SaveLoadManager::Awake() {
    Instance = this;
    dataToSave = {{"PlayerData.dat", &playerSave}, {"Settings.dat", &settingsSave}};
    Load();
}

void SaveLoadManager::OnEnable() {
    StartRoutine(SaveAtEndOfFrameCo());
    if (settings_.autoSaveEnabled) StartRoutine(AutoSaveCo());
}

void SaveLoadManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SaveLoadManager::Load() {
    for (auto& [name, record] : dataToSave) LoadRecord(name, *record);
}

void SaveLoadManager::LoadRecord(const std::string& name, SaveData& record) {
    const std::filesystem::path path = SaveFolder() + name;
    SaveFileRead read = ReadSaveFile(path, Pass(), record);

    if (read.status == SaveFileRead::Status::Unreadable) {
        // Keep the damaged file for support, then fall back on the one the last write replaced.
        std::string error;
        const auto aside = engine::File::MoveAside(path, "corrupt", &error);
        const std::filesystem::path backup = engine::File::BackupPath(path);
        const SaveFileRead fallback = ReadSaveFile(backup, Pass(), record);
        std::string outcome;
        if (fallback.status == SaveFileRead::Status::Loaded) {
            outcome = "loaded " + backup.filename().string() + " instead";
        } else if (fallback.status == SaveFileRead::Status::Unreadable) {
            const auto backupAside = engine::File::MoveAside(backup, "corrupt");
            outcome = "its backup is unreadable too (" + fallback.reason + ")" +
                      (backupAside ? ", kept as " + backupAside->filename().string() : "") +
                      "; starting fresh";
        } else {
            outcome = "no backup; starting fresh";
        }
        engine::Log::Error("{} is unreadable ({}); {}; {}", path.string(), read.reason,
                           aside ? "kept as " + aside->filename().string() : error, outcome);
        read.status = fallback.status == SaveFileRead::Status::Loaded
                          ? SaveFileRead::Status::Loaded
                          : SaveFileRead::Status::Missing;
        // The primary file is gone either way: write it back at the end of the first frame.
        record.SetDirty();
    }
    if (read.status == SaveFileRead::Status::Missing) {
        record.Init();
        record.SetDirty();
        return;
    }

    if (&record == &playerSave && GameDesign::config) {
        const std::vector<std::string> notes = playerSave.Repair(*GameDesign::config);
        if (!notes.empty()) {
            std::string joined;
            for (const std::string& note : notes) joined += (joined.empty() ? "" : "; ") + note;
            engine::Log::Warning("{} repaired: {}", path.string(), joined);
            record.SetDirty();
        }
    }
}

void SaveLoadManager::TryToSave() {
    const std::string folder = SaveFolder();
    if (!engine::File::IsDirectory(folder)) {
        if (engine::FileResult r = engine::File::CreateDirectories(folder); !r) {
            if (!saveFailing_) engine::Log::Error("saving failed, will retry: {}", r.error);
            saveFailing_ = true;
            return;
        }
    }
    for (auto& [name, record] : dataToSave) {
        if (!record->Dirty()) continue;
        engine::FileResult written;
        try {
            written = engine::File::WriteAtomic(folder + name,
                                                Cryptor::Encrypt(record->ToJson(), Pass()));
        } catch (const std::exception& e) {
            written = engine::FileResult::Failure(name + ": " + e.what());
        }
        if (!written) {
            if (!saveFailing_) engine::Log::Error("saving failed, will retry: {}", written.error);
            saveFailing_ = true;
            return;
        }
        record->SetDirty(false);
    }
    if (saveFailing_) engine::Log::Info("saving works again");
    saveFailing_ = false;
}

engine::Routine SaveLoadManager::SaveAtEndOfFrameCo() {
    for (;;) {
        co_await engine::EndOfFrame{};
        TryToSave();
    }
}

engine::Routine SaveLoadManager::AutoSaveCo() {
    const float period = settings_.autoSaveTimer;
    for (;;) {
        co_await engine::RealSeconds{period};
        OnAutoSave.Raise();
    }
}

}  // namespace game
