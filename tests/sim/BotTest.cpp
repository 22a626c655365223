#include <gtest/gtest.h>

#include <string>

#include "match/MatchManager.h"
#include "sim/Bot.h"
#include "sim/SceneHand.h"
#include "sim/SimFixture.h"

namespace game::sim {

namespace {

// A hand that checks, at every call, that the game is exactly as the previous call left it:
// between two gestures a bot only thinks, so any change there would be a bot's own doing.
class WatchingHand : public PlayerHand {
public:
    nlohmann::ordered_json Look() override {
        return Checked([&] {});
    }
    void DragSlotToCell(int k, int i, int j) override {
        ++gestures;
        Checked([&] { hand_.DragSlotToCell(k, i, j); });
    }
    void TapSlot(int k) override {
        ++gestures;
        Checked([&] { hand_.TapSlot(k); });
    }
    void MoveCell(int i, int j, int i2, int j2) override {
        ++gestures;
        Checked([&] { hand_.MoveCell(i, j, i2, j2); });
    }
    void Click(const char* name) override {
        Checked([&] { hand_.Click(name); });
    }
    void Wait(int frames) override {
        Checked([&] { hand_.Wait(frames); });
    }

    int gestures = 0;
    int changesBetweenCalls = 0;

private:
    template <class F>
    nlohmann::ordered_json Checked(F call) {
        // A new scene is a new run, set up by the runner: start watching afresh.
        if (MatchManager::Instance == scene_ && Snapshot() != last_) ++changesBetweenCalls;
        call();
        scene_ = MatchManager::Instance;
        last_ = Snapshot();
        return last_;
    }
    nlohmann::ordered_json Snapshot() {
        nlohmann::ordered_json state = hand_.Look();
        const MatchManager* match = MatchManager::Instance;
        state["bought"] = match ? match->unitsUsedCounter : decltype(match->unitsUsedCounter){};
        return state;
    }

    SceneHand hand_;
    const MatchManager* scene_ = nullptr;
    nlohmann::ordered_json last_;
};

using BotTest = testing::SimFixture;

TEST_F(BotTest, BotsChangeTheGameOnlyThroughGestures) {
    for (std::string_view name : kBotNames) {
        WatchingHand hand;
        LevelRunner runner(hand);
        const RunResult result = MakeBot(name)->Play(runner, {0, 0}, 3);
        EXPECT_GT(hand.gestures, 0) << name;
        EXPECT_EQ(hand.changesBetweenCalls, 0) << name;
        EXPECT_GT(result.fightSeconds, 0) << name;
    }
}

TEST_F(BotTest, UnknownNamesMakeNoBot) {
    EXPECT_EQ(MakeBot("clever"), nullptr);
    EXPECT_NE(MakeBot("planner"), nullptr);
}

}  // namespace

}  // namespace game::sim
