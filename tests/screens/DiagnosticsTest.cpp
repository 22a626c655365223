/*
 * Drives the diagnostics component with injected keys and fixed frames, and reads the effects from
 * the global engine time and the quit flag. A key takes effect only once a frame has been stepped
 * after its injection. The loop is reset at both ends because this state is shared by the whole
 * process.
 */
#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "screens/Diagnostics.h"

namespace {

TEST(DiagnosticsTest, FastKeyScalesTimeWhileHeldAndEscapeAsksToQuit) {
    engine::FrameLoop::Reset();
    // Starts from a rate other than 60, so the check below proves that adding the component sets
    // it.
    engine::Time::SetTargetFrameRate(30);
    engine::GameObject::Create("Diagnostics")->AddComponent<game::Diagnostics>();
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);

    engine::Input::InjectKey(game::Diagnostics::FastKey, true);
    engine::FrameLoop::StepFixed(3);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), game::Diagnostics::FastTimeScale);
    // Anything else may set the scale while the key is held; only the release resets it.
    engine::Time::SetTimeScale(2);
    engine::FrameLoop::StepFixed(1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 2);
    engine::Input::InjectKey(game::Diagnostics::FastKey, false);
    engine::FrameLoop::StepFixed(1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);

    EXPECT_FALSE(game::Diagnostics::QuitRequested());
    engine::Input::InjectKey(game::Diagnostics::QuitKey, true);
    engine::FrameLoop::StepFixed(1);
    EXPECT_TRUE(game::Diagnostics::QuitRequested());
    engine::Input::InjectKey(game::Diagnostics::QuitKey, false);
    engine::FrameLoop::Reset();
}

}  // namespace
