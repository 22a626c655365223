/*
 * Checks how local and world placement, parent links and sibling order work together in the
 * transform tree. Expected positions are worked out by hand from small offsets and right-angle
 * turns, and compared within a small distance because rotations bring rounding errors. World
 * values are cached, so several checks read a value, change an ancestor or a parent, and read it
 * again.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include "engine/EngineTest.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

class TransformTest : public engine::EngineTest {
protected:
    static Transform& Make(const char* name, Transform* parent = nullptr) {
        return GameObject::Create(name, parent)->transform();
    }
};

// Compares by distance, so eps limits the error of the whole vector rather than of each
// coordinate.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-5f) {
    EXPECT_LT(glm::distance(a, b), eps)
        << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z;
}

TEST_F(TransformTest, WorldValuesComposeDownTheHierarchy) {
    Transform& root = Make("root");
    root.SetLocalPosition({10, 0, 0});
    root.SetLocalEulerAngles({0, 90, 0});
    root.SetLocalScale({2, 2, 2});
    Transform& child = Make("child", &root);
    child.SetLocalPosition({0, 0, 1});
    // Yaw 90 turns +z onto +x; the parent's scale doubles the offset.
    ExpectNear(child.Position(), {12, 0, 0});
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(child.Right(), {0, 0, -1});
    ExpectNear(child.LossyScale(), {2, 2, 2});

    // The way back: the offset from the root is (0, 4, -2), undoing the yaw gives (2, 4, 0), and
    // dividing by the scale of 2 gives (1, 2, 0).
    child.SetPosition({10, 4, -2});
    ExpectNear(child.LocalPosition(), {1, 2, 0});
    ExpectNear(root.InverseTransformPoint(root.TransformPoint({3, -1, 7})), {3, -1, 7});

    // Moving an ancestor moves every descendant (cached world values are refreshed).
    Transform& grandchild = Make("grandchild", &child);
    // This read also fills the cached world position, which the move of the root must then make
    // stale two levels down.
    const glm::vec3 before = grandchild.Position();
    root.SetLocalPosition({0, 0, 0});
    ExpectNear(grandchild.Position(), before - glm::vec3(10, 0, 0));
}

TEST_F(TransformTest, ReparentingKeepsWorldOrLocalPlacement) {
    Transform& parent = Make("parent");
    parent.SetPosition({5, 0, 0});
    parent.SetLocalEulerAngles({0, 180, 0});
    parent.SetLocalScale({2, 1, 1});
    for (const bool worldStays : {true, false}) {
        SCOPED_TRACE(worldStays);
        // A new transform for each pass, so the placement left by the first pass cannot leak into
        // the second.
        Transform& t = Make("t");
        t.SetPosition({1, 2, 3});
        t.SetLocalEulerAngles({0, 30, 0});
        const glm::vec3 forward = t.Forward();
        t.SetParent(&parent, worldStays);
        EXPECT_EQ(t.Parent(), &parent);
        if (worldStays) {
            ExpectNear(t.Position(), {1, 2, 3});
            ExpectNear(t.Forward(), forward);
        } else {
            ExpectNear(t.LocalPosition(), {1, 2, 3});
            // With the local values kept, (1, 2, 3) is scaled to (2, 2, 3), turned by 180 degrees
            // to (-2, 2, -3) and moved to (3, 2, -3).
            ExpectNear(t.Position(), parent.TransformPoint({1, 2, 3}));
        }
        // Detaching keeps the world placement in both passes, so the expected position is whatever
        // the first SetParent led to.
        t.SetParent(nullptr, true);
        EXPECT_EQ(t.Parent(), nullptr);
        ExpectNear(t.Position(),
                   worldStays ? glm::vec3(1, 2, 3) : parent.TransformPoint({1, 2, 3}));
    }
}

TEST_F(TransformTest, SiblingOrderAndFind) {
    Transform& parent = Make("parent");
    Transform& a = Make("a", &parent);
    Transform& b = Make("b", &parent);
    Transform& c = Make("c", &parent);
    Make("deep", &b);
    EXPECT_EQ(c.SiblingIndex(), 2);
    // The order goes from a, b, c to c, a, b; moving a to the end then gives c, b, a, and moving b
    // past the end gives c, a, b.
    c.SetAsFirstSibling();
    EXPECT_EQ(parent.GetChild(0), &c);
    EXPECT_EQ(a.SiblingIndex(), 1);
    a.SetAsLastSibling();
    EXPECT_EQ(parent.GetChild(2), &a);
    b.SetSiblingIndex(99);  // past the end: last
    EXPECT_EQ(b.SiblingIndex(), 2);
    // A slash steps down one level; a name that is not found gives null.
    EXPECT_EQ(parent.Find("b/deep")->gameObject().Name(), "deep");
    EXPECT_EQ(parent.Find("missing"), nullptr);
    EXPECT_TRUE(parent.Find("b/deep")->IsChildOf(parent));
    EXPECT_FALSE(parent.IsChildOf(a));
}

TEST_F(TransformTest, LookAtTurnsForwardOntoTheTarget) {
    Transform& t = Make("t");
    t.SetPosition({1, 0, 1});
    // The target lies straight behind, a half turn, where up must still stay up.
    t.LookAt({1, 0, -4});
    ExpectNear(t.Forward(), {0, 0, -1});
    ExpectNear(t.Up(), {0, 1, 0});
    // The direction is (3, 4, 0) with length 5, so this turn has a pitch as well as a yaw.
    t.LookAt({4, 4, 1});
    ExpectNear(t.Forward(), glm::normalize(glm::vec3(3, 4, 0)));
    const glm::quat before = t.Rotation();
    t.LookAt(t.Position());  // no direction: unchanged
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(glm::abs(glm::dot(before, t.Rotation())), 1, 1e-6f);
}

// The hierarchy is a tree: parenting a transform under its own child is a bug, and stops.
TEST_F(TransformTest, ParentingUnderItsOwnChildStops) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    EXPECT_DEATH(parent->transform().SetParent(&child->transform()), "parented under itself");
}

}  // namespace
