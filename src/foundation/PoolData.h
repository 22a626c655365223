#pragma once
// PoolData: one pool of copies of an object template, shared by everything that names the same
// asset. A PoolManager in the scene creates the pool (CreatePool) and pre-fills it; Get hands out
// an active copy, Release parks it again (inactive, under the pool's holder object).
//
// The asset's authored fields (template, amounts) are read-only at run time; the pool itself is
// scene state kept beside them, so Get and Release work on a const asset.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "foundation/PoolComponent.h"

namespace engine {
class Transform;
}

namespace game {

class PoolData {
public:
    PoolData() = default;
    PoolData(const PoolData&) = delete;
    PoolData& operator=(const PoolData&) = delete;

    // What the pool makes copies of: a template whose root carries a component of exactly the
    // class templateType. Set both with SetTemplate.
    engine::ObjectTemplate template_;
    std::type_index templateType = typeid(void);
    // Copies made and parked when the pool is created; also the store's initial capacity.
    std::int32_t startingAmount = 50;
    // Most parked copies kept; a copy given back when this many are parked is destroyed.
    std::int32_t maxAmout = 10000;

    template <class T>
    void SetTemplate(engine::ObjectTemplate objectTemplate) {
        static_assert(std::is_base_of_v<PoolComponent, T>,
                      "pooled templates carry a PoolComponent");
        template_ = std::move(objectTemplate);
        templateType = typeid(T);
    }

    // Builds the pool under `parent` and pre-fills it with startingAmount copies, named
    // "<template name> 0", "<template name> 1"... (the count restarts with every CreatePool).
    // Called by PoolManager. Throws engine::Error when the asset has no template or a maxAmout
    // below 1.
    void CreatePool(engine::Transform* parent);
    // Forgets the pool (its copies die with their scene); Get fails until the next CreatePool.
    void DestroyPool();

    // An active copy: the one given back last, or a new one. Throws engine::Error "Pool not
    // initialized via PoolManager" before CreatePool.
    PoolComponent* Get() const;
    // As Get, for exactly the template's class T: asking for any other class (a base class too)
    // throws engine::Error "Cannot get object of type T for a pool of type <template's class>"
    // and takes nothing from the pool.
    template <class T>
    T* Get() const {
        static_assert(std::is_base_of_v<PoolComponent, T>, "pools hand out PoolComponents");
        if (std::type_index(typeid(T)) != templateType)
            throw engine::Error(fmt::format("Cannot get object of type {0} for a pool of type {1}",
                                            TypeName(typeid(T)), TypeName(templateType)));
        return static_cast<T*>(Get());
    }
    // Parks the copy, when its component is enabled and its object active in the hierarchy;
    // otherwise (already parked, say) does nothing. Nothing either when there is no pool.
    void Release(PoolComponent* poolMono) const;

    // Run-time state, not authored.
    mutable std::unique_ptr<engine::ObjectPool<engine::Ref<PoolComponent>>> pool;
    mutable engine::Transform* parent = nullptr;
    mutable std::int32_t index = 0;  // copies made since the last CreatePool

    // A class's name as written in the code, without its namespace ("Projectile").
    static std::string TypeName(std::type_index type);

private:
    engine::Ref<PoolComponent> OnObjCreate() const;
    void OnObjGet(engine::Ref<PoolComponent>& poolMono) const;
    void OnObjRelease(engine::Ref<PoolComponent>& poolMono) const;
    void OnObjDestroy(engine::Ref<PoolComponent>& poolMono) const;
};

}  // namespace game
