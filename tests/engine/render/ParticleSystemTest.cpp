#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineTest.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"

namespace {

using namespace engine;

class ParticleSystemTest : public engine::EngineTest {};

TEST_F(ParticleSystemTest, BurstPlaysOutAndStops) {
    const Scene& scene = SceneManager::ActiveScene();
    const std::size_t updating = scene.ScheduledUpdateCount();
    GameObject* go = GameObject::Create("Effect");
    go->SetActive(false);
    auto& ps = go->AddComponent<ParticleSystem>();
    ps.bursts = {{0, 12}, {0.5f, 5}};
    ps.duration = 1;
    ps.startLifetime = 0.8f;
    go->SetActive(true);  // wakes and plays
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 12);
    FrameLoop::StepFixed(33);  // 0.55 s
    EXPECT_EQ(ps.particleCount(), 17);
    FrameLoop::StepFixed(30);  // 1.05 s: the first burst has died, emission is over
    EXPECT_EQ(ps.particleCount(), 5);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying()) << "until the last particle is gone";
    EXPECT_EQ(scene.ScheduledUpdateCount(), updating + 1);
    FrameLoop::StepFixed(21);  // 1.4 s
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(scene.ScheduledUpdateCount(), updating) << "a finished effect is not stepped";

    ps.Play();
    EXPECT_EQ(ps.particleCount(), 12) << "Play fires the bursts again";
    EXPECT_EQ(scene.ScheduledUpdateCount(), updating + 1);
    FrameLoop::StepFixed(33);
    EXPECT_EQ(ps.particleCount(), 17) << "and it is stepped again";
}

TEST_F(ParticleSystemTest, ContinuousEmissionStopsOnStopAndColoursOverLife) {
    GameObject* go = GameObject::Create("Smoke");
    go->SetActive(false);
    auto& ps = go->AddComponent<ParticleSystem>();
    ps.bursts.clear();
    ps.loop = true;
    ps.SetRateOverTime(30);
    ps.startLifetime = 2;
    ps.startColor = {1, 0, 0, 1};
    ps.endColor = {0, 0, 1, 0};
    go->SetActive(true);
    FrameLoop::StepFixed(60);  // one second at 30 per second, looping past duration
    EXPECT_NEAR(ps.particleCount(), 30, 1);
    ps.Stop();
    const int count = ps.particleCount();
    FrameLoop::StepFixed(10);
    EXPECT_LE(ps.particleCount(), count);
    const auto& oldest = ps.particles().front();
    const Color c = ps.ColorOf(oldest);
    const float t = oldest.age / oldest.lifetime;
    EXPECT_NEAR(c.r, 1 - t, 1e-4f);
    EXPECT_NEAR(c.b, t, 1e-4f);
    EXPECT_LT(ps.SizeOf(oldest), ps.startSize);
}

TEST_F(ParticleSystemTest, LocalParticlesTravelWithTheObjectWorldOnesStay) {
    for (auto space :
         {ParticleSystem::SimulationSpace::Local, ParticleSystem::SimulationSpace::World}) {
        FrameLoop::Reset();
        GameObject* go = GameObject::Create("Effect");
        go->SetActive(false);
        auto& ps = go->AddComponent<ParticleSystem>();
        ps.simulationSpace = space;
        ps.startSpeedMin = ps.startSpeedMax = 0;
        ps.shapeRadius = 0;
        ps.bursts = {{0, 1}};
        go->SetActive(true);
        go->transform().SetPosition({5, 0, 0});
        const glm::vec3 p = ps.WorldPositionOf(ps.particles().at(0));
        EXPECT_FLOAT_EQ(p.x, space == ParticleSystem::SimulationSpace::Local ? 5.0f : 0.0f);
    }
}

