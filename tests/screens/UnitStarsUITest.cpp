#include <gtest/gtest.h>

#include "designdata/GameDesign.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "placement/UnitGroup.h"
#include "screens/UnitStarsUI.h"
#include "units/Unit.h"

using engine::GameObject;

namespace {

class UnitStarsUITest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Reset();
        game::GameDesign::config = &design;
        card.unitName = "Swordsman";
    }
    void TearDown() override {
        engine::FrameLoop::Reset();
        game::GameDesign::config = nullptr;
    }

    // A group of one unit at `level` with the overlay below it.
    void MakeGroup(int level) {
        engine::SceneManager::ActiveScene().Construct([&] {
            GameObject* root = GameObject::Create("Group");
            group = &root->AddComponent<game::UnitGroup>();
            unit = &GameObject::Create("Unit", &root->transform())->AddComponent<game::Unit>();
            unit->data = &card;
            unit->level = level;
            GameObject* canvas = GameObject::Create("Overlay", &root->transform());
            canvas->AddComponent<engine::RectTransform>();
            canvas->AddComponent<engine::Canvas>().renderMode =
                engine::Canvas::RenderMode::WorldSpace;
            GameObject* panel = GameObject::Create("Stars", &canvas->transform());
            panel->AddComponent<engine::RectTransform>();
            stars = &panel->AddComponent<game::UnitStarsUI>();
            for (int i = 0; i < 3; ++i) {
                GameObject* star = GameObject::Create("Star", &panel->transform());
                star->AddComponent<engine::RectTransform>();
                stars->stars.push_back(star);
            }
            GameObject* name = GameObject::Create("Name", &panel->transform());
            name->AddComponent<engine::RectTransform>();
            stars->nameText = &name->AddComponent<engine::Text>();
            GameObject* glow = GameObject::Create("Glow", &panel->transform());
            glow->AddComponent<engine::RectTransform>();
            stars->levelUpImage = &glow->AddComponent<engine::Image>();
        });
        group->Initialize({unit});
    }
    bool Shown(int star) const { return stars->stars[star]->ActiveSelf(); }
    static void StepSeconds(float seconds) {
        engine::FrameLoop::StepFixed(static_cast<int>(seconds * 60 + 0.5f));
    }

    game::GameDesignSO design;
    game::UnitSO card;
    game::UnitGroup* group = nullptr;
    game::Unit* unit = nullptr;
    game::UnitStarsUI* stars = nullptr;
};

TEST_F(UnitStarsUITest, ShownOnlyWhileDraggedWithOneStarPerLevel) {
    MakeGroup(1);
    EXPECT_FALSE(stars->gameObject().ActiveSelf());
    group->BeginDrag();
    engine::FrameLoop::StepFixed(1);
    EXPECT_TRUE(stars->gameObject().ActiveSelf());
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(stars->nameText->text(), "Swordsman");
    EXPECT_FLOAT_EQ(stars->levelUpImage->alpha(), 0);
    group->EndDrag();
    EXPECT_FALSE(stars->gameObject().ActiveSelf());
}

TEST_F(UnitStarsUITest, MergeHintPulsesTheNextStarOnlyForTheDraggedGroup) {
    MakeGroup(1);
    group->BeginDrag();
    engine::FrameLoop::StepFixed(1);

    group->TryMergeEnter(false);  // the target group shows nothing
    EXPECT_FALSE(Shown(2));

    group->TryMergeEnter(true);
    EXPECT_TRUE(Shown(2));
    StepSeconds(0.3f);
    EXPECT_NEAR(stars->stars[2]->transform().LocalScale().x, 1.4f, 1e-3f);
    EXPECT_NEAR(stars->transform().LocalScale().x, 1.4f, 1e-3f);
    EXPECT_NEAR(stars->levelUpImage->alpha(), 1, 1e-3f);
    StepSeconds(0.3f);  // and back down again: it keeps pulsing
    EXPECT_NEAR(stars->stars[2]->transform().LocalScale().x, 0, 1e-3f);
    EXPECT_TRUE(stars->anim.IsActive());

    group->TryMergeExit(true);
    EXPECT_FALSE(Shown(2));
    EXPECT_FALSE(stars->anim.IsActive());
    StepSeconds(0.25f);
    EXPECT_NEAR(stars->transform().LocalScale().x, 1, 1e-3f);
    EXPECT_NEAR(stars->levelUpImage->alpha(), 0, 1e-3f);
}

}  // namespace
