/*
 * Plays the conquest of a building frame by frame and checks its model at chosen moments. The
 * fixture hangs a hand-made model under a level building, a killing blow starts the sequence, and
 * each test steps time and reads the model's height, materials, flag and particles. The times in
 * the tests add up from the blow, so changing one step shifts all the checks after it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "presentation/BuildingGraphics.h"
#include "presentation/LevelFixture.h"

using engine::Material;
using game::Building;
using game::BuildingGraphics;

namespace {

class BuildingGraphicsTest : public LevelFixture {
protected:
    // A building whose model has a renderer with a mapped material and one without, a flag, smoke
    // and a conquest effect.
    void BuildConqueredBuilding(game::Faction startLook) {
        // BuildLevel steps one frame, so the building is already initialized when the model is
        // hung beneath it.
        building = BuildLevel({{20, 2}})[0];
        engine::SceneManager::ActiveScene().Construct([&] {
            engine::GameObject* model = engine::GameObject::Create("Model", &building->transform());
            mapped = &engine::GameObject::Create("Walls", &model->transform())
                          ->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(), opponentWall);
            unmapped = &engine::GameObject::Create("Door", &model->transform())
                            ->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(), door);
            flag = &engine::GameObject::Create("Flag", &model->transform())->transform();
            smoke = &engine::GameObject::Create("Smoke", &model->transform())
                         ->AddComponent<engine::ParticleSystem>();
            // With playOnAwake off, any smoke seen later comes from the conquest. Looping keeps it
            // emitting until something stops it, which gives the smoke-off check its meaning.
            smoke->playOnAwake = false;
            smoke->loop = true;
            sparkles = &engine::GameObject::Create("Sparkles", &model->transform())
                            ->AddComponent<engine::ParticleSystem>();
            sparkles->playOnAwake = false;
            graphics = &model->AddComponent<BuildingGraphics>();
            graphics->flag = flag;
            graphics->matFaction = startLook;
            // Only the walls' material has an entry; the door's has none, so the door shows what
            // happens to a renderer without a replacement.
            graphics->matOverride.Add(opponentWall, playerWall);
            graphics->smokeParticles = smoke;
            graphics->conquerParticles = {sparkles};
        });
    }
    float ModelY() const { return graphics->transform().LocalPosition().y; }

    // Materials are compared as shared pointers, so the checks ask for the very same object, not
    // for an equal colour.
    std::shared_ptr<Material> opponentWall = Material::Lit({1, 0, 0, 1}, "OpponentWall");
    std::shared_ptr<Material> playerWall = Material::Lit({0, 0, 1, 1}, "PlayerWall");
    std::shared_ptr<Material> door = Material::Lit({0.5f, 0.3f, 0.1f, 1}, "Door");
    Building* building = nullptr;
    BuildingGraphics* graphics = nullptr;
    engine::MeshRenderer* mapped = nullptr;
    engine::MeshRenderer* unmapped = nullptr;
    engine::Transform* flag = nullptr;
    engine::ParticleSystem* smoke = nullptr;
    engine::ParticleSystem* sparkles = nullptr;
};

TEST_F(BuildingGraphicsTest, ConquestSinksSwapsRisesAndRaisesTheFlag) {
    BuildConqueredBuilding(game::Faction::Opponent);
    // The fixture never assigns target, so this shows that the component found the building above
    // it by itself.
    EXPECT_EQ(graphics->target, building);
    building->TakeDamage(Building::KillDamage, nullptr);
    EXPECT_TRUE(smoke->isEmitting());

    // 1.05 s is 63 frames at 60 a second. The model is fully down but still in its old materials,
    // so the swap happens out of sight.
    StepSeconds(1.05f);
    EXPECT_NEAR(ModelY(), game::BuildingGraphics::SunkY, 1e-3f);
    EXPECT_EQ(mapped->sharedMaterial(), opponentWall);

    StepSeconds(1.05f);  // 2.1 s: swapped, the flag folded at its foot
    EXPECT_EQ(mapped->sharedMaterial(), playerWall);
    EXPECT_EQ(unmapped->sharedMaterial(), door);
    EXPECT_FLOAT_EQ(flag->LocalScale().x, 0);
    EXPECT_FLOAT_EQ(flag->LocalPosition().y, 0);

    StepSeconds(2.2f);  // 4.3 s: smoke off, flag going up
    EXPECT_FALSE(smoke->isEmitting());
    EXPECT_FALSE(sparkles->isEmitting());
    EXPECT_GT(flag->LocalPosition().y, 0);

    // The steps total 63 + 63 + 132 + 42 = 300 frames, which is 5 s.
    StepSeconds(0.7f);  // 5.0 s: done
    EXPECT_NEAR(ModelY(), 0, 1e-4f);
    EXPECT_NEAR(flag->LocalPosition().y, game::BuildingGraphics::FlagRaisedY, 1e-4f);
    EXPECT_FLOAT_EQ(flag->LocalScale().x, 1);
    EXPECT_TRUE(sparkles->isEmitting());
}

TEST_F(BuildingGraphicsTest, APlayerLookKeepsItsMaterials) {
    BuildConqueredBuilding(game::Faction::Player);
    building->TakeDamage(Building::KillDamage, nullptr);
    StepSeconds(5);
    // The material map does have an entry for this wall, so it is the Player start look that
    // prevents the swap. The flag goes up all the same.
    EXPECT_EQ(mapped->sharedMaterial(), opponentWall);
    EXPECT_NEAR(flag->LocalPosition().y, game::BuildingGraphics::FlagRaisedY, 1e-4f);
}

TEST_F(BuildingGraphicsTest, DestroyedMidwayStopsTheFlag) {
    BuildConqueredBuilding(game::Faction::Opponent);
    building->TakeDamage(Building::KillDamage, nullptr);
    StepSeconds(4.4f);
    // The height is read before Destroy because the flag is a child of the destroyed model. Its
    // being above 0 proves that the rise had begun, so the tween check below has something to
    // stop.
    const float y = flag->LocalPosition().y;
    engine::Destroy(&graphics->gameObject());
    StepSeconds(1);
    EXPECT_FALSE(engine::Tweens::IsTweening(flag));
    EXPECT_GT(y, 0);
}

}  // namespace
