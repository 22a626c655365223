#include "screens/CoinsCounter.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "match/MatchManager.h"
#include "screens/UnitCoinsObtained.h"
#include "units/Damageable.h"
#include "units/LootDropper.h"

namespace game {

void CoinsCounter::Awake() {
    cam = engine::Camera::Main();
    moneyChanged_ = MatchManager::OnMoneyChanged.Subscribe([this] { UpdateCoinsText(); });
    lootDropped_ = LootDropper::OnLootDropped.Subscribe(
        [this](int amount, Damageable* source) { SpawnUnitsCoinsObtained(amount, source); });
}

void CoinsCounter::Start() {
    UpdateCoinsText();
}

void CoinsCounter::OnDestroy() {
    moneyChanged_.Unsubscribe();
    lootDropped_.Unsubscribe();
}

void CoinsCounter::UpdateCoinsText() {
    if (coinsText && MatchManager::Instance)
        coinsText->SetText(std::to_string(MatchManager::Instance->CurrentMoney()));
}

void CoinsCounter::SpawnUnitsCoinsObtained(int amount, Damageable* source) {
    if (!unitsCoinsObtainedTemplate || !source || !cam) return;
    engine::GameObject* label = engine::Instantiate(unitsCoinsObtainedTemplate, &transform());
    if (auto* coins = label->GetComponent<UnitCoinsObtained>())
        coins->Setup(amount, source->transform().Position(), *cam);
}

}  // namespace game
