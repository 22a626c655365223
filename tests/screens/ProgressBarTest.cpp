/*
 * Drives a level's progress bar through whole levels and checks that deaths of guards and
 * buildings turn into fill, flags and icon position. The fixture wires a bar by hand into the
 * active scene, and the tests then lay out buildings, announce the step from menu to phasePreStart
 * and deal lethal damage. The buildings have to exist before that announcement, because it is what
 * makes the bar count the enemies per building and place its flags. After it, fill and sprites are
 * read straight after each kill, with no frame stepped in between.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "presentation/LevelFixture.h"
#include "screens/ProgressBar.h"

using game::Building;
using game::ProgressBar;
using State = game::MatchManager::MatchState;

namespace {

class ProgressBarTest : public LevelFixture {
protected:
    // The base fixture goes first because the bar is built into the scene that is active
    // afterwards. Children are created before the bar's fields are set, since those fields point
    // at the children's components.
    void SetUp() override {
        LevelFixture::SetUp();
        engine::SceneManager::ActiveScene().Construct([this] {
            engine::GameObject* canvas = engine::GameObject::Create("Canvas");
            canvas->AddComponent<engine::RectTransform>();
            canvas->AddComponent<engine::Canvas>();
            engine::GameObject* bar = engine::GameObject::Create("Bar", &canvas->transform());
            bar->AddComponent<engine::RectTransform>().Place({0.5f, 0}, {0.5f, 0}, {0, 100},
                                                             {600, 40});
            engine::GameObject* fill = engine::GameObject::Create("Fill", &bar->transform());
            fill->AddComponent<engine::RectTransform>().Stretch();
            engine::GameObject* flags = engine::GameObject::Create("Flags", &bar->transform());
            flags->AddComponent<engine::RectTransform>().Stretch();
            engine::GameObject* icon = engine::GameObject::Create("Icon", &bar->transform());
            icon->AddComponent<engine::RectTransform>();
            progress = &bar->AddComponent<ProgressBar>();
            progress->barBackground = bar->GetComponent<engine::RectTransform>();
            progress->barFill = &fill->AddComponent<engine::Image>();
            progress->playerIcon = icon->GetComponent<engine::RectTransform>();
            progress->opponentFlagsContainer = &flags->transform();
            progress->playerFlagSprite = std::make_shared<engine::Sprite>();
            engine::GameObject* goal = engine::GameObject::Create("Goal", &bar->transform());
            goal->AddComponent<engine::RectTransform>();
            progress->goalFlag = &goal->AddComponent<engine::Image>();
            // The template needs an Image on its root and a Text below it: the tests read a flag's
            // sprite from the first and its number from the second.
            progress->opponentFlag = engine::ObjectTemplate("Flag", [] {
                engine::GameObject* flag = engine::GameObject::Create("Flag");
                flag->AddComponent<engine::RectTransform>();
                flag->AddComponent<engine::Image>();
                engine::GameObject* label = engine::GameObject::Create("Label", &flag->transform());
                label->AddComponent<engine::RectTransform>();
                label->AddComponent<engine::Text>();
                return flag;
            });
        });
    }

    engine::Transform& Flags() const { return *progress->opponentFlagsContainer; }
    // Relies on the container's child order being the order of the buildings, so child 0 is the
    // flag at the end of the first section.
    engine::GameObject& Flag(int i) const { return Flags().GetChild(i)->gameObject(); }
    // A flag counts as conquered once it shows the very sprite object made in SetUp; the
    // comparison is by pointer, not by picture.
    bool Conquered(int i) const {
        return Flag(i).GetComponent<engine::Image>()->sprite() == progress->playerFlagSprite;
    }
    float Fill() const { return progress->barFill->fillAmount(); }
    // Kills from the front of the list, so a second call on the same building would hit the same
    // units again. It indexes Units() afresh on each pass and so needs dead guards to keep their
    // places: if four guards shrank with each death, index 2 would already be past the end. The
    // count must not exceed the building's guards.
    static void KillGuards(Building& building, int count) {
        for (int i = 0; i < count; ++i)
            building.Units()[i]->TakeDamage(Building::KillDamage, nullptr);
    }

    ProgressBar* progress = nullptr;
};

TEST_F(ProgressBarTest, EachBuildingsSectionFillsOneStepPerDeath) {
    std::vector<Building*> b = BuildLevel({{20, 4}, {50, 2}, {80, 5}});
    Announce(State::menu, State::phasePreStart);
    // A building counts as one enemy on top of its guards: 4, 2 and 5 guards give 5, 3 and 6.
    EXPECT_EQ(progress->enemiesToKill, (std::vector<int>{5, 3, 6}));
    ASSERT_EQ(Flags().ChildCount(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Flag(i).GetComponentInChildren<engine::Text>()->text(), std::to_string(i + 1));
        // Flags stand on the borders between equal sections, at 1/3 and 2/3 of the bar for three
        // buildings; the end of the bar belongs to the goal flag instead.
        const glm::vec3 expected =
            progress->barBackground->NormalizedToWorld({(i + 1) / 3.0f, 0.5f});
        EXPECT_NEAR(glm::distance(Flag(i).transform().Position(), expected), 0, 1e-3f);
    }
    EXPECT_FALSE(progress->opponentFlag);  // made once

    KillGuards(*b[0], 4);
    // Four of the five deaths in a section one third wide: 4/5 * 1/3 = 4/15. The section is not
    // full until the building itself falls.
    EXPECT_NEAR(Fill(), 4 / 15.0f, 1e-5f);
    EXPECT_FALSE(Conquered(0));
    b[0]->TakeDamage(Building::KillDamage, nullptr);
    EXPECT_NEAR(Fill(), 1 / 3.0f, 1e-5f);
    EXPECT_TRUE(Conquered(0));
    // Finishing a section moves on to the next building and starts its kill count from zero.
    EXPECT_EQ(progress->nextBuildingIndex, 1);
    EXPECT_EQ(progress->enemiesKilled, 0);

    // The building falls with a guard still standing: the guard's death counts too.
    KillGuards(*b[1], 1);
    b[1]->TakeDamage(Building::KillDamage, nullptr);
    EXPECT_NEAR(Fill(), 2 / 3.0f, 1e-5f);
    EXPECT_TRUE(Conquered(1));

    KillGuards(*b[2], 5);
    // Two full sections plus five of six deaths in the last: 2/3 + 5/6 * 1/3 = 2/3 + 5/18.
    EXPECT_NEAR(Fill(), 2 / 3.0f + 5 / 18.0f, 1e-5f);
    b[2]->TakeDamage(Building::KillDamage, nullptr);
    EXPECT_FLOAT_EQ(Fill(), 1);
    // There is no section after the last one, so the index stays at 2 and the count stays at 6
    // rather than being reset.
    EXPECT_EQ(progress->nextBuildingIndex, 2);
    EXPECT_EQ(progress->enemiesKilled, 6);
}

TEST_F(ProgressBarTest, ASingleBuildingHasNoFlagsAndFillsToTheEnd) {
    std::vector<Building*> b = BuildLevel({{20, 1}});
    Announce(State::menu, State::phasePreStart);
    EXPECT_EQ(Flags().ChildCount(), 0u);
    KillGuards(*b[0], 1);
    // One guard and the building make two steps, so the guard alone is half of the only section,
    // which spans the whole bar.
    EXPECT_FLOAT_EQ(Fill(), 0.5f);
    EXPECT_NE(progress->goalFlag->sprite(), progress->playerFlagSprite);
    b[0]->TakeDamage(Building::KillDamage, nullptr);  // the level is won
    EXPECT_FLOAT_EQ(Fill(), 1);
    const glm::vec3 end = progress->barBackground->NormalizedToWorld({1, 0.5f});
    EXPECT_NEAR(glm::distance(progress->playerIcon->transform().Position(), end), 0, 1e-3f);
    EXPECT_EQ(progress->goalFlag->sprite(), progress->playerFlagSprite) << "the goal is won";
}

TEST_F(ProgressBarTest, OnlyTheLevelsStartSetsItUpAndPlayerDeathsDoNotCount) {
    std::vector<Building*> b = BuildLevel({{20, 2}, {50, 2}});
    // Reaching phasePreStart from phaseEnded is not a level's start, so nothing is counted yet.
    Announce(State::phaseEnded, State::phasePreStart);
    EXPECT_TRUE(progress->enemiesToKill.empty());
    Announce(State::menu, State::phasePreStart);
    Announce(State::menu, State::phasePreStart);  // a repeat does not add flags twice
    EXPECT_EQ(Flags().ChildCount(), 1u);

    // Turns the guard into a player's unit after the bar has been set up; KillGuards then hits
    // this same unit, index 0. Had it counted, the fill would be 1/3 of a half, or 1/6.
    b[0]->Units()[0]->Initialize(game::Faction::Player, 0, 1);
    KillGuards(*b[0], 1);
    EXPECT_FLOAT_EQ(Fill(), 0);
    EXPECT_EQ(progress->enemiesKilled, 0);
}

}  // namespace
