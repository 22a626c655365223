#include "designdata/GameDesignLoader.h"

#include <map>
#include <set>

#include "designdata/JsonReader.h"
#include "foundation/Registry.h"
#include "match/MatchManager.h"

namespace game {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

void ReadStats(const JsonReader& r, const json& obj, const std::string& p, UnitSO::Stats& s) {
    r.Read(obj, "atk", p + "atk", s.atk);
    r.Read(obj, "health", p + "health", s.health);
    r.Read(obj, "moveSpeed", p + "moveSpeed", s.moveSpeed);
    r.Read(obj, "rotationSpeed", p + "rotationSpeed", s.rotationSpeed);
    r.Read(obj, "visionRange", p + "visionRange", s.visionRange);
    r.Read(obj, "alliesAlertRange", p + "alliesAlertRange", s.alliesAlertRange);
    r.Read(obj, "atkRange", p + "atkRange", s.atkRange);
    r.Read(obj, "atkRate", p + "atkRate", s.atkRate);
    r.Read(obj, "cardUsages", p + "cardUsages", s.cardUsages);
    r.Read(obj, "cardUsageCooldown", p + "cardUsageCooldown", s.cardUsageCooldown);
    r.Read(obj, "isAreaAtk", p + "isAreaAtk", s.isAreaAtk);
    r.Read(obj, "areaAtkRange", p + "areaAtkRange", s.areaAtkRange);
    r.WarnUnknown(
        obj, p,
        {"atk", "health", "moveSpeed", "rotationSpeed", "visionRange", "alliesAlertRange",
         "atkRange", "atkRate", "cardUsages", "cardUsageCooldown", "isAreaAtk", "areaAtkRange"});
    if (s.atkRange > s.visionRange) {
        r.Warn(p + "atkRange",
               fmt::format("{} is above visionRange {}; lowered to it", s.atkRange, s.visionRange));
        s.atkRange = s.visionRange;
    }
}

std::unique_ptr<UnitSO> LoadCard(const fs::path& root, const std::string& fileName) {
    const JsonReader r(root, fs::path("cards") / (fileName + ".json"));
    auto card = std::make_unique<UnitSO>();
    ReadCard(r, r.Root(), "", *card);
    if (!card->template_) r.Fail("template", "missing: every card needs a unit group template");
    return card;
}

WorldSO LoadWorld(const fs::path& root, const std::string& fileName) {
    const JsonReader r(root, fs::path("worlds") / (fileName + ".json"));
    const json& o = r.Root();
    WorldSO world;
    r.Read(o, "worldName", "worldName", world.worldName);
    const json* it = r.List(o, "levels", "levels");
    if (!it || it->empty()) r.Fail("levels", "the world has no level");
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& lo = (*it)[i];
        const std::string p = fmt::format("levels[{}].", i);
        if (!lo.is_object()) r.Fail(fmt::format("levels[{}]", i), "expected an object");
        Level level;
        r.ReadAsset(lo, "template", p + "template", level.template_);
        if (!level.template_) r.Fail(p + "template", "missing: every level needs a template");
        r.Read(lo, "startingMoney", p + "startingMoney", level.startingMoney);
        r.Read(lo, "currencyReward", p + "currencyReward", level.currencyReward);
        r.ReadAsset(lo, "levelProgressionImage", p + "levelProgressionImage",
                    level.levelProgressionImage);
        r.WarnUnknown(lo, p,
                      {"template", "startingMoney", "currencyReward", "levelProgressionImage"});
        world.levels.push_back(std::move(level));
    }
    r.WarnUnknown(o, "", {"worldName", "levels"});
    return world;
}

// "#RRGGBB", opaque.
engine::Color ParseColor(const JsonReader& r, const std::string& field, const std::string& text) {
    const bool hex = text.size() == 7 && text[0] == '#' &&
                     text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex) r.Fail(field, fmt::format("'{}' is not a colour written #RRGGBB", text));
    return engine::ColorFromHex(
        static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16)));
}

}  // namespace

