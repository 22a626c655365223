#pragma once
// HeadlessGame: what every test of the real game needs around it, made and undone in one place:
// a reset frame loop, a quiet log, a private data folder and the checkout's content. Fixtures
// hold one in a std::optional and reset it in TearDown, before their own design records go.
#include <filesystem>
#include <string_view>

#include "TempFolder.h"
#include "designdata/ContentPaths.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"

class HeadlessGame {
public:
    explicit HeadlessGame(std::string_view stem) : folder_(MakeTempFolder(stem)) {
        engine::FrameLoop::Reset();
        engine::Log::SetQuiet(true);
        engine::DataFolder::Set(folder_);
        game::SetContentRoot(std::filesystem::path(BANNERFALL_SOURCE_DIR) / "content");
    }
    ~HeadlessGame() {
        engine::FrameLoop::Reset();
        engine::DataFolder::Set({});
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};
