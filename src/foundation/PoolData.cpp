/*
 * Makes, hands out and takes back copies of one template. Get and Release go through an ObjectPool
 * whose four callbacks are the OnObj methods, so activation, parking and notifying the component
 * happen there. CreatePool must run first, since Get throws without a pool. The parked_ flag on
 * each copy and its active state together tell whether it can be given back.
 */
#include "foundation/PoolData.h"

#include <cxxabi.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Scene.h"

namespace game {

std::string PoolData::TypeName(std::type_index type) {
    if (type == std::type_index(typeid(void))) return "none";
    int status = 0;
    // The demangled text is allocated with malloc, so it is copied into a string and then freed.
    // If demangling fails, the raw name is used and free receives null, which is harmless.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    const std::size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

void PoolData::CreatePool(engine::Transform* poolParent) {
    if (!template_ || templateType == std::type_index(typeid(void)))
        throw engine::Error("A pool has no template to make copies of");
    if (maxAmout < 1)
        throw engine::Error(fmt::format("Pool of {}: maxAmout must be at least 1, not {}",
                                        template_.Name(), maxAmout));
    index = 0;
    parent = poolParent;
    // Each copy knows whether its pool holds it (Release checks that), so the pool does not look
    // through every parked copy on each release.
    pool = std::make_unique<engine::ObjectPool<engine::Ref<PoolComponent>>>(
        [this] { return OnObjCreate(); }, [this](engine::Ref<PoolComponent>& c) { OnObjGet(c); },
        [this](engine::Ref<PoolComponent>& c) { OnObjRelease(c); },
        [this](engine::Ref<PoolComponent>& c) { OnObjDestroy(c); }, false, startingAmount,
        maxAmout);
    if (startingAmount > 0) {
        // All copies are taken before the first goes back. Releasing each one straight away would
        // hand the same copy out again, so a startingAmount of 3 would make one copy instead of
        // three.
        std::vector<PoolComponent*> made;
        made.reserve(static_cast<std::size_t>(startingAmount));
        for (std::int32_t i = 0; i < startingAmount; ++i) made.push_back(Get());
        for (PoolComponent* copy : made) Release(copy);
    }
}

void PoolData::DestroyPool() {
    pool.reset();
    parent = nullptr;
}

PoolComponent* PoolData::Get() const {
    if (!pool) throw engine::Error("Pool not initialized via PoolManager");
    // A parked copy destroyed from outside (with its object) is skipped; the next is taken.
    for (;;) {
        engine::Ref<PoolComponent> copy = pool->Get();
        if (copy) return copy.Get();
    }
}

void PoolData::Release(PoolComponent* poolMono) const {
    if (!poolMono || !pool || !poolMono->IsActiveAndEnabled()) return;
    // Parking deactivates the object, so a repeated Release normally ends at the check above. This
    // assertion catches a parked copy that other code has activated again.
    BF_ASSERT(!poolMono->parked_, "the item was already released to the pool");
    pool->Release(engine::Ref<PoolComponent>(poolMono));
}

engine::Ref<PoolComponent> PoolData::OnObjCreate() const {
    engine::GameObject* copy = engine::Instantiate(template_, parent);
    copy->SetName(fmt::format("{0} {1}", template_.Name(), index));
    ++index;
    PoolComponent* component = copy->GetComponent<PoolComponent>();
    // typeid on the dereferenced pointer gives the object's actual class, so a subclass of
    // templateType fails too. The static_cast in the typed Get relies on this exact match.
    BF_ASSERT(component && std::type_index(typeid(*component)) == templateType,
              "a pool's template must carry a component of the pool's class on its root");
    component->data = this;
    return engine::Ref<PoolComponent>(component);
}

void PoolData::OnObjGet(engine::Ref<PoolComponent>& poolMono) const {
    if (!poolMono) return;
    poolMono->parked_ = false;
    poolMono->gameObject().SetActive(true);
    poolMono->OnGetFromPool();
}

void PoolData::OnObjRelease(engine::Ref<PoolComponent>& poolMono) const {
    if (!poolMono) return;
    poolMono->parked_ = true;
    poolMono->gameObject().SetActive(false);
    poolMono->OnReleasedFromPool();
}

void PoolData::OnObjDestroy(engine::Ref<PoolComponent>& poolMono) const {
    if (poolMono) engine::Destroy(&poolMono->gameObject());
}

void PoolComponent::Release() {
    if (data) data->Release(this);
}

}  // namespace game
