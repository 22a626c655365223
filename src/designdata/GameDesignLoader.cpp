/*
 * Builds the linked design records from the JSON files in one pass. Global settings are read
 * first, then the cards, then whatever refers to cards by file name (starting deck, first new
 * card, upgrades), and the worlds last. GameDesignContent owns cards and upgrades through
 * unique_ptr, while the design inside it holds plain pointers to the same objects. The file-name
 * map that resolves references lives only as long as the load. Code after a call to
 * JsonReader::Fail relies on that call not returning.
 */
#include "designdata/GameDesignLoader.h"

#include <map>
#include <set>

#include "designdata/JsonReader.h"
#include "designdata/UpgradeSO.h"
#include "foundation/Registry.h"

namespace game {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Sensible bounds of a fighter's numbers. A zero speed, health, attack, rate or range would
// leave a level that cannot be won or lost; the upper bounds are far beyond any tuning.
constexpr NumberRange kAttack{0, 1e6, true}, kHealth{0, 1e7, true}, kSpeed{0, 100, true},
    kTurnSpeed{0, 1000, true}, kRange{0, 100, true}, kRadius{0, 100}, kRate{0, 100, true},
    kUsages{-1e6, 1e6}, kSeconds{0, 3600};

// The prefix p serves messages only; the lookup uses the bare key. The range goes along with each
// number, so the bounds are checked where the value is read.
void ReadStats(const JsonReader& r, const json& obj, const std::string& p, UnitSO::Stats& s) {
    r.Read(obj, "atk", p + "atk", s.atk, kAttack);
    r.Read(obj, "health", p + "health", s.health, kHealth);
    r.Read(obj, "moveSpeed", p + "moveSpeed", s.moveSpeed, kSpeed);
    r.Read(obj, "rotationSpeed", p + "rotationSpeed", s.rotationSpeed, kTurnSpeed);
    r.Read(obj, "visionRange", p + "visionRange", s.visionRange, kRange);
    r.Read(obj, "alliesAlertRange", p + "alliesAlertRange", s.alliesAlertRange, kRadius);
    r.Read(obj, "atkRange", p + "atkRange", s.atkRange, kRange);
    r.Read(obj, "atkRate", p + "atkRate", s.atkRate, kRate);
    r.Read(obj, "cardUsages", p + "cardUsages", s.cardUsages, kUsages);
    r.Read(obj, "cardUsageCooldown", p + "cardUsageCooldown", s.cardUsageCooldown, kSeconds);
    r.Read(obj, "isAreaAtk", p + "isAreaAtk", s.isAreaAtk);
    r.Read(obj, "areaAtkRange", p + "areaAtkRange", s.areaAtkRange, kRadius);
    // Keep this list in step with the reads above: a field that is read but not listed would be
    // reported as unknown.
    r.WarnUnknown(
        obj, p,
        {"atk", "health", "moveSpeed", "rotationSpeed", "visionRange", "alliesAlertRange",
         "atkRange", "atkRate", "cardUsages", "cardUsageCooldown", "isAreaAtk", "areaAtkRange"});
    // Compared after both reads because either side may still be a default. A file giving only
    // atkRange 5 meets the default visionRange 3 and ends at 3; one giving only visionRange 0.5
    // pulls the default atkRange 1 down to 0.5. The result stays above 0, since visionRange itself
    // must be.
    if (s.atkRange > s.visionRange) {
        r.Warn(p + "atkRange",
               fmt::format("{} is above visionRange {}; lowered to it", s.atkRange, s.visionRange));
        s.atkRange = s.visionRange;
    }
}

// The card is created on the heap so that its address stays the same when ownership later moves
// into the content; the deck, the upgrades and the file-name map all keep that address. The
// template is demanded here and not in ReadCard, which also serves records that have none.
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
    // Covers both an absent list (null) and an empty one, with null tested first so that it is not
    // dereferenced. The loop below depends on this check.
    if (!it || it->empty()) r.Fail("levels", "the world has no level");
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& lo = (*it)[i];
        // Ends in a dot so that a field name can follow directly, as in levels[0].template. The
        // message about the element itself is built without the dot.
        const std::string p = fmt::format("levels[{}].", i);
        // Must precede the field reads, which look keys up in an object; a list entry such as a
        // bare number stops here with its index.
        if (!lo.is_object()) r.Fail(fmt::format("levels[{}]", i), "expected an object");
        Level level;
        r.ReadAsset(lo, "template", p + "template", level.template_);
        if (!level.template_) r.Fail(p + "template", "missing: every level needs a template");
        r.Read(lo, "startingMoney", p + "startingMoney", level.startingMoney, kMoneyRange);
        r.Read(lo, "currencyReward", p + "currencyReward", level.currencyReward, kMoneyRange);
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
    // The digits are checked one by one because std::stoul alone is more lenient: it would take a
    // sign, leading spaces or a 0x prefix, so "#0x12FF" would pass on length and '#'.
    const bool hex = text.size() == 7 && text[0] == '#' &&
                     text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex) r.Fail(field, fmt::format("'{}' is not a colour written #RRGGBB", text));
    // Six hex digits give at most 0xFFFFFF, so the conversion cannot overflow and the cast loses
    // nothing. "#FF8000" becomes 0xFF8000, which is 16744448.
    return engine::ColorFromHex(
        static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16)));
}

