#pragma once
// BattleStats: what the player's army did in this level. Per card of the deck: the damage its
// units dealt to the buildings and their guards (health actually taken), the opponents they
// felled and the units of it that died; for the level: the merges made and, per fight, the units
// sent, the units that lived to see the building fall and the seconds of game time it lasted;
// for the defeat popup, the facts its hint is chosen from.
//
// One per game scene, so it starts empty with every level. It only listens: units, buildings and
// the match flow raise the events it counts.
#include <string>
#include <vector>

#include "battlestats/DefeatHint.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "match/MatchState.h"

namespace game {

class Damageable;
struct UnitSO;

class BattleStats : public engine::Component {
public:
    struct CardStats {
        const UnitSO* card = nullptr;
        float damage = 0;
        int kills = 0;
        int lost = 0;
    };
    struct Fight {
        int sent = 0;      // player units when the fight started
        int survived = 0;  // player units left when it ended (0 when it was lost)
        double seconds = 0;
    };

    inline static BattleStats* Instance = nullptr;

    // The deck's cards in slot order, then any other card that fought.
    const std::vector<CardStats>& Cards() const { return cards_; }
    const std::vector<Fight>& Fights() const { return fights_; }
    int Merges() const { return merges_; }
    // Survivors over units sent, summed over the level's fights; 0 before the first fight.
    float SurvivingShare() const;
    double FightSeconds() const;
    const DefeatFacts& LastFightFacts() const { return facts_; }
    // The advice for the fight that was lost; empty unless the match failed or none applies.
    std::string Hint() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void OnMatchStateChanged(MatchState oldState, MatchState newState);
    void OnDamageTaken(Damageable* entity, float healthLost, Damageable* damager);
    void OnDamageableDie(Damageable* entity);
    CardStats& Entry(const UnitSO* card);
    void TakeDeck();
    void StartFight();
    void EndFight(int survived);

    std::vector<CardStats> cards_;
    std::vector<Fight> fights_;
    int merges_ = 0;
    bool fighting_ = false;
    double fightStart_ = 0;
    DefeatFacts facts_;
    engine::Subscription stateChanged_, damageTaken_, died_, merged_;
};

}  // namespace game
