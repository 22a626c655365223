/*
 * Checks the two saved records in memory, without files or a scene: the values they start from,
 * the exact JSON text they write, how JSON is applied onto them, and how the player record moves
 * on after a win. A TestDesign published first supplies the cards, worlds and rewards that Init,
 * NextLevel and card lookup read, so it has to outlive the record's use in a test. The later tests
 * feed the player record values that break its rules and compare what Repair leaves and which
 * notes it returns.
 */
#include <gtest/gtest.h>

#include <climits>

#include "DesignFixture.h"
#include "engine/core/Log.h"
#include "progress/PlayerSave.h"
#include "progress/SettingsSave.h"

namespace {

using game::PlayerSave;
using game::SettingsSave;
using game::UnitSave;

// Malformed text makes parse throw, so a typing mistake in a test's JSON ends that test instead of
// passing as an empty object.
nlohmann::json Json(const char* text) {
    return nlohmann::json::parse(text);
}

TEST(PlayerSave, InitGivesTheStartingCollectionDeckAndGems) {
    // Has to come before Init, which stops the program when no design is published.
    TestDesign t;
    PlayerSave p;
    p.Init();
    EXPECT_EQ(p.currentCollectionList,
              (std::vector<UnitSave>{UnitSave("A"), UnitSave("B"), UnitSave("C")}));
    EXPECT_EQ(p.currentDeckIndexInCollection, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(p.currency, 100);
    EXPECT_EQ(p.levelIndex, 0);
    // Comparing addresses shows that the deck hands out the collection's own entry, not a copy, so
    // a change made through the deck reaches the saved collection.
    EXPECT_EQ(&p.GetDeckUnitSave(2), &p.currentCollectionList[2]);
    EXPECT_FALSE(p.Dirty());
}

TEST(SaveRecords, JsonIsCompactInDeclarationOrderWithBaseFieldsFirst) {
    TestDesign t;
    PlayerSave p;
    p.Init();
    p.currentCollectionList[1].level = 3;
    p.formationSwapTutorial = true;
    // Compared as text because parsing into nlohmann::json would sort the keys and hide a change
    // in their order.
    EXPECT_EQ(p.ToJson(),
              R"({"setDirty":"","currency":100,"cardPurchased":0,"levelIndex":0,"worldIndex":0,)"
              R"("missionIndex":0,"currentCollectionList":[{"unitSOId":"A","level":1},)"
              R"({"unitSOId":"B","level":3},{"unitSOId":"C","level":1}],)"
              R"("currentDeckIndexInCollection":[0,1,2],"formationSwapTutorial":true})");

    SettingsSave s;
    s.Init();
    EXPECT_EQ(s.ToJson(), R"({"setDirty":"","vibration":true,"sfx":false,"language":""})");
    // The quote and the line break have to come out escaped, while the two UTF-8 bytes of the
    // accented letter pass through unchanged.
    s.language = "fr \"\xC3\xA9\"\n";
    EXPECT_EQ(s.ToJson(),
              "{\"setDirty\":\"\",\"vibration\":true,\"sfx\":false,\"language\":\"fr "
              "\\\"\xC3\xA9\\\"\\n\"}");

    // Without Init the lists are empty, and they are written as [] rather than left out.
    PlayerSave empty;
    EXPECT_EQ(empty.ToJson(),
              R"({"setDirty":"","currency":0,"cardPurchased":0,"levelIndex":0,"worldIndex":0,)"
              R"("missionIndex":0,"currentCollectionList":[],"currentDeckIndexInCollection":[],)"
              R"("formationSwapTutorial":false})");
}

TEST(SaveRecords, ApplyReplacesPresentMembersKeepsAbsentOnesIgnoresUnknownOnes) {
    TestDesign t;
    PlayerSave p;
    p.Init();
    p.formationSwapTutorial = true;
    p.cardPurchased = 4;
    // The second entry has its members in reverse order and an unknown one among them, so matching
    // goes by name inside list entries too.
    p.ApplyJson(Json(R"({"currency":7,"extra":{"x":1},"currentCollectionList":[{"unitSOId":"D"},)"
                     R"({"level":5,"unitSOId":"E","more":0}],"setDirty":"s"})"));
    EXPECT_EQ(p.currency, 7);
    EXPECT_EQ(p.cardPurchased, 4);
    EXPECT_TRUE(p.formationSwapTutorial);
    EXPECT_EQ(p.setDirty, "s");
    // A list is replaced whole; a new entry without a level has the fresh entry's level 1.
    EXPECT_EQ(p.currentCollectionList, (std::vector<UnitSave>{UnitSave("D", 1), UnitSave("E", 5)}));
    // The setDirty text is an ordinary saved member, separate from the flag behind Dirty: it has
    // just become "s", yet the record still counts as clean.
    EXPECT_FALSE(p.Dirty());

    // Round trip: what is written reads back to the same record.
    PlayerSave copy;
    // The copy skips Init, so whatever it holds beyond an empty record came from the text.
    copy.ApplyJson(Json(p.ToJson().c_str()));
    EXPECT_EQ(copy.ToJson(), p.ToJson());
}

TEST(SaveRecords, BadMemberIsReportedByNameAndChangesNothing) {
    // Each text is valid JSON, so the error has to come from ApplyJson. The object rows put a good
    // currency of 7 before the bad member: applying members one by one would leave 7 behind.
    // 2147483648 is one more than a 32-bit integer holds, and an error inside a list names the
    // index, as in currentDeckIndexInCollection[1].
    const std::pair<const char*, const char*> cases[] = {
        {R"({"currency":7,"levelIndex":"3"})", "levelIndex"},
        {R"({"currency":7,"levelIndex":1.5})", "levelIndex"},
        {R"({"currency":7,"levelIndex":2147483648})", "levelIndex"},
        {R"({"currency":7,"formationSwapTutorial":1})", "formationSwapTutorial"},
        {R"({"currency":7,"currentDeckIndexInCollection":[0,"1",2]})",
         "currentDeckIndexInCollection[1]"},
        {R"({"currency":7,"currentDeckIndexInCollection":3})", "currentDeckIndexInCollection"},
        {R"({"currency":7,"currentCollectionList":[{"unitSOId":5}]})",
         "currentCollectionList[0].unitSOId"},
        {R"({"currency":7,"currentCollectionList":[1]})", "currentCollectionList[0]"},
        {R"({"currency":7,"setDirty":false})", "setDirty"},
        {R"([1,2])", "not a JSON object"},
    };
    for (const auto& [text, named] : cases) {
        PlayerSave p;
        // 1 differs both from the 7 in the texts and from the 0 of an empty record, so a partial
        // apply and a reset would each show.
        p.currency = 1;
        try {
            p.ApplyJson(Json(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const engine::Error& e) {
            EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
        }
        EXPECT_EQ(p.currency, 1) << text;
    }
    // The smallest 32-bit value is still accepted. It is spelled as a subtraction because
    // 2147483648 alone does not fit an int.
    EXPECT_EQ(
        [] {
            PlayerSave p;
            p.ApplyJson(Json(R"({"levelIndex":-2147483648})"));
            return p.levelIndex;
        }(),
        -2147483647 - 1);
}

TEST(SettingsSave, InitAndApply) {
    SettingsSave s;
    s.Init();
    EXPECT_TRUE(s.vibration);
    EXPECT_FALSE(s.sfx);
    EXPECT_EQ(s.language, "");
    // A null for a string is accepted and gives empty text, unlike the false for setDirty above,
    // which is an error.
    s.ApplyJson(Json(R"({"sfx":true,"language":null})"));
    EXPECT_TRUE(s.vibration);
    EXPECT_TRUE(s.sfx);
    EXPECT_EQ(s.language, "");
}

TEST(PlayerSave, NextLevelMovesOnAndWrapsWorlds) {
    TestDesign t;  // worlds of 5, 2 and 1 levels; reward of world w, level m = 10 (w + 1) + m
    struct Case {
        int world, mission;
        int nextWorld, nextMission, reward;
    };
    // The reward belongs to the level just won, not to the next one: winning world 0, level 4 pays
    // 10 * 1 + 4 = 14 and moves to world 1, level 0. World 2 has a single level, so winning it
    // pays 30 and leads back to world 0.
    const Case cases[] = {
        {0, 3, 0, 4, 13},
        {0, 4, 1, 0, 14},
        {1, 1, 2, 0, 21},
        {2, 0, 0, 0, 30},
    };
    for (const Case& c : cases) {
        PlayerSave p;
        p.worldIndex = c.world;
        p.missionIndex = c.mission;
        p.levelIndex = 6;
        p.currency = 1;
        p.NextLevel();
        EXPECT_EQ(p.worldIndex, c.nextWorld) << c.world << "/" << c.mission;
        EXPECT_EQ(p.missionIndex, c.nextMission) << c.world << "/" << c.mission;
        EXPECT_EQ(p.currency, 1 + c.reward) << c.world << "/" << c.mission;
        // The level count keeps rising when the worlds start over.
        EXPECT_EQ(p.levelIndex, 7);
        EXPECT_TRUE(p.Dirty());
    }
}

// Gems and the level count stop at the largest number the file holds instead of overflowing;
// negative ones from a file are repaired to 0, each with its note.
TEST(PlayerSave, CountersSaturateAndNegativeOnesAreRepaired) {
    TestDesign t;
    PlayerSave p;
    p.Init();
    // Five below the limit, so the reward of 10 would overflow a plain addition.
    p.currency = INT32_MAX - 5;
    p.levelIndex = INT32_MAX;
    p.NextLevel();  // reward 10
    EXPECT_EQ(p.currency, INT32_MAX);
    EXPECT_EQ(p.levelIndex, INT32_MAX);

    p.currency = -7;
    p.levelIndex = INT32_MIN;
    p.cardPurchased = -1;
    // The win left world 0, level 1 and the starting deck, which are all valid, so only the three
    // counters can add notes.
    const std::vector<std::string> notes = p.Repair(t.design);
    EXPECT_EQ(p.currency, 0);
    EXPECT_EQ(p.levelIndex, 0);
    EXPECT_EQ(p.cardPurchased, 0);
    // Stops the test here on a wrong count, since the lines below index into the notes.
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0], "currency -7 is negative; now 0");
    EXPECT_EQ(notes[1], "levelIndex -2147483648 is negative; now 0");
}

TEST(UnitSave, CardLookupById) {
    TestDesign t;
    PlayerSave p;
    p.Init();
    p.currentCollectionList.emplace_back("D");
    // Slot 1 now points at collection index 3, the D just added, so the lookup goes from slot to
    // entry to card.
    p.currentDeckIndexInCollection = {0, 3, 2};
    EXPECT_EQ(p.GetDeckUnitSave(1).UnitSO(), t.cards[3].get());

    UnitSave unknown("gone");
    EXPECT_EQ(unknown.UnitSO(), nullptr);
    EXPECT_EQ(UnitSave("a").UnitSO(), nullptr);  // ids are case-sensitive
    unknown.SetUnitSO(*t.cards[4]);
    EXPECT_EQ(unknown.UnitSOId(), "E");
    EXPECT_EQ(unknown.UnitSO(), t.cards[4].get());
}

TEST(PlayerSave, RepairRestoresTheInvariants) {
    TestDesign t;  // cards A-E known; starting deck A, B, C
    struct Case {
        const char* what;
        std::vector<const char*> collection;
        std::vector<std::int32_t> deck;
        int world, mission;
        std::vector<const char*> expectedCollection;
        std::vector<std::int32_t> expectedDeck;
        int expectedWorld, expectedMission;
    };
    // Valid slots keep their place and the others take the lowest free index whose card is known.
    // With X unknown, deck 0, 1, 2 becomes 3, 1, 2, because 1 and 2 are already held by later
    // slots. When X, B, Y offers only B, the missing starting cards A and C are appended at 3 and
    // 4, giving 3, 1, 4. A bad world resets the level as well, even to one that world 0 would
    // have; a bad level keeps its world.
    const Case cases[] = {
        {"sound", {"A", "B", "C", "D"}, {3, 0, 1}, 1, 1, {"A", "B", "C", "D"}, {3, 0, 1}, 1, 1},
        {"world out of range", {"A", "B", "C"}, {0, 1, 2}, 3, 1, {"A", "B", "C"}, {0, 1, 2}, 0, 0},
        {"negative world", {"A", "B", "C"}, {0, 1, 2}, -1, 0, {"A", "B", "C"}, {0, 1, 2}, 0, 0},
        {"mission out of range",
         {"A", "B", "C"},
         {0, 1, 2},
         1,
         2,
         {"A", "B", "C"},
         {0, 1, 2},
         1,
         0},
        {"duplicate entry",
         {"A", "B", "C", "D"},
         {1, 1, 3},
         0,
         0,
         {"A", "B", "C", "D"},
         {1, 0, 3},
         0,
         0},
        {"index outside",
         {"A", "B", "C", "D"},
         {0, 9, -1},
         0,
         0,
         {"A", "B", "C", "D"},
         {0, 1, 2},
         0,
         0},
        {"short deck", {"A", "B", "C", "D"}, {3}, 0, 0, {"A", "B", "C", "D"}, {3, 0, 1}, 0, 0},
        {"long deck",
         {"A", "B", "C", "D"},
         {3, 2, 1, 0},
         0,
         0,
         {"A", "B", "C", "D"},
         {3, 2, 1},
         0,
         0},
        {"unknown card skipped, kept in collection",
         {"X", "B", "C", "D"},
         {0, 1, 2},
         0,
         0,
         {"X", "B", "C", "D"},
         {3, 1, 2},
         0,
         0},
        {"too few usable cards",
         {"X", "B", "Y"},
         {0, 1, 2},
         0,
         0,
         {"X", "B", "Y", "A", "C"},
         {3, 1, 4},
         0,
         0},
    };
    for (const Case& c : cases) {
        // No Init here, as its starting cards would mix with the row's collection.
        PlayerSave p;
        for (const char* id : c.collection) p.currentCollectionList.emplace_back(id);
        p.currentDeckIndexInCollection = c.deck;
        p.worldIndex = c.world;
        p.missionIndex = c.mission;
        const auto notes = p.Repair(t.design);

        std::vector<UnitSave> expected;
        for (const char* id : c.expectedCollection) expected.emplace_back(id);
        EXPECT_EQ(p.currentCollectionList, expected) << c.what;
        EXPECT_EQ(p.currentDeckIndexInCollection, c.expectedDeck) << c.what;
        EXPECT_EQ(p.worldIndex, c.expectedWorld) << c.what;
        EXPECT_EQ(p.missionIndex, c.expectedMission) << c.what;
        // A repair has to leave a note and a sound record must leave none. The std::string makes
        // this compare the text rather than two pointers.
        EXPECT_EQ(notes.empty(), std::string(c.what) == "sound") << c.what;
    }
}

}  // namespace