void ReadCard(const JsonReader& r, const json& o, const std::string& p, UnitSO& card) {
    r.Read(o, "id", p + "id", card.id);
    if (card.id.empty()) r.Fail(p + "id", "missing: every card needs a stable id");
    r.Read(o, "unitName", p + "unitName", card.unitName);
    r.ReadAsset(o, "icon", p + "icon", card.icon);
    std::string accent;
    r.Read(o, "accent", p + "accent", accent);
    if (!accent.empty()) card.accent = ParseColor(r, p + "accent", accent);
    r.ReadAsset(o, "template", p + "template", card.template_);
    std::string attackType = "Melee";
    r.Read(o, "attackType", p + "attackType", attackType);
    if (attackType == "Melee") {
        card.attackType = AttackType::Melee;
    } else if (attackType == "Ranged") {
        card.attackType = AttackType::Ranged;
    } else {
        r.Fail(p + "attackType", fmt::format("'{}' is neither Melee nor Ranged", attackType));
    }
    if (const json* stats = r.Object(o, "stats", p + "stats"))
        ReadStats(r, *stats, p + "stats.", card.stats);
    r.ReadAsset(o, "projectilePool", p + "projectilePool", card.projectilePool);
    r.ReadAsset(o, "aoePool", p + "aoePool", card.aoePool);
    r.Read(o, "moneyDropProbability", p + "moneyDropProbability", card.moneyDropProbability);
    if (const json* drop = r.Object(o, "moneyDrop", p + "moneyDrop")) {
        r.Read(*drop, "min", p + "moneyDrop.min", card.moneyDrop.min);
        r.Read(*drop, "max", p + "moneyDrop.max", card.moneyDrop.max);
        r.WarnUnknown(*drop, p + "moneyDrop.", {"min", "max"});
    }
    r.ReadAsset(o, "attackSFX", p + "attackSFX", card.attackSFX);
    r.WarnUnknown(o, p,
                  {"id", "unitName", "icon", "accent", "template", "attackType", "stats",
                   "projectilePool", "aoePool", "moneyDropProbability", "moneyDrop", "attackSFX"});
}

