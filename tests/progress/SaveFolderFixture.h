#pragma once
// A headless scene with an empty data folder of its own and the test design published.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DesignFixture.h"
#include "TempFolder.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/File.h"
#include "engine/io/FileFaults.h"
#include "progress/Cryptor.h"
#include "progress/SaveLoadManager.h"

class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Reset();
        engine::FileFaults::Clear();
        engine::Log::SetQuiet(true);
        dataFolder = MakeTempFolder("save");
        engine::DataFolder::Set(dataFolder);
        saveFolder = dataFolder / "saveData";
    }
    void TearDown() override {
        engine::FrameLoop::Reset();
        engine::FileFaults::Clear();
        engine::DataFolder::Set({});
        engine::Log::SetQuiet(false);
        std::filesystem::remove_all(dataFolder);
    }

    // A fresh scene with a save component, as after a scene load.
    game::SaveLoadManager& StartScene(game::SaveLoadManager::Settings settings = {}) {
        engine::FrameLoop::Reset();
        engine::GameObject* object = engine::GameObject::Create("SaveLoadManager");
        return object->AddComponent<game::SaveLoadManager>(std::move(settings));
    }

    std::filesystem::path PathOf(const std::string& name) const { return saveFolder / name; }

    // Saves are written by the component's writer thread: files are looked at once it is done.
    static void WaitForWrites() {
        if (game::SaveLoadManager* save = game::SaveLoadManager::Instance) save->WaitForWrites();
    }

    // The decrypted text of a file (once the writes are done), or "<missing>".
    std::string Stored(const std::string& name, const std::string& password = kPassword) const {
        WaitForWrites();
        const auto text = engine::File::ReadAll(PathOf(name));
        return text ? game::Cryptor::Decrypt(*text, password) : "<missing>";
    }

    void WriteStored(const std::string& name, const std::string& json) const {
        std::filesystem::create_directories(saveFolder);
        ASSERT_TRUE(
            engine::File::WriteAtomic(PathOf(name), game::Cryptor::Encrypt(json, kPassword)));
    }

    std::vector<std::string> FilesInSaveFolder() const {
        WaitForWrites();
        std::vector<std::string> names;
        if (!std::filesystem::exists(saveFolder)) return names;
        for (const auto& e : std::filesystem::directory_iterator(saveFolder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    inline static const std::string kPassword = game::SaveLoadManager::Settings{}.password;
    TestDesign design;
    std::filesystem::path dataFolder, saveFolder;
};
