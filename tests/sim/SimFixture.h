#pragma once
// The real game content in a fresh data folder, for playing whole levels in the test process
// with the simulation's runner and hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "designdata/ContentPaths.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"

namespace game::sim::testing {

class SimFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Reset();
        engine::Log::SetQuiet(true);
        folder_ = MakeTempFolder("sim");
        engine::DataFolder::Set(folder_);
        SetContentRoot(std::filesystem::path(BANNERFALL_SOURCE_DIR) / "content");
    }
    void TearDown() override {
        engine::FrameLoop::Reset();
        engine::DataFolder::Set({});
        std::filesystem::remove_all(folder_);
    }

private:
    std::filesystem::path folder_;
};

}  // namespace game::sim::testing
