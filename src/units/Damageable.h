#pragma once
// Damageable: every fighting entity of a match (units and buildings). It carries the faction,
// the merge level, six stats derived from its card's base stats, the current health and the
// events through which health bars, hit flashes, loot and the match learn of activation, damage
// and death. It also receives projectile and area hits through its hurtboxes.
//
// Lifecycle: created from its template as Player with the template's stored health and no
// brain; usable after Initialize; alive while curHealth > 0. Death is final: Die runs once, from
// the hit that brought health to 0, and later hits are ignored. A dead entity stays in the scene
// until its own class removes it.
//
// Event order of a hit: OnHealthChanged, OnTakeDamage, the static OnAnyDamageTaken, then, when
// it killed, OnDie and the static OnDamageableDie.
#include <cstdint>

#include "designdata/GameDesignSO.h"
#include "designdata/StatBonus.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "units/Faction.h"
#include "units/IHurtboxResponder.h"
#include "units/Stat.h"
#include "units/TargetRef.h"
#include "units/UnitBrain.h"

namespace engine {
class Collider;
}

namespace game {

class Damageable : public engine::Component, public IHurtboxResponder {
public:
    // Seconds between two target searches of a unit.
    static constexpr float VisionCheckInterval = 0.1f;

    // What kind of entity it is, as the class says: for the fight's every-frame checks, which
    // would otherwise read the object's type through its first line (cold) and a cast.
    enum class Kind : std::uint8_t { Other, Unit, Building };

    Damageable();
    ~Damageable() override;
    Kind KindOf() const { return kind_; }

    // The colliders that carry this entity for a query (Collider::Attached<Damageable> finds it
    // on their object first): the first of them, and whether there are more. Looked at again
    // only after some object's components changed.
    struct Volumes {
        const engine::Collider* first = nullptr;
        bool several = false;
    };
    Volumes OwnVolumes() const;

    // The fields a frame of the fight reads come first and together: in a large fight every
    // unit's are cold, and each line they spread over is one more wait per unit and frame. First
    // what others fighting it read (health, kind, volumes), then what its own states read.
    float curHealth = 0;  // stored with the template, which holds its full health

protected:
    explicit Damageable(Kind kind) : kind_(kind) {}

private:
    Kind kind_ = Kind::Other;
    mutable Volumes volumes_;
    mutable engine::ComponentsStamp volumesStamp_;

public:
    const UnitSO* data = nullptr;  // stored with the template: the base stats; Initialize needs it

private:
    UnitBrain* brain_ = nullptr;
    // Held in the entity, the ones read every frame first; a const entity's stats still change
    // through their operations, as separate objects would.
    mutable Stat atkRangeStat_;

public:
    // Set and read by the unit's target search.
    TargetRef target;
    float lastVisionCheckTime = 0;
    int level = 0;  // stored with the template: merge level 0..2; replaced by Initialize

private:
    game::Faction faction_ = game::Faction::Player;
    mutable Stat atkRateStat_;
    mutable Stat moveSpeedStat_;
    mutable Stat visionRangeStat_;
    mutable Stat atkStat_;
    mutable Stat maxHealthStat_;

public:
    engine::Event<Damageable> OnActivated;  // end of Initialize
    engine::Event<Damageable, float, Damageable*>
        OnTakeDamage;                                       // (amount asked for, damager or none)
    engine::Event<Damageable, float, float> OnHealthReset;  // (current, maximum), set without a hit
    engine::Event<Damageable, float, float> OnHealthChanged;  // (current, maximum)
    engine::Event<Damageable> OnDie;
    // Any entity died.
    inline static engine::Event<Damageable, Damageable*> OnDamageableDie;
    // Any entity was hit: (entity, health it lost, damager or none), after its own OnTakeDamage
    // and before its death events. The health lost is at most what it had left.
    inline static engine::Event<Damageable, Damageable*, float, Damageable*> OnAnyDamageTaken;

    // Stored with the template.
    float statsMultiplier = 1;      // extra factor on every stat
    float cardLevelMultiplier = 1;  // factor on base health and attack from the card's level
    // The level's upgrades for this entity's card; set before Initialize (the unit manager does
    // it for the player's units) or changed later through ApplyStatBonus.
    StatBonus statBonus;
    PlayerBrain playerBrain;
    OpponentBrain opponentBrain;
    MergeUpgradeSO::Settings mergeSettings;  // from the game design, taken in Awake

    game::Faction Faction() const { return faction_; }
    UnitBrain* Brain() const { return brain_; }
    int Level() const { return level; }
    const UnitSO* Data() const { return data; }
    bool IsDead() const { return curHealth <= 0; }
    float CurHealth() const { return curHealth; }

    // The stat objects themselves: read CurrentValue, or change them through their operations.
    // Initialize sets all six anew (the same objects).
    Stat& MaxHealth() const { return maxHealthStat_; }
    Stat& MoveSpeed() const { return moveSpeedStat_; }
    Stat& Atk() const { return atkStat_; }
    Stat& AtkRate() const { return atkRateStat_; }
    Stat& AtkRange() const { return atkRangeStat_; }
    Stat& VisionRange() const { return visionRangeStat_; }

    void Awake() override;
    void OnDestroy() override;

    // Makes the entity ready for a match: faction, layer (FactionLayers), brain, level,
    // stats scaled by level and by numberOfUnits (a card's strength is spread over the units of
    // its group), full health. Raises OnHealthReset with the health held before, then
    // OnActivated.
    virtual void Initialize(game::Faction faction, int lvl, int numberOfUnits);
    // Replaces statBonus and rescales the four stats it touches, through the same multipliers as
    // Initialize. Current health keeps its share of the maximum: an upgrade never wounds.
    virtual void ApplyStatBonus(const StatBonus& bonus);
    // Starts the entity's behaviour; nothing at this level.
    virtual void Activate() {}
    // Ignored once dead. Health never drops below 0; OnTakeDamage reports amount as asked.
    void TakeDamage(float amount, Damageable* damager);

    // Contact rule: a projectile hits only its own target; an area volume hurts every entity
    // of another faction than its shooter's, once per entry.
    void TriggerEnterBy(Hitbox& hitbox) override;
    void TriggerExitBy(Hitbox&) override {}
    void TriggerStayBy(Hitbox&) override {}

protected:
    // Raises OnDie, then OnDamageableDie. Derived classes call this first.
    virtual void Die();

private:
    struct Multipliers {
        float moveSpeed, visionRange, atkRange, atkRate, maxHealth, atk;
    };
    // The level's growth and strength multipliers with statBonus folded in.
    Multipliers StatMultipliers() const;
    void MaxHealthStatOnOnChanged();

    float growth_ = 1;    // from the merge level and group size, set by Initialize
    float strength_ = 1;  // likewise

    engine::Subscription maxHealthChanged_;
};

}  // namespace game
