#pragma once
// UpgradeManager: the upgrade phase between two phases of a level. When the switch
// upgradesSettings.enabled is on and a building falls while another remains, the match asks it
// for offers (DrawOffers) and enters upgradePhaseStarted; the popup then shows up to three
// different upgrades drawn by weight from the game's seeded random source. The player taps one
// (Choose), or the first is taken when upgradeScreenDuration runs out; useUpgradeDelay later it
// takes effect on the army or the slot bar, hidePopupAfterUpgradeDelay later the popup closes and
// the match goes on (upgradePhaseCompleted, then phasePreStart).
//
// Everything an upgrade changes lives in this level's scene (the unit manager's stat bonuses,
// the slot bar, the match's prices), so it is gone with the next match and never saved.
// One per game scene.
#include <string>
#include <vector>

#include "designdata/UpgradeSO.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "match/MatchManager.h"
#include "match/MatchParticipants.h"

namespace game {

class AudioData;
class SlotsController;
struct UnitSO;

class UpgradeManager : public engine::Component, public MatchUpgradeDraw {
public:
    // The phase's settings, read from the game design (designdata/UpgradeSO.h).
    using Config = UpgradesSettings;

    // One upgrade on the popup, with what it will act on, decided when drawn.
    struct Offer {
        const UpgradeSO* upgrade = nullptr;
        std::string description;       // one line with the real numbers
        const UnitSO* card = nullptr;  // merge: the group's card; slotCard: the incoming card
        int level = 0;                 // merge strongestGroup: the group's level when drawn
        int slot = -1;                 // swap: the slot changed (slotPrices: the dearest)
        int otherSlot = -1;            // slotPrices: the cheapest
        int collectionIndex = -1;      // slotCard: the owned card that comes in
    };

    static constexpr int OfferCount = 3;

    inline static UpgradeManager* Instance = nullptr;

    // The popup follows these: offers drawn and shown; (index, timedOut) a choice was made; the
    // chosen upgrade took effect; the popup closes.
    inline static engine::Event<UpgradeManager> OnOffersShown;
    inline static engine::Event<UpgradeManager, int, bool> OnUpgradeChosen;
    inline static engine::Event<UpgradeManager, int> OnUpgradeApplied;
    inline static engine::Event<UpgradeManager> OnPopupHidden;

    const AudioData* upgradeSFX = nullptr;  // scene data: heard when an upgrade takes effect

    const std::vector<Offer>& Offers() const { return offers_; }
    // The popup is up: from upgradePhaseStarted until it closes.
    bool Shown() const { return shown_; }
    // Offers may still be chosen.
    bool ChoiceOpen() const { return shown_ && chosen_ < 0; }
    int ChosenIndex() const { return chosen_; }
    bool TimedOut() const { return timedOut_; }
    // Seconds before the first offer is taken; 0 once a choice is made.
    float TimeLeft() const { return ChoiceOpen() ? timeLeft_ : 0; }

    // Draws the offers of the coming upgrade phase. False when the switch is off or nothing can
    // be offered now; the match then goes straight to the next phase.
    bool DrawOffers() override;
    // The player's tap on offer `index`; ignored unless the choice is open.
    void Choose(int index);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine RunPhase();
    void OnMatchStateChanged(MatchManager::MatchState oldState, MatchManager::MatchState newState);
    void Close();
    void Apply(const Offer& offer);
    void ApplyStat(const UpgradeSO& upgrade);
    void ApplyMerge(const Offer& offer);
    void ApplySlotCard(const Offer& offer);
    void ApplySlotPrices(const Offer& offer);
    // The offer's target and description, or false when the upgrade cannot act now.
    bool Resolve(const UpgradeSO& upgrade, Offer& offer) const;
    // The scene's slot bar, searched for until found.
    SlotsController* Bar() const;

    std::vector<Offer> offers_;
    bool shown_ = false;
    int chosen_ = -1;
    bool timedOut_ = false;
    float timeLeft_ = 0;
    engine::RoutineHandle phase_;
    engine::Subscription matchStateChanged_;
    mutable engine::Ref<SlotsController> bar_;
};

}  // namespace game