using CardsByFile = std::map<std::string, const UnitSO*, std::less<>>;

// The largest stat fraction an upgrade may add: +500% is already far past any sensible design.
constexpr float kMaxUpgradeAmount = 5;

// Reads the fields shared by all kinds, then those of the one kind named. Each branch has its own
// list of known fields, so an amount in a merge upgrade is reported as unknown instead of being
// silently ignored. The cards map must already be complete, since a card name is resolved at once.
std::unique_ptr<UpgradeSO> LoadUpgrade(const fs::path& root, const std::string& fileName,
                                       const CardsByFile& cards) {
    const JsonReader r(root, fs::path("upgrades") / (fileName + ".json"));
    const json& o = r.Root();
    auto upgrade = std::make_unique<UpgradeSO>();
    // The id comes from the file name, not from a field, so renaming the file changes the id.
    upgrade->id = fileName;
    r.Read(o, "upgradeName", "upgradeName", upgrade->upgradeName);
    if (upgrade->upgradeName.empty()) r.Fail("upgradeName", "missing: the popup shows it");
    r.ReadAsset(o, "icon", "icon", upgrade->icon);
    if (!upgrade->icon) r.Fail("icon", "missing: the popup shows it");
    r.Read(o, "weight", "weight", upgrade->weight);
    if (!(upgrade->weight > 0)) r.Fail("weight", fmt::format("{} is not above 0", upgrade->weight));
    std::string kind;
    r.Read(o, "kind", "kind", kind);
    // Accepts only the targets passed in, so a merge upgrade cannot name a target of a swap. On a
    // mismatch the allowed names are joined with " or " for the message. No return follows the
    // failure, which must therefore throw.
    auto target = [&](std::initializer_list<UpgradeSO::Target> allowed) {
        std::string name;
        r.Read(o, "target", "target", name);
        for (UpgradeSO::Target t : allowed)
            if (UpgradeTargetName(t) == name) return t;
        std::string names;
        for (UpgradeSO::Target t : allowed)
            names += (names.empty() ? "" : " or ") + std::string(UpgradeTargetName(t));
        r.Fail("target", fmt::format("'{}' is not {}", name, names));
    };
    if (kind == "stat") {
        upgrade->kind = UpgradeSO::Kind::stat;
        // Starts from the name of the record's default stat, so an absent field goes through the
        // same lookup as a written one and finds that default.
        std::string stat(BoostedStatName(upgrade->stat));
        r.Read(o, "stat", "stat", stat);
        bool found = false;
        // Tries the values 0 to kCount - 1 by casting, so the stats must stay numbered without
        // gaps from 0 for each to be found.
        for (int k = 0; k < StatBonus::kCount; ++k)
            if (BoostedStatName(static_cast<BoostedStat>(k)) == stat) {
                upgrade->stat = static_cast<BoostedStat>(k);
                found = true;
            }
        if (!found)
            r.Fail("stat", fmt::format("'{}' is not atk, health, atkRate or moveSpeed", stat));
        r.Read(o, "amount", "amount", upgrade->amount);
        // The upper limit is included: 0.2 and 5 pass, 0 and 5.5 fail. The negated form refuses
        // NaN too.
        if (!(upgrade->amount > 0 && upgrade->amount <= kMaxUpgradeAmount))
            r.Fail("amount", fmt::format("{} is outside 0 (excluded) to {}", upgrade->amount,
                                         kMaxUpgradeAmount));
        std::string card;
        r.Read(o, "card", "card", card);
        // Without a card name the pointer keeps the record's default; an unknown name is an error,
        // not a fallback to that default.
        if (!card.empty()) {
            auto it = cards.find(card);
            if (it == cards.end()) r.Fail("card", fmt::format("unknown card '{}'", card));
            upgrade->card = it->second;
        }
        r.WarnUnknown(o, "", {"upgradeName", "icon", "weight", "kind", "stat", "amount", "card"});
    } else if (kind == "merge") {
        upgrade->kind = UpgradeSO::Kind::merge;
        upgrade->target =
            target({UpgradeSO::Target::strongestGroup, UpgradeSO::Target::nextBoughtGroup});
        r.WarnUnknown(o, "", {"upgradeName", "icon", "weight", "kind", "target"});
    } else if (kind == "swap") {
        upgrade->kind = UpgradeSO::Kind::swap;
        upgrade->target = target({UpgradeSO::Target::slotCard, UpgradeSO::Target::slotPrices});
        r.WarnUnknown(o, "", {"upgradeName", "icon", "weight", "kind", "target"});
    } else {
        // There is no default kind: an absent field leaves the text empty and ends here as well.
        r.Fail("kind", fmt::format("'{}' is not stat, merge or swap", kind));
    }
    return upgrade;
}

}  // namespace

