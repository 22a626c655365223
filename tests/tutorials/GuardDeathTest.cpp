// Broken invariants of the tutorials' hand stop the program with their message (BF_ASSERT), one
// row each: the layout gives the hand and its tap ring, each with an image.
#include <gtest/gtest.h>

#include "BrokenInvariants.h"
#include "engine/EngineTest.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tutorials/VirtualHand.h"

namespace game {
namespace {

using TutorialsDeathTest = engine::EngineTest;

engine::RectTransform* Part(const char* name, bool withImage) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto& rect = go->AddComponent<engine::RectTransform>();
    if (withImage) go->AddComponent<engine::Image>();
    return &rect;
}

// Wakes a hand laid out with `hand` and `tap`.
void WakeHand(engine::RectTransform* hand, engine::RectTransform* tap) {
    engine::GameObject* go = engine::GameObject::Create("VirtualHand");
    go->SetActive(false);
    auto& virtualHand = go->AddComponent<VirtualHand>();
    virtualHand.hand = hand;
    virtualHand.tap = tap;
    go->SetActive(true);
}

TEST_F(TutorialsDeathTest, EveryGuardStopsWithItsMessage) {
    ExpectEachStops({
        {"no tap ring", [] { WakeHand(Part("hand", true), nullptr); },
         "the hand layout sets both the hand and its tap ring"},
        {"no hand", [] { WakeHand(nullptr, Part("tap", true)); },
         "the hand layout sets both the hand and its tap ring"},
        {"a tap ring without its image", [] { WakeHand(Part("hand", true), Part("tap", false)); },
         "the hand and the tap ring carry an image each"},
    });
}

}  // namespace
}  // namespace game
