/*
 * Plays the upgrade phase between two buildings of a match, from the fallen building through the
 * draw, the choice and its effect to the next phase. The fixture publishes a small pool of
 * upgrades through the design record. Offer narrows the draw, WinPhase brings the phase about, and
 * Take runs a whole phase with one known upgrade. Waits are built from the same constants as the
 * settings, and the tests look just before and just after a deadline. Survivors return to the grid
 * as new groups, so units must be looked up again after a phase.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "designdata/UpgradeSO.h"
#include "engine/analytics/Analytics.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "match/MatchFixture.h"
#include "screens/UpgradePopupUI.h"
#include "upgrades/UpgradeManager.h"

namespace game::testing {
namespace {

using S = MatchState;

// Whether the popup's font can draw every character of the text: it bakes U+0020 to U+00FF.
bool Drawable(std::string_view text) {
    // NextCodePoint moves i past the character it reads, so the loop has no step of its own. A
    // line break (0x0A) or a dash such as U+2013 fails, é (0xE9) passes, and empty text counts as
    // drawable.
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = engine::Font::NextCodePoint(text, i);
        if (c < 0x20 || c > 0xFF) return false;
    }
    return true;
}
using Kind = UpgradeSO::Kind;
using Target = UpgradeSO::Target;

// The match fixture with the upgrade phase switched on and a pool of upgrades of every kind.
class UpgradePhaseTest : public MatchFixture {
protected:
    // In seconds: how long the choice stays open, the pause from choice to effect, and the pause
    // from effect to the popup's closing. A choice therefore leads on after 0.5 + 1 = 1.5 s.
    static constexpr float Duration = 6;
    static constexpr float UseDelay = 0.5f;
    static constexpr float HideDelay = 1;

    void SetUp() override {
        MatchFixture::SetUp();
        mage.id = "mage";
        mage.unitName = "Mage";
        mage.template_ = GroupTemplate(&mage, 2);
        // The mage is a known card but is not put in the player's collection here. The card swap
        // has no spare card until a test adds it.
        design.allCards.push_back(&mage);
        knight.unitName = "Knight";
        archer.unitName = "Archer";
        giant.unitName = "Giant";
        // Both builders use the id as the shown name too. A null card makes a stat upgrade apply
        // to all cards.
        auto stat = [](const char* id, BoostedStat s, float amount, const UnitSO* card) {
            UpgradeSO u;
            u.id = id;
            u.upgradeName = id;
            u.kind = Kind::stat;
            u.stat = s;
            u.amount = amount;
            u.card = card;
            return u;
        };
        auto other = [](const char* id, Kind kind, Target target) {
            UpgradeSO u;
            u.id = id;
            u.upgradeName = id;
            u.kind = kind;
            u.target = target;
            return u;
        };
        // The design stores pointers to these elements, so the vector must not grow or be
        // reassigned once Offer has run.
        pool = {stat("attackAll", BoostedStat::atk, 0.5f, nullptr),
                stat("knightHealth", BoostedStat::health, 0.3f, &knight),
                stat("archerRate", BoostedStat::atkRate, 0.25f, &archer),
                stat("speedAll", BoostedStat::moveSpeed, 0.2f, nullptr),
                other("promote", Kind::merge, Target::strongestGroup),
                other("veterans", Kind::merge, Target::nextBoughtGroup),
                other("newBlood", Kind::swap, Target::slotCard),
                other("haggle", Kind::swap, Target::slotPrices)};
        auto& u = design.upgradesSettings;
        u.enabled = true;
        u.upgradeScreenDuration = Duration;
        u.useUpgradeDelay = UseDelay;
        u.hidePopupAfterUpgradeDelay = HideDelay;
        // An empty set stands for no filter, so every upgrade is in the draw by default.
        Offer({});
    }

    // The pool of the draw: the named upgrades, or all of them.
    void Offer(std::set<std::string> ids) {
        // Replaces the list rather than adding to it, so a test can narrow the draw again later.
        design.upgradesSettings.upgrades.clear();
        for (const UpgradeSO& u : pool)
            if (ids.empty() || ids.count(u.id)) design.upgradesSettings.upgrades.push_back(&u);
    }

    // Plays the current phase and destroys its building; the upgrade phase is then 2 s away.
    void WinPhase(int building) {
        // Sets the state directly, which skips whatever wait precedes a phase; the phase must be
        // started before it can be played.
        Match().SetMatchState(S::phaseStarted);
        Match().PlayPhase();
        KillBuilding(building);
    }

    // Looked up at every call, so the helper also works after a scene has been loaded anew.
    static UpgradeManager& Upgrades() { return *UpgradeManager::Instance; }
    static std::vector<std::string> OfferIds() {
        std::vector<std::string> ids;
        for (const auto& o : Upgrades().Offers()) ids.push_back(o.upgrade->id);
        return ids;
    }
    // Every placed group of a card (the grid brings survivors back as fresh groups).
    static std::vector<UnitGroup*> GroupsOf(const UnitSO& card) {
        std::vector<UnitGroup*> found;
        for (const auto& g : Units().Units().GetUnitGroups())
            if (g && g->Data() == &card) found.push_back(g.Get());
        return found;
    }
    static Unit& FirstUnit(const UnitSO& card) {
        // The at calls throw when there is no such group or unit, so the test fails instead of
        // reading past the end. The reference is good until the grid rebuilds the groups.
        return *GroupsOf(card).at(0)->Units().at(0).Get();
    }
    // Runs an upgrade phase offering only `id`, chosen by the player.
    void Take(const std::string& id, int building = 0) {
        // With a single upgrade in the draw the result is certain, so index 0 is known to be the
        // wanted one. A failed ASSERT leaves this helper but not the test that called it.
        Offer({id});
        WinPhase(building);
        Wait(2.1f);
        ASSERT_EQ(Match().matchState, S::upgradePhaseStarted);
        ASSERT_EQ(OfferIds(), std::vector<std::string>{id});
        Upgrades().Choose(0);
        // 1.7 s covers the 0.5 s before the effect and the 1 s before the popup closes.
        Wait(UseDelay + HideDelay + 0.2f);
        ASSERT_EQ(Match().matchState, S::phasePreStart);
    }

    UnitSO mage;
    std::vector<UpgradeSO> pool;
};

TEST_F(UpgradePhaseTest, StatesRunInOrderWithTheirDelays) {
    StartLevel(1);
    Place(knight, 0, 1, 1);
    // -1 means that no upgrade has been applied yet, as offers are numbered from 0.
    int applied = -1;
    auto sub = UpgradeManager::OnUpgradeApplied.Subscribe([&](int k) { applied = k; });
    // Drops the changes made while the level was set up, so the list compared below starts with
    // WinPhase.
    states.clear();

    WinPhase(0);
    // The upgrade phase opens 2 s after the building falls: 1.9 s is too early and 2.1 s is past
    // it.
    Wait(1.9f);
    EXPECT_EQ(Match().matchState, S::phaseEnded);
    Wait(0.2f);
    ASSERT_EQ(Match().matchState, S::upgradePhaseStarted);
    EXPECT_TRUE(Upgrades().ChoiceOpen());
    EXPECT_EQ(Upgrades().Offers().size(), 3u);
    EXPECT_TRUE(TheGrid().gameObject().ActiveSelf()) << "the army waits on the grid";
    EXPECT_EQ(Occupied(), 1);
    EXPECT_TRUE(Bar().gameObject().ActiveSelf()) << "the bar shows what may change";

    Wait(1);
    Upgrades().Choose(1);
    Upgrades().Choose(2);  // a second tap changes nothing
    EXPECT_EQ(Upgrades().ChosenIndex(), 1);
    // Counted from the choice, 0.4 s is before the effect and 0.6 s after it. The popup is still
    // up at 1.4 s and the next phase has come by 1.7 s.
    Wait(UseDelay - 0.1f);
    EXPECT_EQ(applied, -1);
    Wait(0.2f);
    EXPECT_EQ(applied, 1);
    Wait(HideDelay - 0.2f);
    EXPECT_EQ(Match().matchState, S::upgradePhaseStarted);
    Wait(0.3f);
    EXPECT_EQ(Match().matchState, S::phasePreStart);
    EXPECT_FALSE(Upgrades().Shown());
    EXPECT_EQ(Occupied(), 1) << "the survivors were brought back once";

    const std::vector<std::pair<S, S>> expected = {
        {S::phaseStarted, S::phasePlayed},
        {S::phasePlayed, S::phaseEnded},
        {S::phaseEnded, S::upgradePhaseStarted},
        {S::upgradePhaseStarted, S::upgradePhaseCompleted},
        {S::upgradePhaseCompleted, S::phasePreStart}};
    // WinPhase's own change to phaseStarted is recorded first and skipped here. The later entries
    // must match exactly, so a repeated or extra state fails.
    std::vector<std::pair<S, S>> seen(states.begin() + 1, states.end());  // after phaseStarted
    EXPECT_EQ(seen, expected);

    // The last building wins at once: no upgrade phase after it.
    Wait(2.5f);
    WinPhase(1);
    Wait(2.1f);
    ASSERT_EQ(Match().matchState, S::upgradePhaseStarted);
    Upgrades().Choose(0);
    Wait(UseDelay + HideDelay + 0.1f);
    WinPhase(2);
    // Read without a wait: the win follows from the third building's fall itself, not from the 2 s
    // delay.
    EXPECT_EQ(Match().matchState, S::matchWin);
}

TEST_F(UpgradePhaseTest, CountdownTakesTheFirstOfferAndReportsEveryOfferAndTheChoice) {
    StartLevel(1);
    Place(knight, 0, 1, 1);
    // Removes events from starting the level, so what remains belongs to this phase.
    engine::Analytics::Recorder()->Clear();
    WinPhase(0);
    Wait(2.1f);
    ASSERT_EQ(Match().matchState, S::upgradePhaseStarted);
    const std::vector<std::string> ids = OfferIds();
    // The phase opened 2 s into a wait of 2.1 s, so about 0.1 s of the countdown is spent.
    EXPECT_NEAR(Upgrades().TimeLeft(), Duration - 0.1f, 0.05f);

    // Brings the countdown to about 5.9 of 6 s, still open; the next 0.2 s runs it out.
    Wait(Duration - 0.2f);
    EXPECT_TRUE(Upgrades().ChoiceOpen());
    Wait(0.2f);
    EXPECT_FALSE(Upgrades().ChoiceOpen());
    // When time runs out the first offer is taken, and TimedOut tells this apart from a tap on the
    // same one.
    EXPECT_EQ(Upgrades().ChosenIndex(), 0);
    EXPECT_TRUE(Upgrades().TimedOut());

    std::vector<engine::AnalyticsEvent> events;
    for (const auto& e : engine::Analytics::Recorder()->Events())
        if (e.name.rfind("upgrade-", 0) == 0) events.push_back(e);
    // One event per offer, in the order drawn, followed by one for the choice.
    ASSERT_EQ(events.size(), ids.size() + 1);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        EXPECT_EQ(events[k].name, "upgrade-offered");
        EXPECT_EQ(events[k].fields["upgradeId"], ids[k]);
        EXPECT_EQ(events[k].fields["buildingIndex"], 0);
        EXPECT_EQ(events[k].fields["levelNumber"], 1);
    }
    EXPECT_EQ(events.back().name, "upgrade-chosen");
    EXPECT_EQ(events.back().fields["upgradeId"], ids[0]);
    EXPECT_EQ(events.back().fields["timedOut"], true);
}

TEST_F(UpgradePhaseTest, OffersDifferAndTheSameSeedDrawsTheSame) {
    StartLevel(1);
    Place(knight, 1, 1, 1);
    // Buying raises the price of slot 0 above the others.
    Match().BuyUnit(0);  // slot prices differ, so the price swap can be offered
    std::set<std::vector<std::string>> draws;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        engine::Random::InitState(seed);
        ASSERT_TRUE(Upgrades().DrawOffers());
        const std::vector<std::string> ids = OfferIds();
        ASSERT_EQ(ids.size(), 3u);
        // A set drops duplicates, so a size of 3 proves three different upgrades.
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u) << "seed " << seed;
        // The same seed must give the same offers in the same order, even right after another
        // draw. The draw may therefore depend on nothing that an earlier draw left behind.
        engine::Random::InitState(seed);
        Upgrades().DrawOffers();
        EXPECT_EQ(OfferIds(), ids) << "seed " << seed;
        for (const UpgradeManager::Offer& offer : Upgrades().Offers())
            EXPECT_TRUE(Drawable(offer.description)) << offer.description;
        draws.insert(ids);
    }
    // The lists are compared with their order, so the same three upgrades in another order count
    // as a different draw.
    EXPECT_GT(draws.size(), 10u) << "the draw is not stuck on a few offers";

    // Upgrades that cannot act now are left out: no spare card, one price for every slot.
    Offer({"newBlood", "haggle", "attackAll"});
    // Resetting the use counts makes all slot prices equal again, which rules out the price swap.
    // The mage is not in the collection, so the card swap is out too, and the draw comes up with
    // one offer instead of three.
    Match().unitsUsedCounter = {0, 0, 0};
    Upgrades().DrawOffers();
    EXPECT_EQ(OfferIds(), std::vector<std::string>{"attackAll"});
}

TEST_F(UpgradePhaseTest, StatUpgradeScalesTheCardsUnitsNowAndLater) {
    StartLevel(1);
    Place(knight, 0, 1, 1);
    Place(archer, 0, 2, 1);
    // Taken before any upgrade, so the later checks are against the cards' plain values.
    const float knightAtk = FirstUnit(knight).Atk().CurrentValue();
    const float archerAtk = FirstUnit(archer).Atk().CurrentValue();
    const float knightHealth = FirstUnit(knight).MaxHealth().CurrentValue();

    Take("attackAll");
    EXPECT_FLOAT_EQ(FirstUnit(knight).Atk().CurrentValue(), 1.5f * knightAtk)
        << "one hit is 1.5 times as strong";
    EXPECT_FLOAT_EQ(FirstUnit(archer).Atk().CurrentValue(), 1.5f * archerAtk);

    Wait(2.5f);
    // Building 0 is already down, so the second phase has to fell building 1.
    Take("knightHealth", 1);
    // Fetched anew, because the units measured earlier were replaced when the survivors came back.
    Unit& k = FirstUnit(knight);
    EXPECT_FLOAT_EQ(k.MaxHealth().CurrentValue(), 1.3f * knightHealth);
    EXPECT_FLOAT_EQ(k.CurHealth(), k.MaxHealth().CurrentValue()) << "an upgrade never wounds";
    EXPECT_FLOAT_EQ(FirstUnit(archer).MaxHealth().Multiplier(),
                    Units().SpawnUnits(archer, 0)->Units().at(0)->MaxHealth().Multiplier() * 1.0f)
        << "the knight's upgrade leaves the archer alone";
    // Groups spawned later carry both upgrades, at any merge level: the knight's health upgrade
    // on top of the level's own growth, the attack upgrade on both cards.
    const Unit& knight1 = *Units().SpawnUnits(knight, 1)->Units().at(0).Get();
    // Both cards are spawned at level 1, so growth with the level cancels in the ratio. Health
    // leaves the knight's own 1.3, while attack gives 1, as both carry the same 1.5.
    const Unit& archer1 = *Units().SpawnUnits(archer, 1)->Units().at(0).Get();
    EXPECT_FLOAT_EQ(knight1.MaxHealth().Multiplier() / archer1.MaxHealth().Multiplier(), 1.3f);
    EXPECT_FLOAT_EQ(knight1.Atk().Multiplier() / archer1.Atk().Multiplier(), 1);
}

TEST_F(UpgradePhaseTest, MergeUpgradeLiftsTheStrongestGroupLikeAMerge) {
    StartLevel(1);
    Place(knight, 0, 1, 1);
    Place(archer, 1, 2, 1);
    Offer({"promote"});
    WinPhase(0);
    Wait(2.1f);
    ASSERT_EQ(Upgrades().Offers().size(), 1u);
    // The archer is at level 1 and the knight at level 0, so the choice goes by level.
    EXPECT_EQ(Upgrades().Offers()[0].card, &archer) << "the higher level wins";
    // Levels count from 0 in the code but from 1 in the text, so level 1 reads as level 2.
    EXPECT_NE(Upgrades().Offers()[0].description.find("Archer from level 2"), std::string::npos)
        << Upgrades().Offers()[0].description;
    Upgrades().Choose(0);
    Wait(UseDelay + HideDelay + 0.5f);

    const std::vector<UnitGroup*> archers = GroupsOf(archer);
    ASSERT_EQ(archers.size(), 1u);
    const UnitGroup& merged = *archers[0];
    EXPECT_EQ(merged.Level(), 2);
    // A group spawned directly at level 2 serves as the yardstick: the promoted group must match
    // it in unit count, agent radius and attack, not just in its level number.
    UnitGroup* reference = Units().SpawnUnits(archer, 2);
    EXPECT_EQ(merged.Units().size(), reference->Units().size());
    EXPECT_FLOAT_EQ(merged.Units()[0]->Agent()->Radius(), reference->Units()[0]->Agent()->Radius());
    EXPECT_FLOAT_EQ(merged.Units()[0]->Atk().CurrentValue(),
                    reference->Units()[0]->Atk().CurrentValue());
    EXPECT_EQ(GroupsOf(knight).at(0)->Level(), 0);
    // The archers were lifted in place, so the two groups still fill two cells.
    EXPECT_EQ(Occupied(), 2);
}

TEST_F(UpgradePhaseTest, NextBoughtGroupArrivesOneLevelHigher) {
    StartLevel(1);
    Place(knight, 0, 1, 1);
    Take("veterans");
    // The promotion waits in the bar, as there is no bought group yet to receive it.
    EXPECT_EQ(Bar().PendingPromotions(), 1);
    Wait(2.5f);  // the bar takes cards once the camera has come to rest
    Do("drag slot 1 cell 3 2");
    ASSERT_NE(TheGrid().Cell(3, 2).unitGroup.Get(), nullptr);
    EXPECT_EQ(TheGrid().Cell(3, 2).unitGroup->Level(), 1);
    // The first purchase used it up, so the second group below arrives at level 0 as usual.
    EXPECT_EQ(Bar().PendingPromotions(), 0);
    Do("drag slot 1 cell 4 2");
    EXPECT_EQ(TheGrid().Cell(4, 2).unitGroup->Level(), 0);
}

TEST_F(UpgradePhaseTest, SwapUpgradesChangeTheSlotBar) {
    StartLevel(1);
    Place(knight, 0, 1, 1);
    // A slot costs 10 and rises by 10 with each purchase. Two buys in slot 0 and one in slot 1
    // make the prices 30, 20 and 10.
    Match().BuyUnit(0);
    Match().BuyUnit(0);
    Match().BuyUnit(1);
    Take("haggle");
    // The dearest and the cheapest slot trade prices: slot 0 falls from 30 to 10 and slot 2 rises
    // from 10 to 30, while slot 1 stays at 20.
    EXPECT_EQ(Match().UnitUsageCost(0), 10) << "the dearest takes the cheapest price";
    EXPECT_EQ(Match().UnitUsageCost(1), 20);
    EXPECT_EQ(Match().UnitUsageCost(2), 30);

    // Owning a card that is in no slot is what makes the card swap possible.
    SaveLoadManager::Instance->playerSave.currentCollectionList.emplace_back("mage");
    Wait(2.5f);
    Offer({"newBlood"});
    WinPhase(1);
    Wait(2.1f);
    // Copied by value, so the card and slot can still be read after the phase has ended.
    const UpgradeManager::Offer offer = Upgrades().Offers().at(0);
    EXPECT_EQ(offer.card, &mage);
    EXPECT_TRUE(Drawable(offer.description)) << offer.description;
    Upgrades().Choose(0);
    Wait(UseDelay + HideDelay + 0.2f);
    EXPECT_EQ(Bar().Slots()[static_cast<std::size_t>(offer.slot)]->UnitData(), &mage);
    // The slot keeps the new card when the bar is dealt again after the next building.
    Bar().gameObject().SetActive(true);
    // Setting the state directly deals the bar again without felling another building.
    Match().SetMatchState(S::phaseEnded);
    EXPECT_EQ(Bar().Slots()[static_cast<std::size_t>(offer.slot)]->UnitData(), &mage);
}

TEST_F(UpgradePhaseTest, UpgradesAreGoneInTheNextMatch) {
    StartLevel(1);
    Place(knight, 0, 1, 1);
    const float atk = FirstUnit(knight).Atk().CurrentValue();
    Take("attackAll");
    ASSERT_FLOAT_EQ(FirstUnit(knight).Atk().CurrentValue(), 1.5f * atk);

    // The scene builder runs later and uses the fixture's design and options, so it captures the
    // fixture, which must outlive the load.
    engine::SceneManager::RegisterScene(0, [this] { BuildGameScene(design, sceneOptions); });
    engine::SceneManager::LoadScene(0);
    // Gives the load time to finish before the helpers look up objects of the new scene.
    Step(2);
    StartLevel(1);
    Place(knight, 0, 1, 1);
    // Back to the plain value although the design record is the same object, so an upgrade must
    // not write into the design.
    EXPECT_FLOAT_EQ(FirstUnit(knight).Atk().CurrentValue(), atk);
    EXPECT_EQ(Match().UnitUsageCost(0), 10);
}

TEST_F(UpgradePhaseTest, SwitchedOffGoesStraightToTheNextPhase) {
    // Switched off before the level starts, so the whole match runs without upgrades.
    design.upgradesSettings.enabled = false;
    StartLevel(1);
    Place(knight, 0, 1, 1);
    WinPhase(0);
    Wait(2.1f);
    // Without the upgrade phase the same 2.1 s leads straight to the next phase.
    EXPECT_EQ(Match().matchState, S::phasePreStart);
    EXPECT_FALSE(Upgrades().Shown());
    // Searches all recorded changes, so an upgrade phase that opened and closed between two checks
    // would be caught too.
    for (const auto& [from, to] : states) EXPECT_NE(to, S::upgradePhaseStarted);
}

TEST_F(UpgradePhaseTest, PopupShowsTheOffersAndTheCountdownAndTakesATap) {
    StartLevel(1);
    Place(knight, 0, 1, 1);
    // Exactly three upgrades for three places, so all of them are offered and just their order is
    // left to the draw.
    Offer({"attackAll", "knightHealth", "speedAll"});
    WinPhase(0);
    Wait(2.1f);
    // The flag includes inactive objects, so a popup that failed to open is reported by the second
    // check and not as missing.
    auto* popup = engine::SceneManager::ActiveScene().FindObjectOfType<UpgradePopupUI>(true);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->gameObject().ActiveInHierarchy());
    Wait(0.5f);
    // About 0.6 s have passed, so 5.4 s are left; the display rounds up to 6.
    EXPECT_EQ(popup->countdownText->text(), "6");
    for (int k = 0; k < 3; ++k) {
        const UpgradePopupUI::Choice& c = popup->choices[static_cast<std::size_t>(k)];
        // The click command below finds its target by this object name, so renaming the choices
        // breaks it.
        EXPECT_EQ(c.root->Name(), "UpgradeChoice" + std::to_string(k));
        EXPECT_EQ(c.nameText->text(),
                  Upgrades().Offers()[static_cast<std::size_t>(k)].upgrade->upgradeName);
        EXPECT_FALSE(c.descriptionText->text().empty());
    }
    EXPECT_EQ(popup->ruleText->text(), UpgradePopupUI::RuleWhileOpen);
    // Reads the same offers through the script commands, which tests outside this code's types
    // would use.
    Do("expect upgrade.shown == true");
    Do("expect upgrade.choices.count == 3");
    Do("expect upgrade.choices.0 == \"" + Upgrades().Offers()[0].upgrade->id + "\"");
    Do("expect upgrade.timeLeft < 6");

    // A tap on the second offer through the input layer, as a player's.
    Do("click UpgradeChoice1");
    // The second offer differs from the timeout's default of 0, so the result can come from the
    // tap alone.
    EXPECT_EQ(Upgrades().ChosenIndex(), 1);
    Wait(UseDelay + HideDelay + 0.2f);
    EXPECT_FALSE(popup->gameObject().ActiveInHierarchy());
}

TEST_F(UpgradePhaseTest, ABuildingFallingDuringTheChoiceClosesThePopup) {
    StartLevel(1);
    Place(knight, 0, 1, 1);
    WinPhase(0);
    Wait(2.1f);
    ASSERT_TRUE(Upgrades().Shown());
    // Falls while the choice is still open and nothing has been picked.
    KillBuilding(1);
    // Closed within the same call, without waiting for a frame or the countdown.
    EXPECT_FALSE(Upgrades().Shown());
    EXPECT_EQ(Match().matchState, S::phaseEnded);
    // 9 s is longer than the countdown and both delays together, 6 + 0.5 + 1 = 7.5 s, so a timer
    // left running would have moved the match on by now.
    Wait(Duration + 3);
    EXPECT_NE(Match().matchState, S::phasePreStart) << "the closed phase did not go on by itself";
}

}  // namespace
}  // namespace game::testing