// Writes into a record the caller has already filled with defaults, so most absent fields simply
// leave their member alone. Rules that concern one card by itself are checked here; uniqueness of
// the id needs the other cards and is left to LoadGameDesign.
void ReadCard(const JsonReader& r, const json& o, const std::string& p, UnitSO& card) {
    r.ReadName(o, "id", p + "id", card.id);
    if (card.id.empty()) r.Fail(p + "id", "missing: every card needs a stable id");
    r.Read(o, "unitName", p + "unitName", card.unitName);
    r.ReadAsset(o, "icon", p + "icon", card.icon);
    std::string accent;
    r.Read(o, "accent", p + "accent", accent);
    // Skipped when no accent is written, which keeps the record's alpha of 0, the mark of a colour
    // not authored.
    if (!accent.empty()) card.accent = ParseColor(r, p + "accent", accent);
    r.ReadAsset(o, "template", p + "template", card.template_);
    // Preset to a valid name so that an absent field passes the chain below as Melee; the
    // comparison is case-sensitive, so "melee" is refused.
    std::string attackType = "Melee";
    r.Read(o, "attackType", p + "attackType", attackType);
    if (attackType == "Melee") {
        card.attackType = AttackType::Melee;
    } else if (attackType == "Ranged") {
        card.attackType = AttackType::Ranged;
    } else {
        r.Fail(p + "attackType", fmt::format("'{}' is neither Melee nor Ranged", attackType));
    }
    // Without a stats object ReadStats does not run, and neither does its lowering of atkRange;
    // the defaults, 1 against 3, already satisfy that rule.
    if (const json* stats = r.Object(o, "stats", p + "stats"))
        ReadStats(r, *stats, p + "stats.", card.stats);
    r.ReadAsset(o, "projectilePool", p + "projectilePool", card.projectilePool);
    r.ReadAsset(o, "aoePool", p + "aoePool", card.aoePool);
    r.Read(o, "moneyDropProbability", p + "moneyDropProbability", card.moneyDropProbability,
           {0, 1});
    if (const json* drop = r.Object(o, "moneyDrop", p + "moneyDrop")) {
        r.Read(*drop, "min", p + "moneyDrop.min", card.moneyDrop.min, {0, 1e6});
        r.Read(*drop, "max", p + "moneyDrop.max", card.moneyDrop.max, {0, 1e6});
        r.WarnUnknown(*drop, p + "moneyDrop.", {"min", "max"});
    }
    // Checked outside the block and after both reads, because one bound may be a default: a file
    // giving only a min of 12 is compared with the default max of 10 and fails. Equal bounds pass.
    if (card.moneyDrop.min > card.moneyDrop.max)
        r.Fail(p + "moneyDrop",
               fmt::format("min {} is above max {}", card.moneyDrop.min, card.moneyDrop.max));
    r.ReadAsset(o, "attackSFX", p + "attackSFX", card.attackSFX);
    r.WarnUnknown(o, p,
                  {"id", "unitName", "icon", "accent", "template", "attackType", "stats",
                   "projectilePool", "aoePool", "moneyDropProbability", "moneyDrop", "attackSFX"});
}

