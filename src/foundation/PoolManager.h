#pragma once
// PoolManager: creates, when it wakes, the pool of every PoolData it lists, each under a holder
// object of its own (named after the pool's template) below the manager's object.
#include <vector>

#include "engine/core/Component.h"

namespace game {

class PoolData;

class PoolManager : public engine::Component {
public:
    std::vector<PoolData*> poolDatas;

    void Awake() override;
    // The copies die with the scene; the assets outlive it and must not hand them out again.
    void OnDestroy() override;

private:
    std::vector<const void*> createdPools_;  // per entry of poolDatas, the pool it created
};

}  // namespace game
