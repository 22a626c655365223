#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <iostream>
#include <vector>

#include "designdata/ContentPaths.h"
#include "designdata/GameDesignSO.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "scene/GameScene.h"
#include "units/UnitGraphics.h"
#include "units/UnitNumber.h"

namespace game {
namespace {

// Triangles of the body's parts that are shown: every object from the part up to the body is
// switched on (the group itself sleeps under a switched-off holder).
std::size_t ShownTriangles(const UnitGraphics& graphics) {
    std::vector<engine::MeshRenderer*> renderers;
    graphics.gameObject().GetComponentsInChildren(renderers, true);
    std::size_t triangles = 0;
    for (const engine::MeshRenderer* r : renderers) {
        bool shown = true;
        for (const engine::Transform* t = &r->transform(); t && t != &graphics.transform();
             t = t->Parent())
            shown = shown && t->gameObject().ActiveSelf();
        if (shown && r->mesh()) triangles += r->mesh()->TriangleCount();
    }
    return triangles;
}

// Hundreds of fighters are drawn at once on a phone, so a body's triangles are a budget; the
// figures are printed for the performance notes.
TEST(UnitLooksTest, EveryCardsFighterKeepsToItsTriangleBudgetAtEachLevel) {
    engine::FrameLoop::Reset();
    engine::Log::SetQuiet(true);
    SetContentRoot(std::filesystem::path(BANNERFALL_SOURCE_DIR) / "content");
    const GameDesignSO& design = LoadedGameDesign();
    constexpr std::size_t kBudget[3] = {1000, 1300, 1700};
    engine::GameObject* sleeping = engine::GameObject::Create("Sleeping");
    sleeping->SetActive(false);
    ASSERT_FALSE(design.allCards.empty());
    for (const UnitSO* card : design.allCards) {
        SCOPED_TRACE(card->id);
        std::cout << "triangles per fighter, " << card->id << ":";
        for (int level = 0; level < 3; ++level) {
            engine::GameObject* group =
                engine::Instantiate(card->template_, &sleeping->transform());
            engine::GameObject* arrangement = group;
            if (auto* number = group->GetComponent<UnitNumber>())
                arrangement = number->Arrangement(level);
            auto* graphics = arrangement->GetComponentInChildren<UnitGraphics>(true);
            ASSERT_NE(graphics, nullptr);
            graphics->OnSetLevel(level);
            const std::size_t triangles = ShownTriangles(*graphics);
            std::cout << " level " << level << " " << triangles;
            EXPECT_GT(triangles, 0u);
            EXPECT_LE(triangles, kBudget[level]) << "level " << level;
        }
        std::cout << "\n";
    }
    engine::FrameLoop::Reset();
}

}  // namespace
}  // namespace game
