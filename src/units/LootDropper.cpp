/*
 * Waits for the entity's OnDie, draws once against the card's probability, and pays the amount to
 * the MatchManager if there is one. OnLootDropped is raised even without a manager.
 */
#include "units/LootDropper.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "match/MatchManager.h"
#include "units/Damageable.h"

namespace game {

void LootDropper::Awake() {
    target = GetComponent<Damageable>();
}

void LootDropper::Start() {
    if (!target || target->Faction() == Faction::Player) {
        engine::Destroy(this);
        return;
    }
    die_ = target->OnDie.Subscribe([this] { OnTargetDie(); });
}

void LootDropper::OnDestroy() {
    die_.Unsubscribe();
}

void LootDropper::OnTargetDie() {
    const UnitSO* card = target->Data();
    // With a probability of 0.25, a draw of 0.3 pays nothing and 0.2 pays.
    if (engine::Random::Value() > card->moneyDropProbability) return;
    const int amount = card->moneyDrop.RandomValue();
    if (MatchManager::Instance) MatchManager::Instance->AddMoney(amount);
    OnLootDropped.Raise(amount, target);
}

}  // namespace game
