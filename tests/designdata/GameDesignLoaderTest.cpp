/*
 * Loads small content folders written by the tests and checks what the design loaders make of
 * them. A fixture writes a valid design; each test reads it as it stands or damages one file and
 * expects an engine::Error of one line that starts with the file and the field. Names in the JSON
 * are resolved through global registries, so templates, sprites and pools must be registered
 * before a load. The tables of bad data call SetUp again for every row, which restores the valid
 * files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TempFolder.h"
#include "designdata/BuildingDesign.h"
#include "designdata/GameDesignLoader.h"
#include "designdata/LevelTemplates.h"
#include "designdata/UpgradeSO.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Sprites.h"
#include "foundation/PoolData.h"
#include "foundation/Registry.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// A content folder written file by file; starts as a small valid design of two cards and one
// world of two levels.
class GameDesignLoaderTest : public ::testing::Test {
protected:
    // Also called directly by the table tests, once per row, so it must leave a complete valid
    // design whatever the previous row broke.
    void SetUp() override {
        engine::FrameLoop::Reset();
        engine::Log::SetQuiet(true);
        root = MakeTempFolder("content");
        fs::create_directories(root / "cards");
        fs::create_directories(root / "worlds");
        // Cards and levels refer to these templates by name, so both must be registered before
        // anything is loaded; an unregistered name is refused as unknown.
        TemplateRegistry::Register("Group", engine::ObjectTemplate("Group", [] {
                                       return engine::GameObject::Create("Group");
                                   }));
        TemplateRegistry::Register("Tower", engine::ObjectTemplate("Tower", [] {
                                       return engine::GameObject::Create("Tower");
                                   }));
        // Three cards, because a starting deck that names fewer than three is refused. The entries
        // are file names under cards/, not the ids written inside those files.
        Write("game_design.json",
              R"({"allCards": ["a", "b", "c"], "startingDeck": ["a", "b", "c"], "firstNewCard": "b",
                  "unitCostIncrement": 15, "worlds": ["w1"]})");
        Write("cards/a.json", R"({"id": "card-a", "template": "Group"})");
        Write("cards/c.json", R"({"id": "card-c", "template": "Group", "accent": "#3366cc"})");
        // The attack range of 6 exceeds the vision range of 4 on purpose, to show that the loader
        // lowers it.
        Write("cards/b.json",
              R"({"id": "card-b", "template": "Group", "attackType": "Ranged",
                  "stats": {"atk": 7, "visionRange": 4, "atkRange": 6},
                  "moneyDrop": {"min": 2, "max": 4}})");
        // Two templates: one with a single building, one with three at growing z. Coordinates left
        // out are expected to be 0.
        Write("levels.json", R"({"levels": [{"name": "one", "buildings": [{"template": "Tower"}]},
            {"name": "three", "buildings": [{"template": "Tower", "z": 20},
              {"template": "Tower", "z": 40}, {"template": "Tower", "x": 2, "z": 60}]}]})");
        Write("worlds/w1.json",
              R"({"worldName": "Meadow", "levels": [{"template": "one", "startingMoney": 50},
                  {"template": "three", "currencyReward": 7}]})");
    }
    void TearDown() override {
        // The registry is global, so its entries would otherwise reach the tests that run
        // afterwards.
        TemplateRegistry::Clear();
        engine::FrameLoop::Reset();
        fs::remove_all(root);
    }
    void Write(const std::string& name, const std::string& text) {
        // Truncating replaces the whole file, so a row's text never mixes with the valid one. The
        // stream closes at the end of the statement, before any load.
        std::ofstream(root / name, std::ios::binary | std::ios::trunc) << text;
    }
    std::unique_ptr<GameDesignContent> Load() {
        // The level templates come first, because the worlds read by LoadGameDesign name them.
        // Either step may throw, so errors in levels.json come out of this method as well.
        RegisterLevelTemplates(root);
        return LoadGameDesign(root);
    }
    // Writes `text` into `file` (removes the file when there is none) and expects the load to
    // stop with one line that starts with `message`.
    void ExpectRefused(const std::string& file, const char* text, const char* message) {
        // A null text stands for a missing file, which differs from an empty one: it must be
        // reported as missing, not as bad JSON.
        if (text) {
            Write(file, text);
        } else {
            fs::remove(root / file);
        }
        const std::string error = LoadError();
        // rfind with start 0 can match only at the very beginning, so this means "starts with".
        // The rest of the message is free to change.
        EXPECT_EQ(error.rfind(message, 0), 0u) << file << " gave: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // The message of the load's error, or "" when it loads.
    std::string LoadError() {
        // Only engine::Error is caught; another exception would fail the test by itself. The
        // loaded content is dropped, since only the message matters here.
        try {
            Load();
        } catch (const engine::Error& e) {
            return e.what();
        }
        return "";
    }

    fs::path root;
};

// Reads the valid design unchanged. Values the JSON leaves out must be the defaults, values it
// gives must arrive, and each name must have become a pointer to the one loaded card.
TEST_F(GameDesignLoaderTest, AbsentFieldsKeepTheDefaultsAndReferencesResolve) {
    const auto content = Load();
    const GameDesignSO& d = content->design;
    EXPECT_TRUE(d.tutorial);
    EXPECT_EQ(d.startingCurrency, 1);
    EXPECT_FLOAT_EQ(d.enemyMoveSpeedMultiplier, 0.7f);
    EXPECT_EQ(d.unitStartingCost, 10);
    // The one price field that the JSON sets: 15 must arrive while its neighbour keeps its default
    // of 10.
    EXPECT_EQ(d.unitCostIncrement, 15);
    EXPECT_FLOAT_EQ(d.upgradesSettings.upgradePopupAppearDelay, 2);
    EXPECT_EQ(d.mergeSettings.unitsRequiredToMerge, 2);
    // Fatal, because the lines below index the cards.
    ASSERT_EQ(d.allCards.size(), 3u);
    // FindCard goes by the id inside the file, "card-b", while firstNewCard and startingDeck name
    // the file, "b". Both ways must end at the same object.
    EXPECT_EQ(d.FindCard("card-b"), d.allCards[1]);
    EXPECT_EQ(d.firstNewCard, d.allCards[1]);
    EXPECT_EQ(d.startingDeck[0], d.allCards[0]);

    const UnitSO& a = *d.allCards[0];
    EXPECT_EQ(a.attackType, AttackType::Melee);
    EXPECT_FLOAT_EQ(a.stats.atk, 5);
    EXPECT_FLOAT_EQ(a.stats.moveSpeed, 3.5f);
    EXPECT_FLOAT_EQ(a.stats.atkRate, 1.5f);
    EXPECT_EQ(a.moneyDrop.min, 5);
    EXPECT_EQ(a.moneyDrop.max, 10);
    EXPECT_FLOAT_EQ(a.moneyDropProbability, 1);
    EXPECT_EQ(a.template_.Name(), "Group");
    // Alpha 0 marks a card without an accent, so it can be told apart from one that was given a
    // colour.
    EXPECT_EQ(a.accent.a, 0) << "no accent authored";
    EXPECT_EQ(d.allCards[2]->accent, engine::ColorFromHex(0x3366cc));

    const UnitSO& b = *d.allCards[1];
    EXPECT_EQ(b.attackType, AttackType::Ranged);
    // Written as 6 with a vision range of 4, so the smaller value wins: a unit never attacks
    // farther than it sees.
    EXPECT_FLOAT_EQ(b.stats.atkRange, 4) << "lowered to the vision range";
    EXPECT_EQ(b.moneyDrop.max, 4);

    ASSERT_EQ(d.worlds.size(), 1u);
    EXPECT_EQ(d.worlds[0].worldName, "Meadow");
    ASSERT_EQ(d.worlds[0].levels.size(), 2u);
    EXPECT_EQ(d.worlds[0].levels[0].startingMoney, 50);
    EXPECT_EQ(d.worlds[0].levels[1].currencyReward, 7);
}

// Instantiates the second level's template, "three", and expects its children in the order of the
// file. The first has only z = 20 and lands at (0, 0, 20); the third has x = 2 and z = 60.
TEST_F(GameDesignLoaderTest, LevelTemplatesHoldTheirBuildingsInAttackOrder) {
    const auto content = Load();
    engine::GameObject* level = engine::Instantiate(content->design.worlds[0].levels[1].template_);
    ASSERT_EQ(level->transform().ChildCount(), 3u);
    EXPECT_EQ(level->transform().GetChild(0)->Position(), glm::vec3(0, 0, 20));
    EXPECT_EQ(level->transform().GetChild(2)->Position(), glm::vec3(2, 0, 60));
}

TEST_F(GameDesignLoaderTest, BadDataStopsWithOneLineNamingFileAndField) {
    struct Case {
        const char* file;
        const char* text;
        const char* message;
    };
    // Each row replaces or removes one file of the valid design. The message need not name that
    // file: giving card b the id of card a is reported against allCards[1] in game_design.json,
    // where the clash shows.
    const Case cases[] = {
        {"cards/a.json", nullptr, "cards/a.json: file missing"},
        {"cards/a.json", "{\"id\": \"card-a\", \"template\": \"Group\"",
         "cards/a.json: not valid JSON"},
        {"cards/a.json", R"({"id": "card-a", "template": "Group", "stats": {"atk": "high"}})",
         "cards/a.json: stats.atk: expected a number"},
        {"cards/b.json", R"({"id": "card-a", "template": "Group"})",
         "game_design.json: allCards[1]: card id 'card-a'"},
        {"cards/a.json", R"({"id": "card-a", "template": "Nope"})",
         "cards/a.json: template: unknown name 'Nope'"},
        {"cards/a.json", R"({"template": "Group"})", "cards/a.json: id: missing"},
        {"cards/a.json", R"({"id": "card-a", "template": "Group", "accent": "red"})",
         "cards/a.json: accent: 'red' is not a colour written #RRGGBB"},
        {"game_design.json", R"({"allCards": ["a", "a"], "worlds": ["w1"]})",
         "game_design.json: allCards[1]: card 'a' listed twice"},
        {"game_design.json", R"({"allCards": ["a"], "startingDeck": ["zz"], "worlds": ["w1"]})",
         "game_design.json: startingDeck[0]: unknown card 'zz'"},
        {"game_design.json", R"({"allCards": ["a"], "unitStartingCost": -1, "worlds": ["w1"]})",
         "game_design.json: unitStartingCost: -1 is below 0"},
        {"game_design.json", R"({"allCards": ["a"], "tutorial": 1, "worlds": ["w1"]})",
         "game_design.json: tutorial: expected true or false"},
        {"game_design.json", R"({"allCards": ["a"], "firstCardCost": 2.5, "worlds": ["w1"]})",
         "game_design.json: firstCardCost: expected a whole number"},
        {"game_design.json", R"({"allCards": ["a"]})", "game_design.json: worlds: no world"},
        {"game_design.json",
         R"({"allCards": ["a", "b"], "startingDeck": ["a", "b"], "worlds": ["w1"]})",
         "game_design.json: startingDeck: names 2 card(s); a new player needs 3"},
        {"worlds/w1.json", R"({"levels": []})", "worlds/w1.json: levels: the world has no level"},
        {"worlds/w1.json", R"({"levels": [{"template": "gone"}]})",
         "worlds/w1.json: levels[0].template: unknown name 'gone'"},
        {"levels.json", R"({"levels": [{"name": "one", "buildings": [{"template": "Hut"}]}]})",
         "levels.json: levels[0].buildings[0].template: unknown name 'Hut'"},
    };
    for (const Case& c : cases) {
        // Writes the valid files anew, so the damage of the row before cannot cause this row's
        // error.
        SetUp();
        ExpectRefused(c.file, c.text, c.message);
    }
}

// Every number of the content is checked against a sensible range, and every name that becomes
// a file name or a lookup is a plain identifier, with one line naming the file and the field.
TEST_F(GameDesignLoaderTest, NumbersOutOfTheirSenseAndNamesThatArePathsAreRefused) {
    // Completes a valid card with one more member. The fixed part ends in a comma, so `extra` must
    // not be empty.
    auto card = [](const char* extra) {
        return std::string(R"({"id": "card-a", "template": "Group", )") + extra + "}";
    };
    // The same for game_design.json: a valid list of cards, deck and world, to which a row adds
    // the single field it wants refused.
    auto design = [](const char* extra) {
        return std::string(R"({"allCards": ["a", "b", "c"], "startingDeck": ["a", "b", "c"],
            "worlds": ["w1"], )") +
               extra + "}";
    };
    // Builds a level of 40 towers, with a comma before each but the first, to exceed the number of
    // buildings a level may hold.
    std::string manyBuildings = R"({"levels": [{"name": "one", "buildings": [)";
    for (int i = 0; i < 40; ++i)
        manyBuildings += std::string(i ? "," : "") + R"({"template": "Tower"})";
    manyBuildings += "]}]}";
    struct Case {
        // Strings rather than character pointers, because many texts are put together at run time
        // and the row has to own them.
        std::string file, text, message;
    };
    // Limits are tried from both sides, and zero is refused where a value must be above 0. 1e30
    // still fits a float and meets the upper limit, while 1e300 is beyond a float's largest value
    // of about 3.4e38 and has a message of its own.
    const Case cases[] = {
        {"cards/a.json", card(R"("stats": {"health": 0})"), "stats.health: 0 is not above 0"},
        {"cards/a.json", card(R"("stats": {"atk": -5})"), "stats.atk: -5 is not above 0"},
        {"cards/a.json", card(R"("stats": {"health": 1e30})"), "stats.health: 1e+30 is above"},
        {"cards/a.json", card(R"("stats": {"atk": 1e300})"), "stats.atk: number out of range"},
        {"cards/a.json", card(R"("stats": {"atkRate": 0})"), "stats.atkRate: 0 is not above 0"},
        {"cards/a.json", card(R"("stats": {"moveSpeed": -3})"), "stats.moveSpeed: -3 is not"},
        {"cards/a.json", card(R"("stats": {"visionRange": 0})"), "stats.visionRange: 0 is not"},
        {"cards/a.json", card(R"("stats": {"atkRange": 5000})"), "stats.atkRange: 5000 is above"},
        {"cards/a.json", card(R"("moneyDropProbability": 1.5)"),
         "moneyDropProbability: 1.5 is above 1"},
        {"cards/a.json", card(R"("moneyDropProbability": -0.1)"),
         "moneyDropProbability: -0.1 is below 0"},
        {"cards/a.json", card(R"("moneyDrop": {"min": 9, "max": 4})"),
         "moneyDrop: min 9 is above max 4"},
        {"cards/a.json", card(R"("moneyDrop": {"min": -2, "max": 4})"),
         "moneyDrop.min: -2 is below 0"},
        {"cards/a.json", R"({"id": "../card", "template": "Group"})",
         "id: '../card' is not a plain name"},
        {"game_design.json", design(R"("mergeSettings": {"unitsRequiredToMerge": 0})"),
         "mergeSettings.unitsRequiredToMerge: 0 is below 1"},
        {"game_design.json", design(R"("enemyMoveSpeedMultiplier": -0.7)"),
         "enemyMoveSpeedMultiplier: -0.7 is not above 0"},
        {"game_design.json", design(R"("startingCurrency": -1)"),
         "startingCurrency: -1 is below 0"},
        {"game_design.json", design(R"("flashAmount": 2)"), "flashAmount: 2 is above 1"},
        {"game_design.json", design(R"("unitCostIncrement": 2000000000)"),
         "unitCostIncrement: 2000000000 is above"},
        {"game_design.json", design(R"("upgradesSettings": {"upgradePopupAppearDelay": -1})"),
         "upgradesSettings.upgradePopupAppearDelay: -1 is below 0"},
        {"game_design.json",
         R"({"allCards": ["a"], "startingDeck": ["a"], "worlds": ["../../elsewhere"]})",
         "worlds[0]: '../../elsewhere' is not a plain name"},
        {"game_design.json", R"({"allCards": ["a/../b"], "worlds": ["w1"]})",
         "allCards[0]: 'a/../b' is not a plain name"},
        {"worlds/w1.json", R"({"levels": [{"template": "one", "startingMoney": -10}]})",
         "levels[0].startingMoney: -10 is below 0"},
        {"worlds/w1.json", R"({"levels": [{"template": "one", "currencyReward": -3}]})",
         "levels[0].currencyReward: -3 is below 0"},
        {"levels.json",
         R"({"levels": [{"name": "one", "buildings": [{"template": "Tower", "x": 1e30}]}]})",
         "levels[0].buildings[0].x: 1e+30 is above 1000"},
        {"levels.json", manyBuildings, "levels[0].buildings: 40 buildings; a level holds at most"},
        {"levels.json", R"({"levels": [{"name": "a.b", "buildings": [{"template": "Tower"}]}]})",
         "levels[0].name: 'a.b' is not a plain name"},
    };
    for (const Case& c : cases) {
        SetUp();
        Write(c.file, c.text);
        const std::string error = LoadError();
        // The rows give only the field and the complaint; the file name and ": " are put in front
        // here, so each error must also blame the file that was written.
        EXPECT_EQ(error.rfind(c.file + ": " + c.message, 0), 0u) << c.file << " gave: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// The buildings' tuning: guards as card records, and one record per building template.
TEST_F(GameDesignLoaderTest, BuildingDesignReadsGuardsAndBuildingsAndRefusesBadData) {
    const PoolData arrows;
    // The ranged guard names its pool, so the name must be known before the load. The registry
    // keeps the address of this local object, which is why it is cleared before the test ends.
    Registry<const PoolData*>::Register("ArrowPool", &arrows);
    // Shared by the good file and every bad row, so that a refusal in the table can come only from
    // the buildings.
    const std::string guards =
        R"("guards": {"melee": {"id": "Guard", "stats": {"atk": 6, "health": 70}},
                      "ranged": {"id": "Archer", "attackType": "Ranged",
                                 "projectilePool": "ArrowPool"}})";
    // The second building leaves out its size and guard counts, which have usable defaults; health
    // has none, as the row without it below shows.
    Write("buildings.json", "{" + guards + R"(, "buildings": [
        {"name": "Tower", "health": 250, "width": 3.5, "height": 5, "depth": 3, "meleeGuards": 2,
         "archerGuards": 1},
        {"name": "Keep", "health": 800, "guardLevel": 2}]})");
    const BuildingDesign design = LoadBuildingDesign(root);
    EXPECT_FLOAT_EQ(design.meleeGuard.stats.health, 70);
    EXPECT_FLOAT_EQ(design.meleeGuard.stats.rotationSpeed, 10) << "absent: the default";
    EXPECT_EQ(design.archerGuard.attackType, AttackType::Ranged);
    // Compares addresses: the guard must point to the registered pool itself.
    EXPECT_EQ(design.archerGuard.projectilePool, &arrows);
    ASSERT_EQ(design.kinds.size(), 2u);
    // A building's name becomes the id of a card record, so its health sits in the same stats as a
    // unit's.
    EXPECT_EQ(design.kinds[0].card.id, "Tower");
    EXPECT_FLOAT_EQ(design.kinds[0].card.stats.health, 250);
    EXPECT_FLOAT_EQ(design.kinds[0].card.stats.atk, 0) << "a building does not attack";
    EXPECT_EQ(design.kinds[0].size, glm::vec3(3.5f, 5, 3));
    EXPECT_EQ(design.kinds[0].meleeGuards, 2);
    EXPECT_EQ(design.kinds[1].guardLevel, 2);

    struct Case {
        std::string buildings;
        const char* message;
    };
    // An absent health is read as 0 and then refused by its range check, hence "0 is not above 0"
    // where an absent name is "missing".
    const Case cases[] = {
        {R"([{"health": 10}])", "buildings.json: buildings[0].name: missing"},
        {R"([{"name": "Hut"}])", "buildings.json: buildings[0].health: 0 is not above 0"},
        {R"([{"name": "Hut", "health": 5, "depth": -1}])",
         "buildings.json: buildings[0].depth: -1 is not above 0"},
        {R"([{"name": "Hut", "health": 5, "archerGuards": -2}])",
         "buildings.json: buildings[0].archerGuards: -2 is below 0"},
        {R"([{"name": "Hut", "health": 5, "guardLevel": 3}])",
         "buildings.json: buildings[0].guardLevel: 3 is not a merge level"},
        {R"([{"name": "Hut", "health": 5}, {"name": "Hut", "health": 6}])",
         "buildings.json: buildings[1].name: building 'Hut' listed twice"},
        {R"([{"name": "Hut", "health": "lots"}])",
         "buildings.json: buildings[0].health: expected a number"},
        {"[]", "buildings.json: buildings: no building"},
    };
    for (const Case& c : cases) {
        // Each row supplies only the list; the braces and the valid guards are added around it.
        Write("buildings.json", "{" + guards + R"(, "buildings": )" + c.buildings + "}");
        // Stays empty when the load succeeds, and an empty text cannot start with the expected
        // message, so an accepted bad row fails too.
        std::string error;
        try {
            LoadBuildingDesign(root);
        } catch (const engine::Error& e) {
            error = e.what();
        }
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.buildings << " gave: " << error;
    }
    Write("buildings.json", R"({"guards": {"melee": {"id": "Guard", "projectilePool": "Nope"}},
        "buildings": [{"name": "Hut", "health": 5}]})");
    try {
        LoadBuildingDesign(root);
        ADD_FAILURE() << "an unknown pool loads";
    } catch (const engine::Error& e) {
        // Compares the whole line, unlike the table above, so the path to the field and the quoted
        // name are both fixed.
        EXPECT_STREQ(e.what(), "buildings.json: guards.melee.projectilePool: unknown name 'Nope'");
    }
    // The pool registered above lives only as long as this function; leaving its address behind
    // would give later tests a dangling pointer.
    Registry<const PoolData*>::Clear();
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The small design's game_design.json with these upgrade settings.
std::string GameDesignWith(const char* upgradesSettings) {
    // The argument is a complete JSON object and becomes the value of upgradesSettings; the rest
    // matches what the fixture's cards and world need.
    return std::string(R"({"allCards": ["a", "b", "c"], "startingDeck": ["a", "b", "c"],
                  "worlds": ["w1"], "upgradesSettings": )") +
           upgradesSettings + "}";
}

// Upgrade files: read with their card and icon, and refused with one line on bad data.
TEST_F(GameDesignLoaderTest, UpgradeFilesLoadAndBadOnesAreRefused) {
    // Rewrites game_design.json as a whole, since the upgrade settings are part of that file.
    const auto useUpgrades = [this](const char* settings) {
        Write("game_design.json", GameDesignWith(settings));
    };
    // Extends the fixture's SetUp with an icon, a folder and two upgrade files. It runs once for
    // the good load and again before each bad row.
    const auto setUp = [&] {
        SetUp();
        // Upgrades name their icon, so "badge" must be registered before the load; the row with
        // "nope" shows an unregistered one being refused.
        Registry<std::shared_ptr<engine::Sprite>>::Register("badge", engine::Sprites::White());
        fs::create_directories(root / "upgrades");
        useUpgrades(R"({"enabled": true, "upgrades": ["sharp", "promote"]})");
        // Sets every optional field that is checked below, including a card given by its file
        // name; the second upgrade leaves most of them out.
        Write("upgrades/sharp.json", R"({"upgradeName": "Sharp", "icon": "badge", "weight": 2,
            "kind": "stat", "stat": "atkRate", "amount": 0.5, "card": "b"})");
        Write("upgrades/promote.json", R"({"upgradeName": "Promote", "icon": "badge",
            "kind": "merge", "target": "nextBoughtGroup"})");
    };
    setUp();
    const auto content = Load();
    const auto& u = content->design.upgradesSettings;
    EXPECT_TRUE(u.enabled);
    ASSERT_EQ(u.upgrades.size(), 2u);
    // The file holds no id of its own: "sharp" comes from the name under which the settings list
    // it.
    EXPECT_EQ(u.upgrades[0]->id, "sharp");
    EXPECT_EQ(u.upgrades[0]->stat, BoostedStat::atkRate);
    EXPECT_FLOAT_EQ(u.upgrades[0]->amount, 0.5f);
    EXPECT_FLOAT_EQ(u.upgrades[0]->weight, 2);
    // Fatal, because the next line follows the pointer. Card "b" must have been resolved to the
    // loaded card whose id is "card-b".
    ASSERT_NE(u.upgrades[0]->card, nullptr);
    EXPECT_EQ(u.upgrades[0]->card->id, "card-b");
    EXPECT_EQ(u.upgrades[1]->target, UpgradeSO::Target::nextBoughtGroup);

    struct Case {
        const char* file;
        const char* text;
        const char* message;
    };
    // The rows for game_design.json hold only the settings object, the others a whole upgrade
    // file. A target is judged together with its kind: "strongestGroup" is refused for a swap,
    // which accepts only slotCard or slotPrices.
    const Case cases[] = {
        {"upgrades/sharp.json", nullptr, "upgrades/sharp.json: file missing"},
        {"upgrades/sharp.json", R"({"upgradeName": "S", "icon": "badge", "kind": "magic"})",
         "upgrades/sharp.json: kind: 'magic' is not stat, merge or swap"},
        {"upgrades/sharp.json",
         R"({"upgradeName": "S", "icon": "badge", "kind": "stat", "stat": "luck"})",
         "upgrades/sharp.json: stat: 'luck' is not"},
        {"upgrades/sharp.json",
         R"({"upgradeName": "S", "icon": "badge", "kind": "stat", "amount": -0.2})",
         "upgrades/sharp.json: amount: -0.2 is outside"},
        {"upgrades/sharp.json",
         R"({"upgradeName": "S", "icon": "badge", "kind": "stat", "card": "zz"})",
         "upgrades/sharp.json: card: unknown card 'zz'"},
        {"upgrades/sharp.json", R"({"upgradeName": "S", "icon": "badge", "weight": 0})",
         "upgrades/sharp.json: weight: 0 is not above 0"},
        {"upgrades/sharp.json", R"({"upgradeName": "S", "icon": "nope", "kind": "stat"})",
         "upgrades/sharp.json: icon: unknown name 'nope'"},
        {"upgrades/sharp.json", R"({"icon": "badge", "kind": "stat"})",
         "upgrades/sharp.json: upgradeName: missing"},
        {"upgrades/promote.json",
         R"({"upgradeName": "P", "icon": "badge", "kind": "swap", "target": "strongestGroup"})",
         "upgrades/promote.json: target: 'strongestGroup' is not slotCard or slotPrices"},
        {"game_design.json", R"({"upgrades": ["sharp", "sharp"]})",
         "game_design.json: upgradesSettings.upgrades[1]: upgrade 'sharp' listed twice"},
        {"game_design.json", R"({"enabled": true})",
         "game_design.json: upgradesSettings.upgrades: no upgrade to offer"},
        {"game_design.json", R"({"useUpgradeDelay": -1})",
         "game_design.json: upgradesSettings.useUpgradeDelay: -1 is below 0"},
        {"game_design.json", R"({"upgradeScreenDuration": 0})",
         "game_design.json: upgradesSettings.upgradeScreenDuration: 0 is not above 0"},
    };
    for (const Case& c : cases) {
        setUp();
        // Tells the two sorts of row apart, since a settings object has to be wrapped into a full
        // design before it is written.
        const bool settings = std::string(c.file) == "game_design.json";
        // The string made by GameDesignWith lives until the end of this full statement, so its
        // c_str() stays valid throughout the call. A null text passes through unchanged and
        // removes the file.
        ExpectRefused(c.file, settings ? GameDesignWith(c.text).c_str() : c.text, c.message);
    }
}

}  // namespace
}  // namespace game