// An effect with nothing in the air and nothing to emit before its end is not stepped, yet
// keeps time: a spent spark still emits until its duration (time switched off not counted), a
// standing walker's dust starts again as soon as it is given a rate.
TEST_F(ParticleSystemTest, AnEffectWithNothingToDoRestsAndKeepsItsTime) {
    const Scene& scene = SceneManager::ActiveScene();
    const std::size_t updating = scene.ScheduledUpdateCount();
    GameObject* sparkObject = GameObject::Create("Spark");
    sparkObject->SetActive(false);
    auto& spark = sparkObject->AddComponent<ParticleSystem>();
    spark.bursts = {{0, 4}};
    spark.duration = 1;
    spark.startLifetime = 0.2f;
    sparkObject->SetActive(true);
    FrameLoop::StepFixed(18);  // 0.3 s: the burst is gone
    EXPECT_EQ(spark.particleCount(), 0);
    EXPECT_TRUE(spark.isEmitting());
    EXPECT_EQ(scene.ScheduledUpdateCount(), updating) << "resting";
    sparkObject->SetActive(false);
    FrameLoop::StepFixed(60);
    sparkObject->SetActive(true);
    FrameLoop::StepFixed(36);  // 0.9 s of its own time
    EXPECT_TRUE(spark.isEmitting()) << "the second switched off does not count";
    FrameLoop::StepFixed(9);  // 1.05 s
    EXPECT_FALSE(spark.isEmitting());
    EXPECT_FALSE(spark.isPlaying());
    EXPECT_EQ(scene.ScheduledUpdateCount(), updating);
    spark.Play();
    EXPECT_EQ(spark.particleCount(), 4);
    EXPECT_EQ(scene.ScheduledUpdateCount(), updating + 1);

    GameObject* dustObject = GameObject::Create("Dust");
    dustObject->SetActive(false);
    auto& dust = dustObject->AddComponent<ParticleSystem>();
    dust.loop = true;
    dust.bursts.clear();
    dust.startLifetime = 0.5f;
    dustObject->SetActive(true);
    FrameLoop::StepFixed(30);  // the spark rests again as well
    EXPECT_EQ(scene.ScheduledUpdateCount(), updating) << "dust without a rate rests";
    dust.SetRateOverTime(30);
    EXPECT_EQ(scene.ScheduledUpdateCount(), updating + 1);
    FrameLoop::StepFixed(30);  // 0.5 s at 30 a second
    EXPECT_NEAR(dust.particleCount(), 15, 1);
    dust.SetRateOverTime(0);
    FrameLoop::StepFixed(40);
    EXPECT_EQ(dust.particleCount(), 0);
    EXPECT_TRUE(dust.isEmitting()) << "a loop plays on";
    EXPECT_EQ(scene.ScheduledUpdateCount(), updating);
}

// The draw list keeps the order systems were switched on in, however many leave it in between
// (each leaving costs no search), and a destroyed system is gone from it.
TEST_F(ParticleSystemTest, TheDrawListKeepsTheOrderSystemsWereSwitchedOnIn) {
    std::vector<GameObject*> effects;
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 5; ++i) {
        effects.push_back(GameObject::Create("Effect"));
        systems.push_back(&effects.back()->AddComponent<ParticleSystem>());
    }
    const auto drawn = [] {
        std::vector<ParticleSystem*> out(ParticleSystem::All().begin(),
                                         ParticleSystem::All().end());
        return out;
    };
    ASSERT_EQ(drawn(), systems);
    effects[1]->SetActive(false);
    effects[3]->SetActive(false);
    effects[1]->SetActive(true);
    EXPECT_EQ(drawn(),
              (std::vector<ParticleSystem*>{systems[0], systems[2], systems[4], systems[1]}));
    systems[0]->SetEnabled(false);
    engine::Destroy(effects[2]);
    FrameLoop::StepFixed();
    effects[3]->SetActive(true);
    EXPECT_EQ(drawn(), (std::vector<ParticleSystem*>{systems[4], systems[1], systems[3]}));
    // A spark switched off and on again and again, with nothing drawn in between.
    for (int k = 0; k < 100; ++k) {
        effects[4]->SetActive(false);
        effects[4]->SetActive(true);
    }
    EXPECT_EQ(drawn(), (std::vector<ParticleSystem*>{systems[1], systems[3], systems[4]}));
}

}  // namespace
