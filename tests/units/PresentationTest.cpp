/*
 * Checks what the player sees and collects from units: bodies by level, faction materials, damage
 * flashes, the health bar, loot, bursts, poses and the turn on leaving the grid. A test spawns
 * units through the combat fixture, triggers a change and steps the clock by amounts chosen to
 * fall just before or just after a timed effect ends. The steps add up within a test, so changing
 * one shifts the later checks. Objects destroyed during a step leave their parent at the end of
 * the frame, so child counts are taken after one.
 */
#include <glm/geometric.hpp>

#include "CombatFixture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "match/MatchManager.h"
#include "units/AreaOfEffect.h"
#include "units/DamageFlash.h"
#include "units/HealthBar.h"
#include "units/LootDropper.h"
#include "units/RegisterPoses.h"
#include "units/UnitFsm.h"
#include "units/UnitGraphics.h"
#include "units/UnitNumber.h"

namespace {

using game::Faction;

// Adds nothing to the combat fixture; it gives these tests their own suite name.
class PresentationTest : public CombatTest {};

TEST_F(PresentationTest, LevelPicksTheBodyTheAccessoriesAndTheSize) {
    struct Case {
        int level;
        int body;
        int accessories;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        game::Unit& unit = SpawnUnit(melee, Faction::Player, {0, 0, 0}, c.level, 1);
        game::UnitGraphics& graphics = *unit.Graphics();
        // Exactly one of the three bodies is active, the one whose index equals the level.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(graphics.graphicsOverride[i]->ActiveSelf(), i == c.body);
        // Accessories add up instead of replacing one another: level 1 shows the first, level 2
        // shows both.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(graphics.accessories[i]->ActiveSelf(), i < c.accessories);
        // Spawning starts a growth tween, so the scale is read after it has run. The results are
        // 1, 1.3 and 1.6 for levels 0, 1 and 2.
        Step(0.25f);
        EXPECT_NEAR(graphics.transform().LocalScale().x, 1 + 0.3f * c.level, 1e-4f);
    }
}

TEST_F(PresentationTest, OpponentsWearTheirFactionsMaterialsAndFlashInOnSpawn) {
    game::Unit& guard = SpawnUnit(melee, Faction::Opponent, {0, 0, 0});
    game::UnitGraphics& graphics = *guard.Graphics();
    // An entry maps the player's material to the one that opponents wear in its place.
    const auto& [playerTunic, opponentTunic] = *graphics.matOverride.begin();
    std::vector<engine::Renderer*> renderers;
    // The flag brings in inactive children, so the hidden bodies are checked as well.
    graphics.gameObject().GetComponentsInChildren(renderers, true);
    int opponentLook = 0;
    for (engine::Renderer* r : renderers) {
        EXPECT_NE(r->sharedMaterial(), playerTunic);
        // The comparison adds 1 for a match. Other parts may wear other materials, so the test
        // asks for at least one match and no leftover player material.
        opponentLook += r->sharedMaterial() == opponentTunic;
    }
    EXPECT_GT(opponentLook, 0);
    // Every part draws the flash, the hidden bodies of other levels too.
    const auto drawnFlashes = [&] {
        // Reads the value from the property block, which overrides the shared material per
        // renderer. Units can thus flash separately while sharing one material.
        std::vector<float> out;
        for (engine::Renderer* r : renderers)
            out.push_back(r->propertyBlock().GetFloat(game::UnitGraphics::Flash()));
        return out;
    };
    // Full strength before any frame has run: the flash is applied during the spawn itself.
    EXPECT_FLOAT_EQ(graphics.FlashAlpha(), 1);
    EXPECT_EQ(drawnFlashes(), std::vector<float>(renderers.size(), 1));
    Step(0.25f);
    EXPECT_FLOAT_EQ(graphics.FlashAlpha(), 0);
    EXPECT_EQ(drawnFlashes(), std::vector<float>(renderers.size(), 0));
}

TEST_F(PresentationTest, HitsDuringAFlashDoNotRestartIt) {
    game::Unit& unit = SpawnUnit(melee, Faction::Opponent, {0, 0, 0});
    auto& flash = *unit.Graphics()->GetComponent<game::DamageFlash>();
    unit.TakeDamage(1, nullptr);
    // 0.1 s into a flash of 0.25 s, so the next hit lands while it is still running.
    Step(0.1f);
    EXPECT_TRUE(flash.IsFlashing());
    std::vector<engine::Renderer*> renderers;
    unit.Graphics()->gameObject().GetComponentsInChildren(renderers, true);
    ASSERT_FALSE(renderers.empty());
    for (engine::Renderer* r : renderers)
        EXPECT_FLOAT_EQ(r->propertyBlock().GetFloat(game::UnitGraphics::Flash()), flash.Alpha());
    EXPECT_GT(flash.Alpha(), 0);
    unit.TakeDamage(1, nullptr);
    // 0.27 s after the first hit. A flash restarted by the second hit would last until 0.35 s and
    // still show here.
    Step(0.17f);
    EXPECT_FALSE(flash.IsFlashing()) << "one flash of 0.25 s for both hits";
    EXPECT_FLOAT_EQ(flash.Alpha(), 0);
}

TEST_F(PresentationTest, HealthBarShowsChangesAndHidesTwoSecondsAfterTheLast) {
    game::Unit& unit = SpawnUnit(melee, Faction::Opponent, {0, 0, 0});
    auto& bar = *unit.GetComponentInChildren<game::HealthBar>();
    auto& group = *bar.GetComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(group.alpha, 0) << "hidden until the first change";
    // The bar's length follows maximum health, here 100, through its horizontal scale.
    EXPECT_NEAR(bar.transform().LocalScale().x, bar.Width(100), 1e-5f);

    unit.TakeDamage(70, nullptr);
    EXPECT_FLOAT_EQ(group.alpha, 1);
    // 70 damage leaves 30 of 100. After 0.17 s the fill has arrived at 0.3, while the strip behind
    // it is still above 0.35 and gets there by 0.42 s.
    Step(0.17f);
    EXPECT_NEAR(bar.fillImage->fillAmount(), 0.3f, 1e-3f);
    EXPECT_GT(bar.damageImage->fillAmount(), 0.35f) << "the strip trails behind";
    Step(0.25f);
    EXPECT_NEAR(bar.damageImage->fillAmount(), 0.3f, 1e-3f);

    Step(0.6f);  // one second after the first hit
    unit.TakeDamage(1, nullptr);
    // Almost 3 s after the first hit but 1.95 s after the second. A timer that was not restarted
    // would have hidden the bar by now.
    Step(1.95f);
    EXPECT_FLOAT_EQ(group.alpha, 1) << "visible until two seconds after the second hit";
    // 2.2 s after the second hit the fade has begun but not ended; at 2.5 s it is over.
    Step(0.25f);
    EXPECT_LT(group.alpha, 1);
    EXPECT_GT(group.alpha, 0);
    Step(0.3f);
    EXPECT_FLOAT_EQ(group.alpha, 0);

    // Death switches the object off at once instead of waiting for the fade.
    unit.TakeDamage(1000, nullptr);
    EXPECT_FALSE(bar.gameObject().ActiveSelf()) << "gone from the death on";
}

TEST_F(PresentationTest, GroupTemplateKeepsOnlyTheArrangementOfItsLevel) {
    const engine::ObjectTemplate& group = *game::TemplateRegistry::Find("MeleeGroup");
    engine::GameObject* root = engine::Instantiate(group);
    auto& number = *root->GetComponent<game::UnitNumber>();
    for (engine::GameObject* arrangement : number.arrangements)
        EXPECT_EQ(arrangement, nullptr) << "nothing is built before a level is asked for";
    // Asking for an arrangement builds it, so two levels exist side by side until ChangeNumber
    // picks one.
    engine::GameObject* other = number.Arrangement(0);
    engine::GameObject* kept = number.Arrangement(1);
    ASSERT_NE(other, nullptr);
    number.ChangeNumber(1);
    // The slot is cleared at once, but the destroyed object stays a child until the frame ends,
    // hence the step before the children are counted.
    EXPECT_EQ(number.arrangements[0], nullptr);
    StepFrames();
    std::vector<game::Unit*> units;
    root->GetComponentsInChildren(units);
    // The level 1 arrangement holds two units; more would mean that units of level 0 were still
    // there.
    EXPECT_EQ(units.size(), 2u);
    ASSERT_EQ(root->transform().ChildCount(), 1u);
    EXPECT_EQ(&root->transform().GetChild(0)->gameObject(), kept);
}

TEST_F(PresentationTest, OnlyOpponentsDropLootWithinTheirRange) {
    // The manager must exist before the drops, since it is what adds them to the money.
    engine::GameObject::Create("Match")->AddComponent<game::MatchManager>();
    game::UnitSO rich = melee;
    // A probability of 1 takes chance out of whether loot drops. The amount stays random from 3 up
    // to but not including 6, so 3, 4 or 5.
    rich.moneyDropProbability = 1;
    rich.moneyDrop = {3, 6};
    game::Unit& player = SpawnUnit(rich, Faction::Player, {0, 0, 0});
    std::vector<game::Unit*> guards;
    for (int i = 0; i < 12; ++i)
        guards.push_back(&SpawnUnit(rich, Faction::Opponent, {2.0f * i, 0, 10}));
    StepFrames();  // droppers decide on their first frame
    EXPECT_EQ(player.GetComponent<game::LootDropper>(), nullptr);

    std::vector<int> amounts;
    auto loot = game::LootDropper::OnLootDropped.Subscribe(
        [&](int amount, game::Damageable*) { amounts.push_back(amount); });
    // The player's unit dies with the subscription in place, so a drop from it would make the list
    // longer than the guards' count.
    player.TakeDamage(1000, nullptr);
    for (game::Unit* guard : guards) guard->TakeDamage(1000, nullptr);
    ASSERT_EQ(amounts.size(), guards.size());
    int total = 0;
    for (int amount : amounts) {
        EXPECT_GE(amount, 3);
        EXPECT_LT(amount, 6);
        total += amount;
    }
    // The manager's money starts at zero, so it must equal the sum of the reported drops.
    EXPECT_EQ(game::MatchManager::Instance->CurrentMoney(), total);
}

TEST_F(PresentationTest, MeleeAreaUnitBurstsInFrontAtChestHeight) {
    game::UnitSO brute = melee;
    brute.stats.isAreaAtk = true;
    brute.stats.areaAtkRange = 2;
    brute.aoePool = *game::Registry<const game::PoolData*>::Find("BurstPool");
    game::Building& wall = SpawnWall(brute, {0, 0, 1.7f}, {2, 3, 2});
    game::Unit& unit = SpawnUnit(brute, Faction::Player, {0, 0, 0}, 2, 1);
    const glm::vec3 feet = unit.transform().Position();
    // Facing along +z makes "in front" a plain z offset in the checks below.
    unit.transform().LookAt(feet + glm::vec3(0, 0, 5));
    unit.target = &wall;
    // The attack event is raised directly, so the burst does not depend on the timing of an
    // attack.
    unit.Fsm()->OnAttackEvent();
    std::vector<game::AreaOfEffect*> areas;
    // A pooled burst need not be a child of its shooter, so every root of the scene is searched
    // and the burst is picked out by its shooter.
    for (engine::Transform* root : engine::SceneManager::ActiveScene().Roots())
        root->gameObject().GetComponentsInChildren(areas);
    const game::AreaOfEffect* burst = nullptr;
    for (const game::AreaOfEffect* a : areas)
        if (a->Shooter() == &unit) burst = a;
    ASSERT_NE(burst, nullptr);
    const glm::vec3 at = burst->transform().Position() - feet;
    EXPECT_NEAR(at.z, 1.6f, 1e-4f);
    EXPECT_NEAR(at.y, 1.4f, 1e-4f);
}

}  // namespace

