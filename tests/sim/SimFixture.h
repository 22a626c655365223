#pragma once
// The real game content in a fresh data folder, for playing whole levels in the test process
// with the simulation's runner and hand.
#include <gtest/gtest.h>

#include <optional>

#include "HeadlessGame.h"

namespace game::sim::testing {

class SimFixture : public ::testing::Test {
protected:
    void SetUp() override { game_.emplace("sim"); }
    void TearDown() override { game_.reset(); }

private:
    std::optional<HeadlessGame> game_;
};

}  // namespace game::sim::testing
