#include "progress/SaveLoadManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "analytics/AnalyticsManager.h"
#include "designdata/GameDesign.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/File.h"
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
    AnalyticsManager::gemBalance = &playerSave.currency;
    dataToSave = {{"PlayerData.dat", &playerSave}, {"Settings.dat", &settingsSave}};
    handed_.assign(dataToSave.size(), 0);
    Load();
}

void SaveLoadManager::OnEnable() {
    StartRoutine(SaveAtEndOfFrameCo());
    if (settings_.autoSaveEnabled) StartRoutine(AutoSaveCo());
}

void SaveLoadManager::OnDestroy() {
    // A quit or a scene load: the files hold the last frame's records before anything goes on
    // (the next scene reads them back).
    WaitForWrites();
    if (Instance != this) return;
    Instance = nullptr;
    AnalyticsManager::gemBalance = nullptr;
}

void SaveLoadManager::Load() {
    for (auto& [name, record] : dataToSave) LoadRecord(name, *record);
}

void SaveLoadManager::LoadRecord(const std::string& name, SaveData& record) {
    using Status = SaveFileRead::Status;
    const std::filesystem::path path = SaveFolder() + name;
    const std::filesystem::path backup = engine::File::BackupPath(path);
    const SaveFileRead read = ReadSaveFile(path, Pass(), record);

    if (read.status != Status::Loaded) {
        // What became of the file: a damaged one is kept aside for support, one that cannot be
        // read at all stays where it is and is not written over in this run.
        std::string error, what;
        if (read.status == Status::Missing) {
            what = path.string() + " is missing";
        } else if (read.status == Status::Unreadable) {
            const auto aside = engine::File::MoveAside(path, "corrupt", &error);
            what = fmt::format("{} is unreadable ({}); {}", path.string(), read.reason,
                               aside ? "kept as " + aside->filename().string() : error);
        } else {
            what = fmt::format("{} cannot be read ({}); left as it is", path.string(), read.reason);
            notSaved_.push_back(&record);
        }

        // Then the file the last write replaced.
        const SaveFileRead fallback = ReadSaveFile(backup, Pass(), record);
        std::string outcome;
        if (fallback.status == Status::Loaded) {
            outcome = "loaded " + backup.filename().string() + " instead";
        } else if (fallback.status == Status::Unreadable) {
            const auto aside = engine::File::MoveAside(backup, "corrupt");
            outcome = "its backup is unreadable too (" + fallback.reason + ")" +
                      (aside ? ", kept as " + aside->filename().string() : "") + "; starting fresh";
        } else if (fallback.status == Status::Inaccessible) {
            outcome = "its backup cannot be read either (" + fallback.reason +
                      "), left as it is; starting fresh";
            if (std::find(notSaved_.begin(), notSaved_.end(), &record) == notSaved_.end())
                notSaved_.push_back(&record);
        } else {
            outcome = "no backup; starting fresh";
        }
        const bool saved =
            std::find(notSaved_.begin(), notSaved_.end(), &record) == notSaved_.end();
        if (!saved) outcome += "; " + name + " is not saved in this run";

        const bool firstStart =
            read.status == Status::Missing && fallback.status == Status::Missing;
        if (read.status == Status::Missing && fallback.status == Status::Loaded)
            engine::Log::Warning("{}; {}", what, outcome);
        else if (!firstStart)
            engine::Log::Error("{}; {}", what, outcome);
        // The primary file is gone or stale either way: write it at the end of the first frame.
        record.SetDirty();
        if (fallback.status != Status::Loaded) {
            record.Init();
            return;
        }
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
    CollectWrites();
    // Most frames have nothing to save: they build no path and touch no file.
    if (std::none_of(dataToSave.begin(), dataToSave.end(),
                     [](const auto& entry) { return entry.second->Dirty(); }))
        return;
    const std::string folder = SaveFolder();
    for (std::size_t i = 0; i < dataToSave.size(); ++i) {
        SaveData& record = *dataToSave[i].second;
        if (!record.Dirty()) continue;
        // A file that could not be read is not written over in this run.
        if (std::find(notSaved_.begin(), notSaved_.end(), &record) != notSaved_.end()) continue;
        // The text is this frame's; the key derivation, encryption and disk are the writer's.
        handed_[i] = writer_.Queue(folder + dataToSave[i].first,
                                   [text = record.ToJson(), password = Pass()] {
                                       return Cryptor::Encrypt(text, password);
                                   });
        record.SetDirty(false);
    }
}

void SaveLoadManager::CollectWrites() {
    writer_.TakeFinished(finished_);
    if (finished_.empty()) return;
    bool failed = false;
    for (const engine::SaveWriter::Finished& write : finished_) {
        if (write.result) continue;
        failed = true;
        if (!saveFailing_) engine::Log::Error("saving failed, will retry: {}", write.result.error);
        saveFailing_ = true;
        // Unless a newer text of the record is already on its way, write the record again
        // (serials are unique, so the record whose newest write this was is the one that failed).
        for (std::size_t i = 0; i < dataToSave.size(); ++i)
            if (handed_[i] == write.serial) dataToSave[i].second->SetDirty();
    }
    if (!failed && saveFailing_) {
        engine::Log::Info("saving works again");
        saveFailing_ = false;
    }
}

void SaveLoadManager::WaitForWrites() {
    writer_.Flush();
    CollectWrites();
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
