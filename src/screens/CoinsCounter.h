#pragma once
// CoinsCounter: the coins of the running level at the top of the match screen (shown again at
// every MatchManager::OnMoneyChanged), and a floating "+N" label over every opponent that drops
// coins. Labels are made once and shown again: a handful up front, more only when that many
// float at once.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Text;
}  // namespace engine

namespace game {

class Damageable;
class UnitCoinsObtained;

class CoinsCounter : public engine::Component {
public:
    engine::Text* coinsText = nullptr;
    engine::ObjectTemplate unitsCoinsObtainedTemplate;  // a UnitCoinsObtained label
    engine::Ref<engine::Camera> cam;                    // the main camera, taken in Awake

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void UpdateCoinsText();
    void SpawnUnitsCoinsObtained(int amount, Damageable* source);

private:
    static constexpr int kLabelsUpFront = 12;  // a building's guards falling together
    // One more label, switched off.
    void MakeLabel();

    std::vector<engine::Ref<UnitCoinsObtained>> labels_;
    engine::Subscription moneyChanged_;
    engine::Subscription lootDropped_;
};

}  // namespace game