namespace {

TEST_F(PresentationTest, PosesAreSetAtOnceOrTweenedOverTheirDuration) {
    engine::GameObject* go = engine::GameObject::Create("Body");
    auto& poses = go->AddComponent<game::RegisterPoses>();
    poses.poses = {{"Idle", {0, 0, 0}, glm::quat(1, 0, 0, 0), glm::vec3(1)},
                   {"Move",
                    {0, 0.5f, 0.2f},
                    glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0)),
                    glm::vec3(1.2f)}};
    // Without a duration the pose is in place when the call returns, and no frame is stepped
    // before the checks.
    poses.SetPose("Move");
    EXPECT_NEAR(go->transform().LocalPosition().y, 0.5f, 1e-5f);
    EXPECT_NEAR(go->transform().LocalScale().x, 1.2f, 1e-5f);
    // With a duration of 1 s the height lies strictly between 0.5 and 0 after half of it. The
    // second step brings the total to 1.05 s, just past the end.
    poses.SetPose("Idle", 1);
    Step(0.5f);
    EXPECT_GT(go->transform().LocalPosition().y, 0.01f);
    EXPECT_LT(go->transform().LocalPosition().y, 0.49f);
    Step(0.55f);
    EXPECT_NEAR(go->transform().LocalPosition().y, 0, 1e-4f);
    EXPECT_NEAR(go->transform().LocalScale().x, 1, 1e-4f);
    EXPECT_NEAR(glm::angle(go->transform().LocalRotation()), 0, 1e-3f);
}

TEST_F(PresentationTest, PlayerUnitLeavingTheGridTurnsBackToItsGroupsForward) {
    game::Unit& unit = SpawnUnit(melee, Faction::Player, {0, 0, 0});
    // Passing through the dragged and waiting states leaves the unit facing away from the group's
    // forward, which gives Activate a turn to make.
    unit.StateMachine().SetState<game::DraggedState>();
    unit.StateMachine().SetState<game::WaitState>();
    unit.Activate();
    Step(0.4f);
    // The dot product is -1 when facing backwards and 1 when facing forwards. Staying clear of
    // both ends after 0.4 s shows a gradual turn, which is complete by 0.85 s.
    const float halfway = glm::dot(unit.transform().Forward(), glm::vec3(0, 0, 1));
    EXPECT_GT(halfway, -0.99f);
    EXPECT_LT(halfway, 0.99f);
    Step(0.45f);
    EXPECT_NEAR(glm::dot(unit.transform().Forward(), glm::vec3(0, 0, 1)), 1, 1e-3f);
}

}  // namespace
