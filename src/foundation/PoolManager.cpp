/*
 * Creates the listed pools on waking and drops them on destruction. createdPools_ links the two
 * steps: its pointers are only compared, not dereferenced.
 */
#include "foundation/PoolManager.h"

#include "engine/core/GameObject.h"
#include "foundation/PoolData.h"

namespace game {

void PoolManager::Awake() {
    createdPools_.clear();
    for (PoolData* data : poolDatas) {
        if (!data) {
            // The null entry keeps createdPools_ in step with poolDatas, because OnDestroy pairs
            // the two lists by position.
            createdPools_.push_back(nullptr);
            continue;
        }
        engine::GameObject* holder = engine::GameObject::Create(data->template_.Name());
        holder->transform().SetParent(&transform(), true);
        data->CreatePool(&holder->transform());
        createdPools_.push_back(data->pool.get());
    }
}

void PoolManager::OnDestroy() {
    for (std::size_t i = 0; i < poolDatas.size() && i < createdPools_.size(); ++i) {
        PoolData* data = poolDatas[i];
        // Only the pool this manager made: a newer manager may already have replaced it.
        if (data && data->pool.get() == createdPools_[i]) data->DestroyPool();
    }
}

}  // namespace game