// The order of the steps matters: cards must be loaded before anything that names them. If a step
// throws, the unique_ptr frees all that was built so far, so the caller gets a whole design or
// none.
std::unique_ptr<GameDesignContent> LoadGameDesign(const fs::path& contentRoot) {
    // Seconds the match waits between its steps.
    constexpr NumberRange kDelay{0, 60};
    auto content = std::make_unique<GameDesignContent>();
    GameDesignSO& d = content->design;
    const JsonReader r(contentRoot, "game_design.json");
    const json& o = r.Root();

    r.Read(o, "tutorial", "tutorial", d.tutorial);
    r.Read(o, "videoHand", "videoHand", d.videoHand);
    r.Read(o, "debugShowFPS", "debugShowFPS", d.debugShowFPS);
    r.Read(o, "startingCurrency", "startingCurrency", d.startingCurrency, kMoneyRange);
    r.Read(o, "enemyMoveSpeedMultiplier", "enemyMoveSpeedMultiplier", d.enemyMoveSpeedMultiplier,
           {0, 10, true});
    r.Read(o, "flashAmount", "flashAmount", d.flashAmount, {0, 1});
    r.Read(o, "firstCardCost", "firstCardCost", d.firstCardCost, kMoneyRange);
    r.Read(o, "cardCostIncrement", "cardCostIncrement", d.cardCostIncrement, kMoneyRange);
    r.Read(o, "unitStartingCost", "unitStartingCost", d.unitStartingCost, kMoneyRange);
    r.Read(o, "unitCostIncrement", "unitCostIncrement", d.unitCostIncrement, kMoneyRange);
    r.Read(o, "cardLevelBonus", "cardLevelBonus", d.cardLevelBonus, {0, 10});
    // Declared outside the block because the names are read with the settings, but the files can
    // be loaded only once the cards exist. It stays empty when the settings object is absent.
    std::vector<std::string> upgradeFiles;
    if (const json* up = r.Object(o, "upgradesSettings", "upgradesSettings")) {
        auto& u = d.upgradesSettings;
        r.Read(*up, "enabled", "upgradesSettings.enabled", u.enabled);
        upgradeFiles = r.Names(*up, "upgrades");
        r.Read(*up, "upgradeScreenDuration", "upgradesSettings.upgradeScreenDuration",
               u.upgradeScreenDuration, kDelay);
        r.Read(*up, "upgradePopupAppearDelay", "upgradesSettings.upgradePopupAppearDelay",
               u.upgradePopupAppearDelay, kDelay);
        r.Read(*up, "hidePopupAfterUpgradeDelay", "upgradesSettings.hidePopupAfterUpgradeDelay",
               u.hidePopupAfterUpgradeDelay, kDelay);
        r.Read(*up, "useUpgradeDelay", "upgradesSettings.useUpgradeDelay", u.useUpgradeDelay,
               kDelay);
        // kDelay admits 0, which suits the other waits, so this one needs a stricter test of its
        // own.
        if (!(u.upgradeScreenDuration > 0))
            r.Fail("upgradesSettings.upgradeScreenDuration",
                   fmt::format("{} is not above 0: the player needs time to choose",
                               u.upgradeScreenDuration));
        r.WarnUnknown(*up, "upgradesSettings.",
                      {"enabled", "upgrades", "upgradeScreenDuration", "upgradePopupAppearDelay",
                       "hidePopupAfterUpgradeDelay", "useUpgradeDelay"});
    }
    if (const json* m = r.Object(o, "mergeSettings", "mergeSettings")) {
        auto& s = d.mergeSettings;
        r.Read(*m, "unitsRequiredToMerge", "mergeSettings.unitsRequiredToMerge",
               s.unitsRequiredToMerge, {1, 10});
        r.Read(*m, "statsIncrementPercent", "mergeSettings.statsIncrementPercent",
               s.statsIncrementPercent, {0, 10});
        r.Read(*m, "graphicsSizeIncrement", "mergeSettings.graphicsSizeIncrement",
               s.graphicsSizeIncrement, {0, 5});
        r.WarnUnknown(*m, "mergeSettings.",
                      {"unitsRequiredToMerge", "statsIncrementPercent", "graphicsSizeIncrement"});
    }

    // Cards: allCards names the card files; every other card reference names one of them.
    std::set<std::string> fileNames, ids;
    CardsByFile byFile;
    const std::vector<std::string> allCards = r.Names(o, "allCards");
    for (std::size_t i = 0; i < allCards.size(); ++i) {
        const std::string& file = allCards[i];
        // A repeated name is caught before its file is read again; otherwise the same file would
        // fail on its id, with a message blaming another card.
        if (!fileNames.insert(file).second)
            r.Fail(fmt::format("allCards[{}]", i), fmt::format("card '{}' listed twice", file));
        auto card = LoadCard(contentRoot, file);
        // Two different files can still carry the same id. FindCard returns the first match, so
        // the second card could not be reached by its id.
        if (!ids.insert(card->id).second)
            r.Fail(fmt::format("allCards[{}]", i),
                   fmt::format("card id '{}' of cards/{}.json is used by another card", card->id,
                               file));
        // The plain pointers are taken before the move below, which empties the local unique_ptr
        // but leaves the card at the same address. The map is keyed by file name, not by id,
        // because that is how the design files refer to cards.
        byFile[file] = card.get();
        d.allCards.push_back(card.get());
        content->cards.push_back(std::move(card));
    }
    // Resolves a file name to the card already loaded, so references share one object. The field
    // name is passed in only to place the error, for example startingDeck[2].
    auto card = [&](const std::string& field, const std::string& file) {
        auto it = byFile.find(file);
        if (it == byFile.end()) r.Fail(field, fmt::format("unknown card '{}'", file));
        return it->second;
    };
    const std::vector<std::string> deck = r.Names(o, "startingDeck");
    for (std::size_t i = 0; i < deck.size(); ++i)
        d.startingDeck.push_back(card(fmt::format("startingDeck[{}]", i), deck[i]));
    std::string firstNewCard;
    r.ReadName(o, "firstNewCard", "firstNewCard", firstNewCard);
    // An absent name leaves the pointer null, so code that uses firstNewCard must allow for that.
    if (!firstNewCard.empty()) d.firstNewCard = card("firstNewCard", firstNewCard);

    // Upgrades: upgradesSettings.upgrades names the upgrade files; they may name cards.
    std::set<std::string> upgradeNames;
    for (std::size_t i = 0; i < upgradeFiles.size(); ++i) {
        if (!upgradeNames.insert(upgradeFiles[i]).second)
            r.Fail(fmt::format("upgradesSettings.upgrades[{}]", i),
                   fmt::format("upgrade '{}' listed twice", upgradeFiles[i]));
        // byFile is complete by now, so an upgrade may name a card from anywhere in allCards,
        // whatever its position.
        auto upgrade = LoadUpgrade(contentRoot, upgradeFiles[i], byFile);
        d.upgradesSettings.upgrades.push_back(upgrade.get());
        content->upgrades.push_back(std::move(upgrade));
    }
    // An empty list is accepted while the phase is off. The test uses the final value of enabled,
    // which may be the default.
    if (d.upgradesSettings.enabled && upgradeFiles.empty())
        r.Fail("upgradesSettings.upgrades", "no upgrade to offer while the upgrade phase is on");

    const std::vector<std::string> worlds = r.Names(o, "worlds");
    if (worlds.empty()) r.Fail("worlds", "no world to play");
    for (const std::string& world : worlds) d.worlds.push_back(LoadWorld(contentRoot, world));
    // A new player's collection is the starting deck, and the slot bar deals its first three.
    if (deck.size() < kSlotCount)
        r.Fail("startingDeck",
               fmt::format("names {} card(s); a new player needs {}", deck.size(), kSlotCount));

    // Comes after the checks above, so a design that fails one of them stops with its error before
    // unknown top-level fields are looked at.
    r.WarnUnknown(o, "",
                  {"tutorial", "videoHand", "debugShowFPS", "startingCurrency",
                   "enemyMoveSpeedMultiplier", "worlds", "flashAmount", "allCards", "startingDeck",
                   "firstNewCard", "firstCardCost", "cardCostIncrement", "unitStartingCost",
                   "unitCostIncrement", "upgradesSettings", "mergeSettings", "cardLevelBonus"});
    return content;
}

}  // namespace game
