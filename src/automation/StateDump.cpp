#include "automation/StateDump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/GameSettings.h"
#include "battlestats/BattleStats.h"
#include "designdata/UpgradeSO.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "match/MatchManager.h"
#include "placement/Grid.h"
#include "placement/Slot.h"
#include "placement/SlotsController.h"
#include "placement/UnitGroup.h"
#include "placement/UnitManager.h"
#include "progress/SaveLoadManager.h"
#include "screens/EndMatchUI.h"
#include "screens/FormationCard.h"
#include "screens/FormationController.h"
#include "screens/MainMenuUI.h"
#include "screens/NewCardAnimationUI.h"
#include "screens/ProgBarElementUI.h"
#include "screens/SpeedButton.h"
#include "tutorials/TutorialUI.h"
#include "tutorials/VirtualHand.h"
#include "units/Building.h"
#include "units/BuildingManager.h"
#include "units/Unit.h"
#include "units/UnitState.h"
#include "upgrades/UpgradeManager.h"

namespace game {

namespace {

using nlohmann::ordered_json;

// Searches the active scene on each call and may return null, so callers test the result before
// using it.
const SlotsController* Bar() {
    return engine::SceneManager::ActiveScene().FindObjectOfType<SlotsController>(true);
}

// "none" means there is no match manager, which the other match keys do not show by themselves.
ordered_json State() {
    const MatchManager* match = MatchManager::Instance;
    return match ? std::string(MatchStateName(match->matchState)) : "none";
}

// Gives 0 both for an empty purse and for no match at all; read the state key to tell them apart.
ordered_json Coins() {
    return MatchManager::Instance ? MatchManager::Instance->CurrentMoney() : 0;
}

// Has kSlotCount entries even without a match, when each cost is 0, so an index means the same
// slot in any state.
ordered_json SlotCosts() {
    ordered_json costs = ordered_json::array();
    for (int k = 0; k < MatchManager::kSlotCount; ++k)
        costs.push_back(MatchManager::Instance ? MatchManager::Instance->UnitUsageCost(k) : 0);
    return costs;
}

// Keeps the same fixed length as the costs. A slot reads false when it is unavailable, when the
// bar has fewer slots, or when there is no bar.
ordered_json SlotAvailable() {
    ordered_json available = ordered_json::array();
    const SlotsController* bar = Bar();
    for (int k = 0; k < MatchManager::kSlotCount; ++k) {
        // The bounds test must come before the slot is indexed, since the bar may hold fewer than
        // kSlotCount slots.
        const bool hasSlot = bar && k < static_cast<int>(bar->Slots().size());
        available.push_back(hasSlot && bar->Slots()[static_cast<std::size_t>(k)]->slotAvailable);
    }
    return available;
}

// The unit manager's own count, whereas playerUnitsAlive is found by walking the scene.
ordered_json UnitCount() {
    UnitManager* units = UnitManager::Instance();
    return units ? units->Units().UnitCount() : 0;
}

// Occupied cells, column by column.
ordered_json GridCells() {
    // Empty cells are left out, so an index is a rank and not a position: with groups at [0, 2]
    // and [1, 0], grid.0 is the first and grid.1 the second. A group placed at [0, 0] later would
    // move both up by one, so check i and j as well.
    ordered_json cells = ordered_json::array();
    const Grid* grid = Grid::Instance;
    if (!grid) return cells;
    for (int i = 0; i < grid->gridSize.x; ++i)
        for (int j = 0; j < grid->gridSize.y; ++j) {
            const UnitGroup* group = grid->Cell(i, j).unitGroup.Get();
            if (!group) continue;
            cells.push_back({{"i", i},
                             {"j", j},
                             {"card", group->Data() ? group->Data()->id : ""},
                             {"level", group->Level()},
                             {"units", group->AliveUnitsCount()}});
        }
    return cells;
}

// Whether the "grid is full" message is shown.
ordered_json GridFull() {
    const SlotsController* bar = Bar();
    return bar && bar->gridFullMessage && bar->gridFullMessage->ActiveInHierarchy();
}

// In attack order.
ordered_json Buildings() {
    ordered_json list = ordered_json::array();
    const BuildingManager* manager = BuildingManager::Instance();
    if (!manager) return list;
    for (const auto& [key, ref] : manager->buildings) {
        // A reference that no longer resolves still gets a row, dead and with zero health, so the
        // buildings after it keep their index.
        const Building* b = ref.Get();
        list.push_back({{"health", b ? b->CurHealth() : 0.0f},
                        {"maxHealth", b ? b->MaxHealth().CurrentValue() : 0.0f},
                        {"dead", !b || b->IsDead()}});
    }
    return list;
}

// Null, not an empty object, when there is no save manager, so a path such as save.currency is
// then a missing key.
ordered_json Save() {
    const SaveLoadManager* save = SaveLoadManager::Instance;
    if (!save) return nullptr;
    PlayerSave& p = const_cast<PlayerSave&>(save->playerSave);
    // The deck lists ids alone; levels appear in the collection rows below.
    ordered_json deck = ordered_json::array();
    for (std::size_t k = 0; k < p.currentDeckIndexInCollection.size(); ++k)
        deck.push_back(p.GetDeckUnitSave(static_cast<int>(k)).UnitSOId());
    ordered_json collection = ordered_json::array();
    for (const UnitSave& card : p.currentCollectionList)
        collection.push_back({{"id", card.UnitSOId()}, {"level", card.level}});
    return {{"currency", p.currency},
            {"levelIndex", p.levelIndex},
            {"worldIndex", p.worldIndex},
            {"missionIndex", p.missionIndex},
            {"deck", deck},
            {"cardPurchased", p.cardPurchased},
            {"collection", collection},
            {"formationSwapTutorial", p.formationSwapTutorial}};
}

// Every initialized unit of both sides, in scene order.
std::vector<const Unit*> FightingUnits() {
    // One vector gathers the units of all root objects, which relies on each call appending to it
    // instead of replacing its content.
    std::vector<Unit*> found;
    for (engine::Transform* root : engine::SceneManager::ActiveScene().Roots())
        root->gameObject().GetComponentsInChildren(found);
    std::vector<const Unit*> units;
    for (const Unit* unit : found)
        if (unit->Initialized()) units.push_back(unit);
    return units;
}

// Counts units of one side that are initialized and not dead. It walks the scene anew, so the two
// alive counts and the unit list each cost a full walk in a full dump.
int AliveOf(Faction faction) {
    int alive = 0;
    for (const Unit* unit : FightingUnits())
        alive += unit->Faction() == faction && !unit->IsDead() ? 1 : 0;
    return alive;
}

// Dead units are not filtered out here, unlike in AliveOf, so units.count can exceed the two alive
// counts together. Both sides share the list, so check faction before relying on an index.
ordered_json Units() {
    ordered_json units = ordered_json::array();
    for (const Unit* unit : FightingUnits()) {
        // Null when the state machine has no current state; the entry then shows an empty state.
        const UnitState* current = unit->StateMachine().CurrentState();
        const glm::vec3 position = unit->transform().Position();
        // These fields are in every entry, while fromPost is added below only for a unit with a
        // post. For any other unit, expecting fromPost fails as a missing key instead of comparing
        // with 0.
        ordered_json entry = {
            {"faction", unit->Faction() == Faction::Player ? "Player" : "Opponent"},
            {"card", unit->Data() ? unit->Data()->id : ""},
            {"level", unit->Level()},
            {"state", current ? current->ToString() : ""},
            {"health", unit->CurHealth()},
            {"x", position.x},
            {"z", position.z}};
        // Guards: how far they stand from their post.
        if (unit->Post()) entry["fromPost"] = unit->DistanceFromPost();
        units.push_back(std::move(entry));
    }
    return units;
}

// The lesson text as shown on the match screen, and the pointer hand (shown, and where its
// fingertip is on the screen in pixels).
ordered_json Tutorial() {
    // The position is filled in whenever a hand exists, shown or not, and is 0, 0 without one, so
    // test hand before relying on handX and handY.
    const TutorialUI* ui = TutorialUI::instance;
    const VirtualHand* hand = VirtualHand::instance;
    const glm::vec2 at = hand ? hand->Position() : glm::vec2(0);
    return {{"text", ui && ui->textComp ? ui->textComp->text() : ""},
            {"hand", hand && hand->Shown()},
            {"handX", at.x},
            {"handY", at.y}};
}

// The card of each slot of the bar, from the left.
ordered_json SlotCards() {
    // As long as the bar itself, and empty without one, unlike the fixed length of slotCosts. A
    // slot with no card gives an empty id, which keeps the later indices in place.
    ordered_json cards = ordered_json::array();
    if (const SlotsController* bar = Bar())
        for (const Slot* slot : bar->Slots())
            cards.push_back(slot->UnitData() ? slot->UnitData()->id : "");
    return cards;
}

// Which screen the player sees: the main menu, the formation editor, or the match.
ordered_json Screen() {
    // The order decides: an active main menu wins over a shown formation editor. "match" is what
    // remains, so it does not prove that a match is running; the state key tells that.
    if (MainMenuUI::Instance && MainMenuUI::Instance->gameObject().ActiveInHierarchy())
        return "mainMenu";
    if (FormationController::Instance && FormationController::Instance->Shown()) return "formation";
    return "match";
}

const GameSettings* Settings() {
    return engine::SceneManager::ActiveScene().FindObjectOfType<GameSettings>(true);
}

ordered_json SettingsOpen() {
    const GameSettings* settings = Settings();
    return settings && settings->MenuOpen();
}

// What the main menu shows; its level dots as "won", "current" or "locked".
ordered_json Menu() {
    // The values are read even while the menu is hidden; null means only that there is no menu
    // object. Use the screen key to learn whether the player sees it.
    const MainMenuUI* menu = MainMenuUI::Instance;
    if (!menu) return nullptr;
    ordered_json dots = ordered_json::array();
    if (menu->progBar)
        for (std::size_t k = 0; k < menu->progBar->ChildCount(); ++k) {
            const auto* dot =
                menu->progBar->GetChild(k)->gameObject().GetComponent<ProgBarElementUI>();
            // Skipped children take no place in the list, so dots.2 is the third active dot and
            // not necessarily the third child.
            if (!dot || !dot->gameObject().ActiveSelf()) continue;
            // The fill is tested first, so a dot with both markers active counts as won.
            dots.push_back(dot->fill && dot->fill->ActiveSelf()                 ? "won"
                           : dot->fillCurrent && dot->fillCurrent->ActiveSelf() ? "current"
                                                                                : "locked");
        }
    // A label that is not set reads as an empty text.
    auto text = [](const engine::Text* label) { return label ? label->text() : std::string(); };
    return {{"levelLabel", text(menu->levelText)},
            {"worldName", text(menu->worldNameText)},
            {"currency", menu->save ? menu->save->currency : 0},
            {"cardCost", menu->CurrentCardCost()},
            {"buyAffordable", menu->CardAffordable()},
            {"dots", dots}};
}

// The reveal panel of a bought card.
ordered_json Reveal() {
    const NewCardAnimationUI* reveal =
        MainMenuUI::Instance ? MainMenuUI::Instance->newCardAnim : nullptr;
    // Gates all the other fields: while the panel is hidden they are empty, so the texts of an
    // earlier reveal cannot be taken for a new one.
    const bool shown = reveal && reveal->gameObject().ActiveInHierarchy();
    // This label can be off while the panel is up, so it gets an active test of its own below.
    const engine::Text* fromTo = reveal ? reveal->fromToLevelText : nullptr;
    return {{"shown", shown},
            {"title", shown && reveal->afterCardText ? reveal->afterCardText->text() : ""},
            {"fromTo", shown && fromTo && fromTo->gameObject().ActiveSelf() ? fromTo->text() : ""},
            {"card", shown && reveal->ShownCard() ? reveal->ShownCard()->id : ""}};
}

// A card without unit data keeps its place as an empty id, so an index in the result matches the
// index in the editor's list.
ordered_json CardIds(const std::vector<FormationCard*>& cards) {
    ordered_json ids = ordered_json::array();
    for (const FormationCard* card : cards)
        ids.push_back(card->UnitData() ? card->UnitData()->id : "");
    return ids;
}

// Reads the cards the editor holds now, while save.deck comes from the save. Empty when there is
// no editor.
ordered_json Formation() {
    const FormationController* editor = FormationController::Instance;
    return editor ? CardIds(editor->formationCards) : ordered_json::array();
}

// The reserve is the editor's deckCards list, not the deck of the save.
ordered_json Reserve() {
    const FormationController* editor = FormationController::Instance;
    return editor ? CardIds(editor->deckCards) : ordered_json::array();
}

// The mixer's master volume in decibels: 0 with sound on, -80 with it off.
ordered_json MasterVolumeDb() {
    // Null when the manager, the mixer or the parameter is missing. The initial 0 is never
    // returned in those cases, as it would read as sound on.
    float db = 0;
    const AudioManager* audio = AudioManager::Instance;
    if (!audio || !audio->audioMixer ||
        !audio->audioMixer->GetFloat(AudioManager::MasterVolume, db))
        return nullptr;
    return db;
}

// The stored choices, as against masterVolumeDb, which asks the mixer; comparing the two shows
// whether a setting took effect.
ordered_json SettingsRecord() {
    const SaveLoadManager* save = SaveLoadManager::Instance;
    if (!save) return nullptr;
    return {{"sfx", save->settingsSave.sfx}, {"vibration", save->settingsSave.vibration}};
}

// Per deck card, what the army did in this level (the end popups' breakdown).
ordered_json Breakdown() {
    // Empty without battle stats. Damage is rounded to a whole number, so 149.6 is printed as 150
    // and can be compared exactly.
    ordered_json rows = ordered_json::array();
    if (const BattleStats* stats = BattleStats::Instance)
        for (const BattleStats::CardStats& c : stats->Cards())
            rows.push_back({{"card", c.card ? c.card->id : ""},
                            {"damage", std::lround(c.damage)},
                            {"kills", c.kills},
                            {"lost", c.lost}});
    return rows;
}

// The defeat popup's advice; empty unless the match was lost and a rule applies.
ordered_json Hint() {
    return BattleStats::Instance ? BattleStats::Instance->Hint() : std::string();
}

// Stars on the end popup shown (0 on defeat); null while no end popup is shown.
ordered_json Stars() {
    const auto* end = engine::SceneManager::ActiveScene().FindObjectOfType<EndMatchUI>(true);
    // A missing popup object and a popup not shown both end as a negative number, which leaves 0
    // free to mean defeat.
    const int shown = end ? end->StarsShown() : -1;
    // Both branches are wrapped because nullptr and int have no common type.
    return shown < 0 ? ordered_json(nullptr) : ordered_json(shown);
}

// The upgrade popup: whether it is up, the offered upgrades' ids and the seconds left to choose.
ordered_json Upgrade() {
    // Choices are listed only while the popup is up, so offers from an earlier round do not
    // appear; timeLeft is read whenever the manager exists.
    const UpgradeManager* upgrades = UpgradeManager::Instance;
    ordered_json choices = ordered_json::array();
    if (upgrades && upgrades->Shown())
        for (const UpgradeManager::Offer& offer : upgrades->Offers())
            choices.push_back(offer.upgrade->id);
    return {{"shown", upgrades && upgrades->Shown()},
            {"choices", choices},
            {"timeLeft", upgrades ? upgrades->TimeLeft() : 0.0f}};
}

// Every key of the dump, in the order printed: its name and the function that reads it.
struct DumpKey {
    const char* name;
    // A plain function pointer: a reader takes no arguments, and a lambda used here cannot
    // capture.
    ordered_json (*read)();
};

// A new key is one entry here. The lambdas adapt calls that need an argument or do not return JSON
// themselves.
const DumpKey kDumpKeys[] = {
    {"state", State},
    {"coins", Coins},
    {"slotCosts", SlotCosts},
    {"slotAvailable", SlotAvailable},
    {"unitCount", UnitCount},
    {"grid", GridCells},
    {"gridFull", GridFull},
    {"buildings", Buildings},
    {"save", Save},
    {"opponentsAlive", [] { return ordered_json(AliveOf(Faction::Opponent)); }},
    {"playerUnitsAlive", [] { return ordered_json(AliveOf(Faction::Player)); }},
    {"units", Units},
    {"tutorial", Tutorial},
    {"slotCards", SlotCards},
    {"screen", Screen},
    {"settingsOpen", SettingsOpen},
    {"menu", Menu},
    {"reveal", Reveal},
    {"formation", Formation},
    {"reserve", Reserve},
    {"masterVolumeDb", MasterVolumeDb},
    {"settings", SettingsRecord},
    {"breakdown", Breakdown},
    {"hint", Hint},
    {"speed", [] { return ordered_json(SpeedButton::Speed()); }},
    {"stars", Stars},
    {"upgrade", Upgrade},
};

}  // namespace

// Runs every reader, several of which search the whole scene; the overload below reads only the
// keys asked for. The keys print in table order because ordered_json keeps the order of insertion.
ordered_json DumpGameState() {
    ordered_json state = ordered_json::object();
    for (const DumpKey& key : kDumpKeys) state[key.name] = key.read();
    return state;
}

// The output follows the table, not the caller's list: asking for units and coins gives coins
// first. A name that is not in the table is left out without an error.
ordered_json DumpGameState(std::initializer_list<std::string_view> keys) {
    ordered_json state = ordered_json::object();
    for (const DumpKey& key : kDumpKeys)
        if (std::find(keys.begin(), keys.end(), key.name) != keys.end())
            state[key.name] = key.read();
    return state;
}

// Follows a path of parts joined by dots, one level per part: "save.deck.0" enters the object
// save, then its list deck, then its first entry. Gives nullopt as soon as a part does not fit the
// value reached so far.
std::optional<ordered_json> DumpValue(const ordered_json& dump, std::string_view key) {
    const ordered_json* node = &dump;
    std::size_t start = 0;
    // The <= lets an empty last part be examined, so "units." is refused instead of being read as
    // "units". After the real last part, start is one past the size and the loop ends: for
    // "save.deck.0", 11 characters long, it goes 0, 5, 10, 12.
    while (start <= key.size()) {
        const std::size_t dot = std::min(key.find('.', start), key.size());
        const std::string part(key.substr(start, dot - start));
        const bool last = dot == key.size();
        int index = -1;
        const char* end = part.data() + part.size();
        // The whole part must be digits, so "2x" is no index. The empty test is needed because
        // parsing nothing also stops at the end. A number too large for int leaves index at -1,
        // which the range test below refuses along with negative input.
        const bool isIndex = std::from_chars(part.data(), end, index).ptr == end && !part.empty();
        if (node->is_object() && node->contains(part)) {
            // Reached only after contains, because the const operator[] must not be given a
            // missing key.
            node = &(*node)[part];
        } else if (node->is_array() && part == "count" && last) {
            // "count" is the length only on a list and only as the last part, so "units.count"
            // works and "units.count.x" does not. On an object it is looked up as an ordinary key.
            return ordered_json(node->size());
        } else if (node->is_array() && isIndex && index >= 0 &&
                   static_cast<std::size_t>(index) < node->size()) {
            node = &(*node)[static_cast<std::size_t>(index)];
        } else {
            return std::nullopt;
        }
        start = dot + 1;
    }
    // Returns a copy, so the result stays valid when the dump was a temporary, as it is in Expect.
    return *node;
}

}  // namespace game
