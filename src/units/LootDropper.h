#pragma once
// LootDropper: pays coins when the opponent entity beside it dies, with the chance and amount
// range of the entity's card. A player's entity never pays: the dropper removes itself on its
// first frame, which is why the owner must be initialized by then.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class Damageable;

class LootDropper : public engine::Component {
public:
    // (amount, source); shared by every dropper. The coin counter listens.
    inline static engine::Event<LootDropper, int, Damageable*> OnLootDropped;

    Damageable* target = nullptr;  // the Damageable on the same object, found in Awake

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnTargetDie();

    engine::Subscription die_;
};

}  // namespace game
