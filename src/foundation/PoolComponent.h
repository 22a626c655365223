#pragma once
// PoolComponent: the base of every pooled component. A pooled object is an object template whose
// root carries one component derived from PoolComponent; its PoolData hands that component out
// and takes it back.
#include "engine/core/Component.h"

namespace game {

class PoolData;

class PoolComponent : public engine::Component {
public:
    // The pool that made this copy; set when the copy is made and never changed.
    const PoolData* data = nullptr;

    // Each time the copy is handed out (after its object is activated).
    virtual void OnGetFromPool() = 0;
    // Each time the copy is taken back (after its object is deactivated).
    virtual void OnReleasedFromPool() = 0;

    // Gives this copy back to `data`; see PoolData::Release. Nothing for a copy made elsewhere.
    void Release();

private:
    friend class PoolData;
    bool parked_ = false;  // held by its pool
};

}  // namespace game
