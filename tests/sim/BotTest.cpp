#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "automation/StateDump.h"
#include "engine/core/Ref.h"
#include "match/MatchManager.h"
#include "sim/Bot.h"
#include "sim/SceneHand.h"
#include "sim/SimFixture.h"
#include "upgrades/UpgradeManager.h"

namespace game::sim {

namespace {

// A hand that checks, at every call, that the game is exactly as the previous call left it:
// between two gestures a bot only thinks, so any change there would be a bot's own doing.
class WatchingHand : public PlayerHand {
public:
    nlohmann::ordered_json Look() override {
        Checked([&] {});
        return hand_.Look();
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
        // A tap on an offer must be the choice the popup took.
        const std::string_view clicked = name;
        if (clicked.starts_with(kOffer)) {
            const UpgradeManager* upgrades = UpgradeManager::Instance;
            ++upgradeTaps;
            if (!upgrades ||
                std::to_string(upgrades->ChosenIndex()) != clicked.substr(kOffer.size()))
                ++tapsMissed;
        }
    }
    void Wait(int frames) override {
        Checked([&] { hand_.Wait(frames); });
    }

    int gestures = 0;
    int changesBetweenCalls = 0;
    int upgradeTaps = 0;
    int tapsMissed = 0;

private:
    static constexpr std::string_view kOffer = "UpgradeChoice";

    template <class F>
    void Checked(F call) {
        // A new scene is a new run, set up by the runner: start watching afresh. The scene is
        // told by a reference that dies with its match, not by address: a new match may be
        // made where the last one was freed.
        if (scene_ && scene_ == MatchManager::Instance && Snapshot() != last_)
            ++changesBetweenCalls;
        call();
        scene_ = MatchManager::Instance;
        last_ = Snapshot();
    }
    // What a bot could change: money, units, prices and states (read every frame, so only
    // these keys).
    nlohmann::ordered_json Snapshot() {
        nlohmann::ordered_json state =
            DumpGameState({"state", "coins", "slotCosts", "slotAvailable", "unitCount", "grid",
                           "slotCards", "upgrade"});
        const MatchManager* match = MatchManager::Instance;
        state["bought"] = match ? match->unitsUsedCounter : decltype(match->unitsUsedCounter){};
        return state;
    }

    SceneHand hand_;
    engine::Ref<MatchManager> scene_;
    nlohmann::ordered_json last_;
};

using BotTest = testing::SimFixture;

// The first world's second level has two buildings, so the upgrade popup comes between them
// and every bot chooses on it by a tap.
TEST_F(BotTest, BotsChangeTheGameOnlyThroughGestures) {
    for (std::string_view name : kBotNames) {
        WatchingHand hand;
        LevelRunner runner(hand);
        const RunResult result = MakeBot(name)->Play(runner, {0, 1}, 3);
        EXPECT_GT(hand.gestures, 0) << name;
        EXPECT_EQ(hand.changesBetweenCalls, 0) << name;
        EXPECT_GT(result.fightSeconds, 0) << name;
        EXPECT_GE(hand.upgradeTaps, 1) << name;
        EXPECT_EQ(hand.tapsMissed, 0) << name;
    }
}

TEST_F(BotTest, UnknownNamesMakeNoBot) {
    EXPECT_EQ(MakeBot("clever"), nullptr);
    EXPECT_NE(MakeBot("planner"), nullptr);
}

}  // namespace

}  // namespace game::sim
