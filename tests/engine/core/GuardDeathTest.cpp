// Broken invariants of the core stop the program with their message (BF_ASSERT), one row each.
#include <gtest/gtest.h>

#include "BrokenInvariants.h"
#include "engine/EngineTest.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

using CoreDeathTest = EngineTest;

// Each row holds a label, a callable that breaks one rule, and words expected in the message of
// the stop. The last row passes 10 and a maximum size of 0, with null callbacks, so the maximum is
// what it breaks.
TEST_F(CoreDeathTest, EveryGuardStopsWithItsMessage) {
    ExpectEachStops({
        {"an empty template", [] { Instantiate(ObjectTemplate{}); },
         "instantiating an empty template"},
        {"a factory without a root",
         [] {
             // The cast gives the lambda the return type GameObject*; a bare nullptr would make it
             // std::nullptr_t.
             Instantiate(
                 ObjectTemplate("Nothing", [] { return static_cast<GameObject*>(nullptr); }));
         },
         "a template factory must return its root object"},
        {"a pool that holds nothing",
         [] { ObjectPool<int> pool([] { return 1; }, nullptr, nullptr, nullptr, true, 10, 0); },
         "able to hold at least one item"},
    });
}

}  // namespace
}  // namespace engine
