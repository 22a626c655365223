// Broken invariants of the timed tasks and the pools stop the program with their message
// (BF_ASSERT), one row each.
#include <gtest/gtest.h>

#include <functional>

#include "BrokenInvariants.h"
#include "engine/EngineTest.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "foundation/CoroutineUtility.h"
#include "foundation/PoolData.h"

namespace game {
namespace {

// Empty overrides are enough here, because the guards look only at which component class sits on
// the template's root.
class Shot : public PoolComponent {
public:
    void OnGetFromPool() override {}
    void OnReleasedFromPool() override {}
};
// Deriving from Shot makes the last row strict: a Burst is a Shot, yet a pool of Shot still
// refuses it, so the class must match exactly.
class Burst : public Shot {};

// A pool of Shot whose template's root is made by `makeRoot`.
void FillPool(std::function<engine::GameObject*()> makeRoot) {
    PoolData data;
    data.SetTemplate<Shot>(engine::ObjectTemplate("Shot", std::move(makeRoot)));
    // One starting copy makes CreatePool use the template at once, so a row reaches the guard
    // without calling Get.
    data.startingAmount = 1;
    data.CreatePool(&engine::GameObject::Create("holder")->transform());
}

using FoundationDeathTest = engine::EngineTest;

TEST_F(FoundationDeathTest, EveryGuardStopsWithItsMessage) {
    // Each row gives a name, the call that must stop the program, and the message it must stop
    // with.
    ExpectEachStops({
        {"a delay on no component", [] { CoroutineUtility::Delay(nullptr, 1, [] {}); },
         "a delayed call needs a component to run on"},
        {"a frame delay on no component", [] { CoroutineUtility::FrameDelay(nullptr, 2, [] {}); },
         "a delayed call needs a component to run on"},
        {"a pooled template without the pool's component",
         [] { FillPool([] { return engine::GameObject::Create("bare"); }); },
         "a pool's template must carry a component of the pool's class on its root"},
        {"a pooled template with another class",
         [] {
             // This root does carry a pool component, unlike the bare one above, so the row covers
             // a wrong class and not a missing one.
             FillPool([] {
                 engine::GameObject* root = engine::GameObject::Create("burst");
                 root->AddComponent<Burst>();
                 return root;
             });
         },
         "a pool's template must carry a component of the pool's class on its root"},
    });
}

}  // namespace
}  // namespace game
