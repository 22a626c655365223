/*
 * Checks sphere overlap queries against sphere, box and capsule colliders, and plane raycasts, by
 * comparing them with distances worked out by hand or with a test of each collider in turn. A
 * fixture creates sphere colliders and counts what a query returns. Queries run straight after
 * objects are placed or changed, with no physics step between, while trigger contacts need the
 * frame loop to be stepped first. The expected results also cover buffer limits, ordering, layer
 * masks, disabled colliders and non-finite input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/EngineTest.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ITriggerReceiver.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Plane.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// Counts the trigger contacts its object enters.
class Contacts : public Component, public ITriggerReceiver {
public:
    void OnTriggerEnter(Collider&) override { ++entered; }
    int entered = 0;
};

class OverlapTest : public engine::EngineTest {
protected:
    static SphereCollider& Sphere(glm::vec3 at, float radius, int layer = Layers::kDefault) {
        GameObject* go = GameObject::Create("sphere");
        go->transform().SetPosition(at);
        go->SetLayer(layer);
        return go->AddComponent<SphereCollider>(radius);
    }
    // The buffer has 64 slots, so the result tops out at 64; the tests that call this place far
    // fewer colliders.
    static int Count(glm::vec3 centre, float radius, LayerMask mask = LayerMask::Everything()) {
        std::array<Collider*, 64> buffer{};
        return Physics::OverlapSphereNonAlloc(centre, radius, buffer, mask);
    }
};

TEST_F(OverlapTest, ShapesAreTestedExactly) {
    // A query sphere of radius 1 at the origin against one collider placed per row.
    struct Case {
        const char* what;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
        int shape;  // 0 sphere r=0.5, 1 box size (2,2,2), 2 capsule r=0.5 h=3 along y
        bool hit;
    };
    const glm::quat none{1, 0, 0, 0};
    const glm::quat yaw45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    // A row hits when the gap to the collider's centre or surface is covered by the query radius,
    // with exact touching counted: 1.5 = 1 + 0.5. The scaled sphere has radius 0.5 * 4 = 2 and is
    // reached up to 3. The box corner is sqrt(2) * 0.8 = 1.13 away at 1.8, but 0.99 at 1.7. The
    // turned box's edge extends 1.414, so its limit is 2.414. The capsule's height of 3 includes
    // its caps, so it ends 1.5 from its centre and its limit above is 2.5.
    const Case cases[] = {
        {"sphere touching", {1.5f, 0, 0}, none, {1, 1, 1}, 0, true},
        {"sphere just apart", {1.51f, 0, 0}, none, {1, 1, 1}, 0, false},
        {"sphere scaled by its largest axis", {2.9f, 0, 0}, none, {1, 4, 1}, 0, true},
        {"box face in reach", {1.99f, 0, 0}, none, {1, 1, 1}, 1, true},
        {"box face out of reach", {2.01f, 0, 0}, none, {1, 1, 1}, 1, false},
        // The box's corner region: its bounds reach but its corner is sqrt(2)*(d-1) away.
        {"box corner beyond bounds test", {1.8f, 0, 1.8f}, none, {1, 1, 1}, 1, false},
        {"box corner within reach", {1.7f, 0, 1.7f}, none, {1, 1, 1}, 1, true},
        {"turned box edge points at us", {2.3f, 0, 0}, yaw45, {1, 1, 1}, 1, true},
        {"turned box edge too far", {2.45f, 0, 0}, yaw45, {1, 1, 1}, 1, false},
        {"capsule side", {1.45f, 0, 0}, none, {1, 1, 1}, 2, true},
        {"capsule above: cap reaches", {0, 2.45f, 0}, none, {1, 1, 1}, 2, true},
        {"capsule above: cap apart", {0, 2.55f, 0}, none, {1, 1, 1}, 2, false},
        {"capsule lying along x",
         {0, 0, 1.6f},
         glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)),
         {1, 1, 1},
         2,
         false},
    };
    for (const Case& c : cases) {
        // Empties the scene so that the previous row's collider is not counted in this one.
        FrameLoop::Reset();
        GameObject* go = GameObject::Create(c.what);
        go->transform().SetPosition(c.position);
        go->transform().SetRotation(c.rotation);
        go->transform().SetLocalScale(c.scale);
        if (c.shape == 0) go->AddComponent<SphereCollider>(0.5f);
        if (c.shape == 1) go->AddComponent<BoxCollider>(glm::vec3(2));
        if (c.shape == 2) go->AddComponent<CapsuleCollider>(0.5f, 3.0f);
        EXPECT_EQ(Count({0, 0, 0}, 1.0f), c.hit ? 1 : 0) << c.what;
    }
}

// A long thin box turned about all three axes at once overlaps by its own orientation. Points and
// spheres are placed just inside and just outside each of its faces with a rotation matrix built
// here from sines and cosines, so the expected answers do not come from the shape code; the
// query, the collider's own check and a trigger contact must all give them.
TEST_F(OverlapTest, ATurnedLongBoxOverlapsByItsOwnOrientation) {
    const glm::vec3 size{4, 1, 1}, half = size * 0.5f;
    // The box's centre is offset from its object's origin, so the rotation has to carry the offset
    // as well as the shape.
    const glm::vec3 position{3.2f, 1.1f, -2.7f}, localCentre{0.4f, 0.1f, -0.2f};
    const float ax = glm::radians(23.0f), ay = glm::radians(37.0f), az = glm::radians(61.0f);
    // R = Rz(az) Ry(ay) Rx(ax), columns are the box's axes in the world.
    const glm::mat3 rx{1, 0, 0, 0, std::cos(ax), std::sin(ax), 0, -std::sin(ax), std::cos(ax)};
    // glm::mat3 takes its values column by column, so each group of three numbers is one rotated
    // axis, not a row as it reads on the page.
    const glm::mat3 ry{std::cos(ay), 0, -std::sin(ay), 0, 1, 0, std::sin(ay), 0, std::cos(ay)};
    const glm::mat3 rz{std::cos(az), std::sin(az), 0, -std::sin(az), std::cos(az), 0, 0, 0, 1};
    const glm::mat3 r = rz * ry * rx;
    // The same turn as r: the rightmost factor applies first, so x, then y, then z. Changing the
    // order in one place but not the other would make the expected points miss the box.
    const glm::quat turn = glm::angleAxis(az, glm::vec3(0, 0, 1)) *
                           glm::angleAxis(ay, glm::vec3(0, 1, 0)) *
                           glm::angleAxis(ax, glm::vec3(1, 0, 0));
    // Maps an offset from the box's centre, measured along the box's own axes, to a world
    // position.
    auto world = [&](glm::vec3 local) { return position + r * (localCentre + local); };

    GameObject* boxObject = GameObject::Create("box");
    boxObject->transform().SetPosition(position);
    boxObject->transform().SetRotation(turn);
    auto& box = boxObject->AddComponent<BoxCollider>(size);
    box.SetCenter(localCentre);

    constexpr float kGap = 0.01f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            for (float radius : {0.0f, 0.3f}) {
                for (bool inside : {true, false}) {
                    // Off the middle of the face, so that a mirrored turn lands elsewhere.
                    glm::vec3 local{0.31f * half.x, -0.27f * half.y, 0.22f * half.z};
                    // Moves the point out along one axis until the sphere's surface is kGap short
                    // of the face or past it. For axis 0, side 1 and radius 0.3, that is 2 + 0.3 -
                    // 0.01 = 2.29 inside and 2.31 outside. The other two coordinates stay within
                    // the face, so the nearest point of the box lies straight in and the distance
                    // is exact. Radius 0 tests a bare point.
                    local[axis] = side * (half[axis] + radius + (inside ? -kGap : kGap));
                    const glm::vec3 at = world(local);
                    SCOPED_TRACE(testing::Message()
                                 << "axis " << axis << " side " << side << " radius " << radius
                                 << (inside ? " inside" : " outside"));
                    EXPECT_EQ(Count(at, radius), inside ? 1 : 0) << "query";
                    EXPECT_EQ(box.OverlapsSphere(at, radius), inside) << "collider's own check";

                    // Created after the query above, which would otherwise count the probe along
                    // with the box.
                    GameObject* probe = GameObject::Create("probe");
                    probe->transform().SetPosition(at);
                    // The box is left solid, and a contact needs a trigger on at least one side,
                    // so the probe has to be one.
                    probe->AddComponent<SphereCollider>(radius).SetIsTrigger(true);
                    auto& seen = probe->AddComponent<Contacts>();
                    FrameLoop::StepFixed();
                    EXPECT_EQ(seen.entered, inside ? 1 : 0) << "trigger";
                    // Destruction takes effect at the end of a frame, so the step after it clears
                    // the probe out before the next query expects to find just the box.
                    Destroy(probe);
                    FrameLoop::StepFixed();
                }
            }
        }
    }
}

TEST_F(OverlapTest, BufferKeepsTheNearestInOrderAndWritesNothingBeyond) {
    // Ten spheres on a line at x = 1..10, made in shuffled order so ids do not follow distance.
    const int order[] = {7, 2, 9, 4, 1, 10, 3, 6, 8, 5};
    // Eleven slots let x from 1 to 10 serve directly as the index; slot 0 stays null.
    std::vector<Collider*> byX(11);
    for (int x : order) byX[x] = &Sphere({x, 0, 0}, 0.25f);
    Collider* sentinel = byX[1];
    std::array<Collider*, 6> buffer;
    // A known pointer in each slot makes a stray write past the first four visible.
    buffer.fill(sentinel);
    // All ten spheres lie within 20, so four slots force a choice: the result must be the nearest
    // four, nearest first, and the count is what was written, not what was in reach.
    const int n = Physics::OverlapSphereNonAlloc({0, 0, 0}, 20.0f, std::span(buffer).first(4));
    ASSERT_EQ(n, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(buffer[i], byX[i + 1]) << i;
    EXPECT_EQ(buffer[4], sentinel);
    EXPECT_EQ(buffer[5], sentinel);

    // Zero capacity and a null buffer both report 0, even with ten spheres in reach.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 20.0f, buffer.data(), 0), 0);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 20.0f, nullptr, 4), 0);
    EXPECT_EQ(Count({0, 0, 0}, 20.0f), 10);
}

TEST_F(OverlapTest, EqualDistancesGoToTheEarlierCollider) {
    Collider& first = Sphere({-2, 0, 0}, 0.5f);
    Collider& second = Sphere({2, 0, 0}, 0.5f);
    // With a single slot and both centres at distance 2, the tie has to be broken, and creation
    // order decides it.
    std::array<Collider*, 1> one{};
    ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 3.0f, one), 1);
    EXPECT_EQ(one[0], &first);
    (void)second;
}

TEST_F(OverlapTest, LayerMasksFilter) {
    constexpr int kAlly = 6, kFoe = 7;
    // The names must be registered before GetMask looks them up in the table below.
    Layers::Register(kAlly, "Ally");
    Layers::Register(kFoe, "Foe");
    Sphere({0, 0, 0}, 0.5f, kAlly);
    Sphere({0.5f, 0, 0}, 0.5f, kFoe);
    Sphere({0, 0, 0.5f}, 0.5f, kFoe);
    Sphere({0, 0.5f, 0}, 0.5f, Layers::kDefault);
    struct Case {
        LayerMask mask;
        int expected;
    };
    // The four spheres are within the query's reach, so the differing counts come from the masks
    // alone: one Ally, two Foe and one on the default layer.
    const Case cases[] = {
        {LayerMask::GetMask({"Ally"}), 1},
        {LayerMask::GetMask({"Foe"}), 2},
        {LayerMask::GetMask({"Ally", "Foe"}), 3},
        {LayerMask::Of({Layers::kUI}), 0},
        {LayerMask::Nothing(), 0},
        {LayerMask::Everything(), 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Count({0, 0, 0}, 1.0f, c.mask), c.expected) << c.mask.bits;
}

TEST_F(OverlapTest, QueriesSeeChangesAtOnce) {
    SphereCollider& s = Sphere({10, 0, 0}, 0.5f);
    EXPECT_EQ(Count({0, 0, 0}, 1.0f), 0);
    s.transform().SetPosition({1, 0, 0});  // same frame, no physics step between
    EXPECT_EQ(Count({0, 0, 0}, 1.0f), 1);
    s.transform().SetPosition({3, 0, 0});
    EXPECT_EQ(Count({0, 0, 0}, 1.0f), 0);
    // The centre is 3 away and 2 + 1 = 3, so the spheres just touch, which counts as a hit.
    s.SetRadius(2.0f);  // a growing area
    EXPECT_EQ(Count({0, 0, 0}, 1.0f), 1);

    // Moving a parent moves the child's collider.
    GameObject* parent = GameObject::Create("parent");
    s.transform().SetParent(&parent->transform());
    // The parent was at the origin when it took the child at x = 3, so moving it to 50 puts the
    // collider at 53.
    parent->transform().SetPosition({50, 0, 0});
    EXPECT_EQ(Count({0, 0, 0}, 1.0f), 0);
    EXPECT_EQ(Count({53, 0, 0}, 0.1f), 1);

    s.SetEnabled(false);
    EXPECT_EQ(Count({53, 0, 0}, 0.1f), 0);
    s.SetEnabled(true);
    // The collider itself is enabled again by now, but an inactive parent still takes it out of
    // the queries and the collider count.
    parent->SetActive(false);
    EXPECT_EQ(Count({53, 0, 0}, 0.1f), 0);
    EXPECT_EQ(Physics::ColliderCount(), 0);
}

TEST_F(OverlapTest, BadQueriesFindNothing) {
    SphereCollider& good = Sphere({0, 0, 0}, 0.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Count({0, 0, 0}, -1.0f), 0);
    EXPECT_EQ(Count({0, 0, 0}, nan), 0);
    EXPECT_EQ(Count({std::numeric_limits<float>::infinity(), 0, 0}, 1.0f), 0);
    EXPECT_TRUE(Physics::OverlapSphereFinds(good, {0, 0, 0}, 1.0f, 1));
    EXPECT_FALSE(Physics::OverlapSphereFinds(good, {0, 0, 0}, -1.0f, 1));
    EXPECT_FALSE(Physics::OverlapSphereFinds(good, {0, 0, 0}, nan, 1));
    EXPECT_FALSE(Physics::OverlapSphereFinds(good, {0, 0, 0}, 1.0f, 0));
    // Colliders at a broken position are found by nothing and touch nothing.
    SphereCollider& lost = Sphere({nan, 0, 0}, 0.5f);
    lost.SetIsTrigger(true);
    GameObject* box = GameObject::Create("box");
    box->transform().SetPosition({0, nan, 0});
    box->AddComponent<BoxCollider>(glm::vec3(1)).SetIsTrigger(true);
    // Just the good sphere is counted; a NaN coordinate keeps the other two out whatever the
    // radius.
    EXPECT_EQ(Count({0, 0, 0}, 1.0f), 1);
    EXPECT_EQ(Count({0, 0, 0}, 1e6f), 1);  // the look-at-everything path too
    EXPECT_FALSE(Physics::OverlapSphereFinds(lost, {0, 0, 0}, 1e6f, 4));
    // Nor is a switched-off one.
    good.SetEnabled(false);
    EXPECT_FALSE(Physics::OverlapSphereFinds(good, {0, 0, 0}, 1.0f, 1));
    // Puts the NaN triggers through contact detection. Nothing is asserted afterwards, so the
    // steps merely have to complete.
    FrameLoop::StepFixed(2);
}

// The spatial hash must find exactly what looking at every collider finds, whatever the cell
// size, for small and huge colliders alike.
TEST_F(OverlapTest, SpatialHashAgreesWithLookingAtEverything) {
    // A fixed seed repeats the same layout and queries on each run, so a failure can be
    // reproduced.
    Random::InitState(7);
    std::vector<Collider*> all;
    for (int i = 0; i < 300; ++i) {
        GameObject* go = GameObject::Create("c");
        go->transform().SetPosition({Random::Range(-30.0f, 30.0f), Random::Range(-1.0f, 1.0f),
                                     Random::Range(-30.0f, 30.0f)});
        go->transform().SetRotation(glm::angleAxis(Random::Range(0.0f, 6.2f), glm::vec3(0, 1, 0)));
        const int kind = i % 3;
        if (kind == 0) all.push_back(&go->AddComponent<SphereCollider>(Random::Range(0.1f, 2.0f)));
        // Boxes 1 and 151 are 40 units long and span many cells, 80 along their length when the
        // cell size is 0.5.
        if (kind == 1)
            all.push_back(&go->AddComponent<BoxCollider>(
                i % 50 == 1 ? glm::vec3(40, 2, 3) : glm::vec3(Random::Range(0.2f, 3.0f))));
        if (kind == 2) all.push_back(&go->AddComponent<CapsuleCollider>(0.3f, 2.0f));
    }
    for (float cell : {0.5f, 2.0f, 9.0f}) {
        // The colliders already exist when the cell size changes, so the queries that follow must
        // find them under the new size.
        Physics::SetCellSize(cell);
        for (int q = 0; q < 200; ++q) {
            const glm::vec3 c{Random::Range(-35.0f, 35.0f), 0, Random::Range(-35.0f, 35.0f)};
            const float r = Random::Range(0.0f, 6.0f);
            // As many slots as colliders, so no result is cut off and a difference between the
            // sets cannot come from a full buffer.
            std::array<Collider*, 300> buffer{};
            const int n = Physics::OverlapSphereNonAlloc(c, r, buffer);
            // Sets drop the order, which this test does not compare.
            std::set<Collider*> got(buffer.begin(), buffer.begin() + n), expected;
            for (Collider* col : all)
                if (col->OverlapsSphere(c, r)) expected.insert(col);
            ASSERT_EQ(got, expected) << "cell " << cell << " query " << q;
        }
    }
}

TEST_F(OverlapTest, PlaneRaycast) {
    const Plane ground({0, 1, 0}, glm::vec3(0));
    struct Case {
        Ray ray;
        bool hit;
        float enter;
    };
    // The second ray's direction has length 5 and the expected result is 5, not 1, so enter is a
    // distance in world units rather than a multiple of the given vector.
    const Case cases[] = {
        {Ray({0, 10, 0}, {0, -1, 0}), true, 10},
        {Ray({3, 4, 0}, {-3, -4, 0}), true, 5},
        {Ray({0, 10, 0}, {0, 1, 0}), false, -10},  // plane behind the origin
        {Ray({0, 10, 0}, {1, 0, 0}), false, 0},    // parallel
    };
    for (const Case& c : cases) {
        // Starting from 123 shows that a miss writes enter too: -10 for a plane behind the origin,
        // 0 for a parallel ray.
        float enter = 123;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-5f);
        if (c.hit) {
            EXPECT_NEAR(c.ray.GetPoint(enter).y, 0.0f, 1e-5f);
        }
    }
    // A plane through y = 2 is met after 10 - 2 = 8, so its offset from the origin has to be taken
    // into account.
    const Plane raised({0, 1, 0}, glm::vec3(0, 2, 0));
    float enter = 0;
    EXPECT_TRUE(raised.Raycast(Ray({0, 10, 0}, {0, -1, 0}), enter));
    EXPECT_NEAR(enter, 8, 1e-5f);
}

}  // namespace