std::unique_ptr<GameDesignContent> LoadGameDesign(const fs::path& contentRoot) {
    auto content = std::make_unique<GameDesignContent>();
    GameDesignSO& d = content->design;
    const JsonReader r(contentRoot, "game_design.json");
    const json& o = r.Root();

    r.Read(o, "tutorial", "tutorial", d.tutorial);
    r.Read(o, "videoHand", "videoHand", d.videoHand);
    r.Read(o, "debugShowFPS", "debugShowFPS", d.debugShowFPS);
    r.Read(o, "startingCurrency", "startingCurrency", d.startingCurrency);
    r.Read(o, "enemyMoveSpeedMultiplier", "enemyMoveSpeedMultiplier", d.enemyMoveSpeedMultiplier);
    r.Read(o, "flashAmount", "flashAmount", d.flashAmount);
    r.Read(o, "firstCardCost", "firstCardCost", d.firstCardCost);
    r.Read(o, "cardCostIncrement", "cardCostIncrement", d.cardCostIncrement);
    r.Read(o, "unitStartingCost", "unitStartingCost", d.unitStartingCost);
    r.Read(o, "unitCostIncrement", "unitCostIncrement", d.unitCostIncrement);
    r.Read(o, "cardLevelBonus", "cardLevelBonus", d.cardLevelBonus);
    if (!(d.cardLevelBonus >= 0 && d.cardLevelBonus <= 10))
        r.Fail("cardLevelBonus", fmt::format("{} is outside 0 to 10", d.cardLevelBonus));
    for (auto [field, value] : {std::pair{"firstCardCost", d.firstCardCost},
                                {"cardCostIncrement", d.cardCostIncrement},
                                {"unitStartingCost", d.unitStartingCost},
                                {"unitCostIncrement", d.unitCostIncrement}}) {
        if (value < 0) r.Fail(field, fmt::format("negative price {}", value));
    }
    if (const json* up = r.Object(o, "upgradesSettings", "upgradesSettings")) {
        auto& u = d.upgradesSettings;
        u.upgrades = r.Names(*up, "upgrades");
        r.Read(*up, "upgradeScreenDuration", "upgradesSettings.upgradeScreenDuration",
               u.upgradeScreenDuration);
        r.Read(*up, "upgradePopupAppearDelay", "upgradesSettings.upgradePopupAppearDelay",
               u.upgradePopupAppearDelay);
        r.Read(*up, "hidePopupAfterUpgradeDelay", "upgradesSettings.hidePopupAfterUpgradeDelay",
               u.hidePopupAfterUpgradeDelay);
        r.Read(*up, "useUpgradeDelay", "upgradesSettings.useUpgradeDelay", u.useUpgradeDelay);
        r.WarnUnknown(*up, "upgradesSettings.",
                      {"upgrades", "upgradeScreenDuration", "upgradePopupAppearDelay",
                       "hidePopupAfterUpgradeDelay", "useUpgradeDelay"});
    }
    if (const json* m = r.Object(o, "mergeSettings", "mergeSettings")) {
        auto& s = d.mergeSettings;
        r.Read(*m, "unitsRequiredToMerge", "mergeSettings.unitsRequiredToMerge",
               s.unitsRequiredToMerge);
        r.Read(*m, "statsIncrementPercent", "mergeSettings.statsIncrementPercent",
               s.statsIncrementPercent);
        r.Read(*m, "graphicsSizeIncrement", "mergeSettings.graphicsSizeIncrement",
               s.graphicsSizeIncrement);
        r.WarnUnknown(*m, "mergeSettings.",
                      {"unitsRequiredToMerge", "statsIncrementPercent", "graphicsSizeIncrement"});
    }

    // Cards: allCards names the card files; every other card reference names one of them.
    std::set<std::string> fileNames, ids;
    std::map<std::string, const UnitSO*, std::less<>> byFile;
    const std::vector<std::string> allCards = r.Names(o, "allCards");
    for (std::size_t i = 0; i < allCards.size(); ++i) {
        const std::string& file = allCards[i];
        if (!fileNames.insert(file).second)
            r.Fail(fmt::format("allCards[{}]", i), fmt::format("card '{}' listed twice", file));
        auto card = LoadCard(contentRoot, file);
        if (!ids.insert(card->id).second)
            r.Fail(fmt::format("allCards[{}]", i),
                   fmt::format("card id '{}' of cards/{}.json is used by another card", card->id,
                               file));
        byFile[file] = card.get();
        d.allCards.push_back(card.get());
        content->cards.push_back(std::move(card));
    }
    auto card = [&](const std::string& field, const std::string& file) {
        auto it = byFile.find(file);
        if (it == byFile.end()) r.Fail(field, fmt::format("unknown card '{}'", file));
        return it->second;
    };
    const std::vector<std::string> deck = r.Names(o, "startingDeck");
    for (std::size_t i = 0; i < deck.size(); ++i)
        d.startingDeck.push_back(card(fmt::format("startingDeck[{}]", i), deck[i]));
    std::string firstNewCard;
    r.Read(o, "firstNewCard", "firstNewCard", firstNewCard);
    if (!firstNewCard.empty()) d.firstNewCard = card("firstNewCard", firstNewCard);

    const std::vector<std::string> worlds = r.Names(o, "worlds");
    if (worlds.empty()) r.Fail("worlds", "no world to play");
    for (const std::string& world : worlds) d.worlds.push_back(LoadWorld(contentRoot, world));
    // A new player's collection is the starting deck, and the slot bar deals its first three.
    if (deck.size() < MatchManager::kSlotCount)
        r.Fail("startingDeck", fmt::format("names {} card(s); a new player needs {}", deck.size(),
                                           MatchManager::kSlotCount));

    r.WarnUnknown(o, "",
                  {"tutorial", "videoHand", "debugShowFPS", "startingCurrency",
                   "enemyMoveSpeedMultiplier", "worlds", "flashAmount", "allCards", "startingDeck",
                   "firstNewCard", "firstCardCost", "cardCostIncrement", "unitStartingCost",
                   "unitCostIncrement", "upgradesSettings", "mergeSettings", "cardLevelBonus"});
    return content;
}

}  // namespace game
