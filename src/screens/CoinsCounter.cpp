/*
 * Keeps the coin text in step with the match's money and floats a label where loot drops. Two
 * subscriptions made in Awake drive it. Labels are recycled by their active state: an inactive one
 * is free, so a label has to switch itself off when it is done.
 */
#include "screens/CoinsCounter.h"

#include <algorithm>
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
    if (unitsCoinsObtainedTemplate)
        for (int i = 0; i < kLabelsUpFront; ++i) MakeLabel();
}

void CoinsCounter::MakeLabel() {
    engine::GameObject* label = engine::Instantiate(unitsCoinsObtainedTemplate, &transform());
    label->SetActive(false);
    labels_.emplace_back(label->GetComponent<UnitCoinsObtained>());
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
    // Destroyed labels leave empty references; they must go first, because the search below
    // dereferences each entry.
    std::erase_if(labels_, [](const engine::Ref<UnitCoinsObtained>& label) { return !label; });
    auto idle = std::find_if(labels_.begin(), labels_.end(),
                             [](const auto& label) { return !label->gameObject().ActiveSelf(); });
    if (idle == labels_.end()) {
        MakeLabel();
        // Adding to the vector can move its storage, so the iterator is taken anew instead of
        // reusing the old one.
        idle = labels_.end() - 1;
    }
    if (UnitCoinsObtained* coins = idle->Get()) {
        coins->gameObject().SetActive(true);
        coins->Setup(amount, source->transform().Position(), *cam);
    }
}

}  // namespace game
