#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "battlestats/BattleStats.h"
#include "engine/core/Ref.h"
#include "sim/SceneHand.h"
#include "sim/SimFixture.h"
#include "sim/Simulation.h"
#include "sim/Tactics.h"
#include "units/Building.h"
#include "units/BuildingManager.h"
#include "units/Unit.h"

namespace game::sim {

namespace {

using SimulationTest = testing::SimFixture;

// A phase's placing: the strongest group per coin on its formation cell, until none fits.
void BuyStrongestPerCoin(int, PlayerHand& h) {
    for (int n = 0; n < 8; ++n) {
        const Army army = Army::Read(h.Look());
        const auto k = BestSlot(army, std::nullopt, Measure::StrengthPerCoin);
        const auto cell = k ? army.FormationCell(army.slots[*k].ranged) : std::nullopt;
        if (!cell) break;
        Buy(h, *k, *cell);
    }
}

TEST(SimArgsTest, WellFormedWordsOnly) {
    struct Case {
        std::vector<std::string> words;
        bool ok;
    };
    const Case cases[] = {
        {{}, true},
        {{"--level", "2-5", "--runs", "3", "--bot", "greedy", "--seed", "9", "--out", "r.json"},
         true},
        {{"--level", "all"}, true},
        {{"--level", "2"}, false},
        {{"--level", "0-1"}, false},
        {{"--level", "a-b"}, false},
        {{"--runs", "0"}, false},
        {{"--runs", "-3"}, false},
        {{"--runs"}, false},
        {{"--bot", "clever"}, false},
        {{"--seed", "x"}, false},
        {{"--fast"}, false},
    };
    for (const Case& c : cases) {
        SimOptions options;
        std::string joined;
        for (const std::string& w : c.words) joined += w + " ";
        EXPECT_EQ(ParseSimArgs(c.words, options), c.ok) << joined;
    }
    SimOptions options;
    ASSERT_TRUE(ParseSimArgs({"--level", "2-5", "--bot", "greedy"}, options));
    EXPECT_EQ(options.level->Name(), "2-5");
    EXPECT_EQ(options.bots, std::vector<std::string>{"greedy"});
}

TEST_F(SimulationTest, SameArgumentsGiveTheSameReport) {
    SimOptions options;
    options.level = LevelId{0, 0};
    options.runs = 2;
    options.seed = 5;
    const nlohmann::ordered_json first = Simulate(options, false);
    const nlohmann::ordered_json second = Simulate(options, false);
    EXPECT_EQ(first.dump(2), second.dump(2));
    ASSERT_EQ(first["levels"].size(), 3u);
    for (const auto& entry : first["levels"]) {
        EXPECT_EQ(entry["level"], "1-1");
        EXPECT_EQ(entry["runs"], 2);
        for (const char* key : {"winRate", "survivingShare", "coinsLeft", "merges"})
            EXPECT_TRUE(entry.contains(key)) << key;
        EXPECT_LE(entry["fightSeconds"]["min"], entry["fightSeconds"]["median"]);
        EXPECT_LE(entry["fightSeconds"]["median"], entry["fightSeconds"]["max"]);
    }
}

// What the breakdown counts against what the opponents lost: when a building falls, its guards
// still standing die of the fall (not of the player's hands), so the player's damage is the
// building's health plus, per guard, the health it had lost by then.
TEST_F(SimulationTest, BreakdownDamageIsWhatTheOpponentsLostToThePlayer) {
    SceneHand hand;
    LevelRunner runner(hand);
    runner.Start({0, 1}, 11);
    float lost = 0;
    std::vector<engine::Subscription> falls;
    for (const auto& [key, ref] : BuildingManager::Instance()->buildings) {
        Building* building = ref.Get();
        // Guards felled before the fall are gone by then: they lost their whole health.
        std::vector<std::pair<engine::Ref<Unit>, float>> guards;
        for (const engine::Ref<Unit>& guard : building->Units())
            guards.emplace_back(guard, guard.Get()->MaxHealth().CurrentValue());
        falls.push_back(building->OnDie.Subscribe([building, guards, &lost] {
            lost += building->MaxHealth().CurrentValue();
            for (const auto& [guard, max] : guards)
                lost += guard.Get() ? max - guard.Get()->CurHealth() : max;
        }));
    }
    const RunResult result =
        runner.PlayToEnd(BuyStrongestPerCoin, [](PlayerHand& h) { TakeUpgrade(h, 0); });
    ASSERT_TRUE(result.won);
    float counted = 0;
    int kills = 0;
    for (const BattleStats::CardStats& c : BattleStats::Instance->Cards()) {
        counted += c.damage;
        kills += c.kills;
    }
    EXPECT_NEAR(counted, lost, 0.01f * lost);
    EXPECT_GE(kills, 2);  // both buildings at least
    EXPECT_EQ(BattleStats::Instance->Cards().size(), 3u);
}

// Playing a level again loads its scene again: whatever the last run kept (the fallen units the
// army keeps aside for its groups, pools, labels) goes with the old scene, so the objects alive
// at the start of a run are as many each time, however many runs came before.
TEST_F(SimulationTest, PlayingALevelAgainKeepsNothingOfTheLastRun) {
    SceneHand hand;
    LevelRunner runner(hand);
    std::vector<std::size_t> alive;
    float survived = 0;
    for (int run = 0; run < 3; ++run) {
        runner.Start({0, 1}, 11);
        alive.push_back(engine::Object::LiveCount());
        const RunResult result =
            runner.PlayToEnd(BuyStrongestPerCoin, [](PlayerHand& h) { TakeUpgrade(h, 0); });
        survived = result.survivingShare;
    }
    EXPECT_LT(survived, 1.0f) << "no unit of the army fell: nothing was kept aside";
    EXPECT_EQ(alive[1], alive[0]);
    EXPECT_EQ(alive[2], alive[0]);
}

struct BinaryRun {
    int status;
    std::string out;
};

// Standard output, and standard error too when `errors` is set.
BinaryRun RunBinary(const std::string& args, bool errors = true) {
    BinaryRun run{-1, {}};
    const std::string command =
        std::string(BANNERFALL_BINARY) + " " + args + (errors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.out += buffer.data();
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(SimCommandTest, BadArgumentsExitTwoWithTheUsageLine) {
    for (const char* args : {"sim --runs none", "sim --level 9-9", "sim --bot clever"}) {
        const BinaryRun run = RunBinary(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.out.find("bannerfall sim [--level W-L|all]"), std::string::npos) << args;
    }
}

TEST(SimCommandTest, PrintsTheSameBytesTwice) {
    const char* args = "sim --level 1-1 --runs 2 --bot greedy --seed 4";
    const BinaryRun first = RunBinary(args, false);
    const BinaryRun second = RunBinary(args, false);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.out.rfind("{\n  \"levels\": [", 0), 0u) << first.out;
    EXPECT_EQ(first.out, second.out);
}

}  // namespace

}  // namespace game::sim
