/*
 * Command line access to the save files: RunSaveTool picks Show, which prints the decrypted texts,
 * or Reset, which moves files aside. Both walk the same Records list and carry on after a file
 * that fails, returning 1 at the end.
 */
#include "progress/SaveTool.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "progress/PlayerSave.h"
#include "progress/SaveFile.h"
#include "progress/SaveLoadManager.h"
#include "progress/SettingsSave.h"

namespace game {
namespace {

// The record files with a scratch record each, in the save component's order.
struct Records {
    // The records must be declared before the list, which stores their addresses. A copy of this
    // struct would still point at the records of the original.
    PlayerSave player;
    SettingsSave settings;
    std::vector<std::pair<std::string, SaveData*>> files{{"PlayerData.dat", &player},
                                                         {"Settings.dat", &settings}};
};

int Show() {
    // The default password of the settings; files written under another one show as unreadable.
    const std::string password = SaveLoadManager::Settings{}.password;
    Records records;
    int status = 0;
    for (auto& [name, record] : records.files) {
        // The scratch record is filled only to run the loader's full check, so a member of the
        // wrong type counts as unreadable too. What gets printed is the stored text.
        const SaveFileRead read =
            ReadSaveFile(SaveLoadManager::SaveFolder() + name, password, *record);
        switch (read.status) {
            case SaveFileRead::Status::Loaded:
                std::printf("%s: %s\n", name.c_str(), read.json.c_str());
                break;
            case SaveFileRead::Status::Missing:
                std::printf("%s: missing\n", name.c_str());
                break;
            case SaveFileRead::Status::Unreadable:
            case SaveFileRead::Status::Inaccessible:
                std::printf("%s: unreadable (%s)\n", name.c_str(), read.reason.c_str());
                status = 1;
                break;
        }
    }
    return status;
}

int Reset() {
    Records records;
    int status = 0;
    for (const auto& [name, record] : records.files) {
        const std::filesystem::path path = SaveLoadManager::SaveFolder() + name;
        const std::filesystem::path backup = engine::File::BackupPath(path);
        // The backup has to go as well, even when the main file is missing: the loader falls back
        // to it and would bring the old progress back.
        if (engine::File::Exists(backup)) {
            std::string error;
            if (!engine::File::MoveAside(backup, "corrupt", &error)) {
                std::printf("%s.bak: %s\n", name.c_str(), error.c_str());
                status = 1;
            }
        }
        // Nothing to move is no failure, so the status stays as it is.
        if (!engine::File::Exists(path)) {
            std::printf("%s: missing\n", name.c_str());
            continue;
        }
        std::string error;
        if (const auto aside = engine::File::MoveAside(path, "corrupt", &error)) {
            std::printf("%s: moved to %s\n", name.c_str(), aside->string().c_str());
        } else {
            std::printf("%s: %s\n", name.c_str(), error.c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace

int RunSaveTool(const std::vector<std::string>& args) {
    try {
        if (args.size() == 1 && args[0] == "show") return Show();
        if (args.size() == 1 && args[0] == "reset") return Reset();
    } catch (const engine::Error& e) {
        std::fprintf(stderr, "save: %s\n", e.what());
        return 1;
    }
    // Reached by no word, an unknown word or extra words after a known one.
    std::fprintf(stderr, "usage: bannerfall [--data-dir DIR] save show|reset\n");
    return 2;
}

}  // namespace game
