/*
 * Checks where Haptics::Play sends an effect. With a null backend the effects land in a recorder,
 * which keeps them in play order until FrameLoop::Reset; with a custom backend Recorder() is null.
 * The chosen backend stays in force between calls, so each test sets the one it relies on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/haptics/HapticBackend.h"
#include "engine/haptics/Haptics.h"

using namespace engine;

namespace {

TEST(HapticsTest, HeadlessRecordsEffectsInOrderUntilReset) {
    FrameLoop::Reset();
    Haptics::UseBackend(nullptr);
    ASSERT_NE(Haptics::Recorder(), nullptr);
    Haptics::Play(HapticEffect::Tick);
    Haptics::Play(HapticEffect::HeavyClick);
    Haptics::Play(HapticEffect::Click);
    EXPECT_EQ(Haptics::Recorder()->Played(),
              (std::vector{HapticEffect::Tick, HapticEffect::HeavyClick, HapticEffect::Click}));
    FrameLoop::Reset();
    EXPECT_TRUE(Haptics::Recorder()->Played().empty());
}

TEST(HapticsTest, AnotherBackendReceivesTheEffects) {
    struct Counting final : HapticBackend {
        int* count;
        explicit Counting(int* c) : count(c) {}
        std::string_view Name() const override { return "counting"; }
        void Play(HapticEffect) override { ++*count; }
    };
    int count = 0;
    Haptics::UseBackend(std::make_unique<Counting>(&count));
    EXPECT_EQ(Haptics::Recorder(), nullptr);
    Haptics::Play(HapticEffect::Click);
    EXPECT_EQ(count, 1);
    // The backend holds a pointer to the local count, so it must be replaced before the test
    // returns.
    Haptics::UseBackend(nullptr);
    EXPECT_NE(Haptics::Recorder(), nullptr);
}

}  // namespace
