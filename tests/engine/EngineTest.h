#pragma once
// EngineTest: the set-up every engine test fixture shares. Each test starts and ends with a
// fresh frame loop (empty scene, no routines, time at zero), so no test sees another's objects.
#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"

namespace engine {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::Reset(); }
    void TearDown() override { FrameLoop::Reset(); }
};

}  // namespace engine
