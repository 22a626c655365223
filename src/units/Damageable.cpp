/*
 * Derives an entity's stats from its card, merge level, group size and upgrades, and takes damage
 * until it dies. Awake copies the merge settings, Initialize turns them into growth_ and
 * strength_, and StatMultipliers adds the upgrades to these for both Initialize and
 * ApplyStatBonus, so the two scale alike. Hits arrive through TriggerEnterBy or straight through
 * TakeDamage, which ends in Die when health reaches 0. Listeners run inside these calls, so the
 * order of field writes and raises decides what they see.
 */
#include "units/Damageable.h"

#include <cmath>

#include "designdata/GameDesign.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "units/AreaOfEffect.h"
#include "units/FactionLayers.h"
#include "units/Hitbox.h"
#include "units/Projectile.h"

namespace game {

Damageable::Damageable() = default;

Damageable::~Damageable() = default;

void Damageable::Awake() {
    BF_ASSERT(GameDesign::config, "GameDesign must publish its record before any Damageable wakes");
    mergeSettings = GameDesign::config->mergeSettings;
}

void Damageable::OnDestroy() {
    maxHealthChanged_.Unsubscribe();
}

// Needs Awake to have run, for mergeSettings, and statBonus to be set, because the multipliers
// below already include it.
void Damageable::Initialize(game::Faction faction, int lvl, int numberOfUnits) {
    BF_ASSERT(data, "a Damageable needs its card data before Initialize");
    BF_ASSERT(numberOfUnits > 0, "a card's strength is spread over at least one unit");
    BF_ASSERT(GameDesign::config, "GameDesign must publish its record before Initialize");

    faction_ = faction;
    const bool player = faction == game::Faction::Player;
    // Both brains are members of the entity, so switching faction allocates nothing. The cast
    // gives the two branches a common pointer type.
    brain_ = player ? static_cast<UnitBrain*>(&playerBrain) : &opponentBrain;
    gameObject().SetLayer(FactionLayers::Of(faction));
    brain_->Initialize(this);
    level = lvl;

    // Growth (speed, ranges, rate) and strength (health, attack). Dividing by the number of units
    // spreads a card's strength over its group: a group's total health and attack grow as
    // (p * L + R^L) * m whatever the size of the group at that level.
    const float p = mergeSettings.statsIncrementPercent;
    const float R = static_cast<float>(mergeSettings.unitsRequiredToMerge);
    const float m = statsMultiplier;
    const float L = static_cast<float>(lvl);
    const float N = static_cast<float>(numberOfUnits);
    // For example p = 0.1, R = 3, L = 2 and m = 1 give a single unit growth 1.2 and strength 0.2 +
    // 9 = 9.2. In a group of two each gets growth 1.1 and strength 4.6, again 9.2 together. At
    // level 0 a single unit has 1 for both.
    growth_ = m * (p * L / N + 1);
    strength_ = m * (p * L / N + std::pow(R, L) / N);

    const UnitSO::Stats& stats = data->stats;
    // Reads growth_ and strength_, so it must follow their assignment.
    const Multipliers k = StatMultipliers();
    // A second Initialize (a returning group's units) sets the same objects up again.
    if (!maxHealthChanged_.Connected())
        maxHealthChanged_ =
            maxHealthStat_.OnChanged.Subscribe([this] { MaxHealthStatOnOnChanged(); });
    moveSpeedStat_.Reset(stats.moveSpeed, k.moveSpeed);
    visionRangeStat_.Reset(stats.visionRange, k.visionRange);
    atkRangeStat_.Reset(stats.atkRange, k.atkRange);
    atkRateStat_.Reset(stats.atkRate, k.atkRate);
    // The card level factor goes into the base value rather than the multiplier, so a later
    // SetMultiplier from ApplyStatBonus does not lose it.
    maxHealthStat_.Reset(stats.health * cardLevelMultiplier, k.maxHealth);
    atkStat_.Reset(stats.atk * cardLevelMultiplier, k.atk);

    // The reset reports the health held before (the template's full health on a fresh entity).
    OnHealthReset.Raise(curHealth, maxHealthStat_.CurrentValue());
    curHealth = maxHealthStat_.CurrentValue();
    OnActivated.Raise();
}

// A bonus is a fraction on top of 1: 0.25 on a strength of 9.2 gives 11.5. The two ranges have no
// bonus and take growth alone.
Damageable::Multipliers Damageable::StatMultipliers() const {
    const float E = GameDesign::config->enemyMoveSpeedMultiplier;
    const auto boosted = [this](float multiplier, BoostedStat stat) {
        return multiplier * (1 + statBonus[stat]);
    };
    // The values must stand in the order of the fields of Multipliers. All are floats, so a
    // swapped pair would still compile.
    return {boosted(growth_ * E, BoostedStat::moveSpeed),
            growth_,
            growth_,
            boosted(growth_, BoostedStat::atkRate),
            boosted(strength_, BoostedStat::health),
            boosted(strength_, BoostedStat::atk)};
}

void Damageable::ApplyStatBonus(const StatBonus& bonus) {
    statBonus = bonus;
    const float oldMax = maxHealthStat_.CurrentValue();
    const Multipliers k = StatMultipliers();
    moveSpeedStat_.SetMultiplier(k.moveSpeed);
    atkRateStat_.SetMultiplier(k.atkRate);
    atkStat_.SetMultiplier(k.atk);
    const float newMax = maxHealthStat_.BaseValue() * k.maxHealth;
    // Health moves before the maximum does, because the change of the maximum reports both to
    // listeners. With 50 of 100 and a new maximum of 125 it becomes 62.5. A dead entity stays at
    // 0, and the check on oldMax avoids a division by zero.
    if (!IsDead() && oldMax > 0) curHealth *= newMax / oldMax;
    maxHealthStat_.SetMultiplier(k.maxHealth);
}

void Damageable::MaxHealthStatOnOnChanged() {
    // Current health is left as it is: it may stay above a lowered maximum.
    OnHealthChanged.Raise(curHealth, maxHealthStat_.CurrentValue());
}

void Damageable::TakeDamage(float amount, Damageable* damager) {
    if (curHealth <= 0) return;
    const float before = curHealth;
    curHealth = std::max(curHealth - amount, 0.0f);
    OnHealthChanged.Raise(curHealth, maxHealthStat_.CurrentValue());
    OnTakeDamage.Raise(amount, damager);
    // A hit of 30 on an entity with 10 left reports 30 in OnTakeDamage but 10 here, so sums of
    // this value never count overkill.
    OnAnyDamageTaken.Raise(this, before - curHealth, damager);
    if (curHealth <= 0) Die();
}

void Damageable::TriggerEnterBy(Hitbox& hitbox) {
    const engine::GameObject& volume = hitbox.gameObject();
    if (volume.CompareTag("Projectile")) {
        // A projectile passes through every entity but its own target.
        Projectile* projectile = hitbox.OwningProjectile();
        if (projectile && projectile->Target() == this) projectile->Hit();
    } else if (volume.CompareTag("AreaOfEffect")) {
        AreaOfEffect* area = hitbox.OwningArea();
        // The faction comes from the area's own copy, so the test works without a shooter; the
        // damager passed on may then be null.
        if (area && area->ShooterFaction() != faction_) TakeDamage(area->Damage(), area->Shooter());
    }
}

Damageable::Volumes Damageable::OwnVolumes() const {
    const engine::GameObject& object = gameObject();
    // The stamp spares the scan and its casts on most calls. The cache is mutable because queries
    // reach the entity as const.
    if (!volumesStamp_.Changed(object)) return volumes_;
    volumes_ = {};
    // When an object holds several Damageables, only the one GetComponent returns claims its
    // colliders; the others report none.
    if (object.GetComponent<Damageable>() != this) return volumes_;
    for (const auto& component : object.Components()) {
        const auto* collider = dynamic_cast<const engine::Collider*>(component.get());
        if (!collider) continue;
        if (volumes_.first) {
            // Callers learn only that there is more than one, so the scan can stop at the second
            // collider.
            volumes_.several = true;
            break;
        }
        volumes_.first = collider;
    }
    return volumes_;
}

// TakeDamage calls this with health already at 0, so listeners find IsDead true. Removing the
// entity from the scene is left to the derived class.
void Damageable::Die() {
    OnDie.Raise();
    OnDamageableDie.Raise(this);
}

}  // namespace game
