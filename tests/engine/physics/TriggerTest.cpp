#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ITriggerReceiver.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

std::vector<std::string> log;

// Writes "<own object>:<enter|stay|exit>:<other object>".
class Recorder : public Component, public ITriggerReceiver {
public:
    void OnTriggerEnter(Collider& other) override { Write("enter", other); }
    void OnTriggerStay(Collider& other) override { Write("stay", other); }
    void OnTriggerExit(Collider& other) override { Write("exit", other); }
    std::function<void(const std::string&, Collider&)> onEvent;

private:
    void Write(const char* what, Collider& other) {
        log.push_back(gameObject().Name() + ":" + what + ":" + other.gameObject().Name());
        if (onEvent) onEvent(what, other);
    }
};

class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::Reset();
        log.clear();
    }
    void TearDown() override { FrameLoop::Reset(); }

    static GameObject& Ball(const char* name, glm::vec3 at, bool trigger, bool recorder = true) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        go->AddComponent<SphereCollider>(0.5f).SetIsTrigger(trigger);
        if (recorder) go->AddComponent<Recorder>();
        return *go;
    }
    static std::vector<std::string> Frame() {
        log.clear();
        FrameLoop::StepFixed();
        return log;
    }
    using Lines = std::vector<std::string>;
};

TEST_F(TriggerTest, EnterStayExitOnBothObjects) {
    GameObject& a = Ball("a", {0, 0, 0}, true);
    GameObject& b = Ball("b", {0.8f, 0, 0}, false);
    EXPECT_EQ(Frame(), (Lines{"a:enter:b", "b:enter:a"}));
    EXPECT_EQ(Frame(), (Lines{"a:stay:b", "b:stay:a"}));
    b.transform().SetPosition({5, 0, 0});
    EXPECT_EQ(Frame(), (Lines{"a:exit:b", "b:exit:a"}));
    EXPECT_EQ(Frame(), Lines{});
    b.transform().SetPosition({0, 0, 0.9f});
    EXPECT_EQ(Frame(), (Lines{"a:enter:b", "b:enter:a"}));
    (void)a;
}

TEST_F(TriggerTest, OnlyPairsWithATriggerAndNotWithinOneObject) {
    Ball("solid1", {0, 0, 0}, false);
    Ball("solid2", {0.5f, 0, 0}, false);
    GameObject& both = Ball("both", {20, 0, 0}, true);
    both.AddComponent<BoxCollider>(glm::vec3(1));  // same object: no contact with itself
    EXPECT_EQ(Frame(), Lines{});
    Ball("t1", {40, 0, 0}, true);
    Ball("t2", {40.5f, 0, 0}, true);  // two triggers do touch
    EXPECT_EQ(Frame(), (Lines{"t1:enter:t2", "t2:enter:t1"}));
}

TEST_F(TriggerTest, LayersSetApartMakeNoContactsButQueriesStillFindThem) {
    GameObject& a = Ball("a", {0, 0, 0}, true);
    GameObject& b = Ball("b", {0.5f, 0, 0}, true);
    GameObject& c = Ball("c", {-0.8f, 0, 0}, false);  // touches a only
    a.SetLayer(8);
    b.SetLayer(8);
    c.SetLayer(9);
    Physics::SetLayerContacts(8, 8, false);
    EXPECT_FALSE(Physics::LayerContacts(8, 8));
    EXPECT_TRUE(Physics::LayerContacts(8, 9));
    EXPECT_EQ(Frame(), (Lines{"a:enter:c", "c:enter:a"})) << "a and b share a layer set apart";
    std::array<Collider*, 4> buffer{};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0.25f, 0, 0}, 0.1f, buffer), 2);
    // Apart from c's layer too: that contact ends at the next step.
    Physics::SetLayerContacts(9, 8, false);
    EXPECT_EQ(Frame(), (Lines{"a:exit:c", "c:exit:a"}));
    // A standing collider moved onto a layer that makes contacts begins them.
    b.SetLayer(10);
    EXPECT_EQ(Frame(), (Lines{"a:enter:b", "b:enter:a"}));
    // And layers made to touch again begin theirs, without anything moving.
    Physics::SetLayerContacts(8, 9, true);
    EXPECT_EQ(Frame(), (Lines{"a:stay:b", "b:stay:a", "a:enter:c", "c:enter:a"}));
    Physics::SetLayerContacts(8, 8, true);
    EXPECT_TRUE(Physics::LayerContacts(8, 8));
    Physics::SetLayerContacts(8, 40, false);  // not a layer a setting can name: nothing changes
    EXPECT_TRUE(Physics::LayerContacts(8, 40));
}

TEST_F(TriggerTest, EndingAContactMidwaySendsExitAtOnce) {
    struct Case {
        const char* what;
        void (*end)(GameObject& other);
        void (*restore)(GameObject& other);  // null: cannot come back
        Lines exitLines;                     // at the moment of ending
    };
    const Case cases[] = {
        {"disable collider",
         [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(false); },
         [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(true); },
         {"t:exit:o", "o:exit:t"}},  // o stays active, so it hears its own exit
        {"deactivate object",
         [](GameObject& o) { o.SetActive(false); },
         [](GameObject& o) { o.SetActive(true); },
         {"t:exit:o"}},
        {"destroy object", [](GameObject& o) { Destroy(&o); }, nullptr, {}},
    };
    for (const Case& c : cases) {
        FrameLoop::Reset();
        Ball("t", {0, 0, 0}, true);
        GameObject& other = Ball("o", {0.5f, 0, 0}, false);
        FrameLoop::StepFixed(2);
        log.clear();
        c.end(other);
        EXPECT_EQ(log, c.exitLines) << c.what;
        if (!c.restore) {
            // Destroy takes effect at the end of the frame: the exit comes then, once. An object
            // being destroyed hears nothing more.
            EXPECT_EQ(Frame(), (Lines{"t:stay:o", "t:exit:o"})) << c.what;
            EXPECT_EQ(Frame(), Lines{}) << c.what;
            continue;
        }
        EXPECT_EQ(Frame(), Lines{}) << c.what;
        c.restore(other);
        EXPECT_EQ(Frame(), (Lines{"t:enter:o", "o:enter:t"})) << c.what;
        // Ended and back before the next step (a pooled volume given back and handed out
        // again in one frame): a new contact, entered once.
        c.end(other);
        c.restore(other);
        EXPECT_EQ(Frame(), (Lines{"t:enter:o", "o:enter:t"})) << c.what;
        EXPECT_EQ(Frame(), (Lines{"t:stay:o", "o:stay:t"})) << c.what;
        EXPECT_EQ(PhysicsWorld::Get().ContactCount(), 1) << c.what;
    }
}

TEST_F(TriggerTest, ContactsComeInCreationOrder) {
    Ball("c", {0.2f, 0, 0}, true);
    Ball("a", {0, 0, 0}, true);
    Ball("b", {0, 0, 0.2f}, false);
    // Pairs by (lower id, higher id): (c,a), (c,b), (a,b); lower id's object first.
    EXPECT_EQ(Frame(), (Lines{"c:enter:a", "a:enter:c", "c:enter:b", "b:enter:c", "a:enter:b",
                              "b:enter:a"}));
}

TEST_F(TriggerTest, HandlersMayDeactivateAndDestroyDuringContacts) {
    // A projectile that returns itself to its pool (deactivates) on its first hit, while a
    // second target it also touches is still to be told.
    GameObject& shot = Ball("shot", {0, 0, 0}, true);
    Ball("x", {0.5f, 0, 0}, true);
    Ball("y", {-0.5f, 0, 0}, true);
    shot.GetComponent<Recorder>()->onEvent = [&shot](const std::string& what, Collider&) {
        if (what == "enter") shot.SetActive(false);
    };
    // x never hears an enter from the shot: the contact ended before its turn.
    EXPECT_EQ(Frame(), (Lines{"shot:enter:x", "x:exit:shot", "x:enter:y", "y:enter:x"}));
    EXPECT_EQ(Frame(), (Lines{"x:stay:y", "y:stay:x"}));

    // A target that destroys the other side on enter.
    GameObject& killer = Ball("killer", {30, 0, 0}, true);
    Ball("victim", {30.5f, 0, 0}, false);
    killer.GetComponent<Recorder>()->onEvent = [](const std::string& what, Collider& other) {
        if (what == "enter") Destroy(&other.gameObject());
    };
    EXPECT_EQ(Frame(),
              (Lines{"x:stay:y", "y:stay:x", "killer:enter:victim", "killer:exit:victim"}));
    EXPECT_EQ(Frame(), (Lines{"x:stay:y", "y:stay:x"}));
}

TEST_F(TriggerTest, AGrowingSphereEntersOnce) {
    GameObject& area = Ball("area", {0, 0, 0}, true);
    Ball("near", {1.5f, 0, 0}, false);
    Ball("far", {3, 0, 0}, false);
    auto& sphere = *area.GetComponent<SphereCollider>();
    sphere.SetRadius(0);
    Lines all;
    for (int i = 1; i <= 10; ++i) {
        sphere.SetRadius(0.3f * i);
        for (auto& line : Frame())
            if (line.find("enter") != std::string::npos) all.push_back(line);
    }
    EXPECT_EQ(all,
              (Lines{"area:enter:near", "near:enter:area", "area:enter:far", "far:enter:area"}));
}

}  // namespace

namespace {

// Contacts between shapes other than spheres: cases whose bounds overlap but whose shapes do not
// catch a test that stops at the bounds.
TEST(TriggerShapes, BoxesAndCapsulesTouchOnlyWhereTheirShapesMeet) {
    enum Kind { Box, CapsuleY, CapsuleX };
    struct Case {
        const char* what;
        Kind a, b;
        glm::vec3 offset;  // of b from a (a at the origin)
        float yawB;        // degrees about y
        bool touch;
    };
    const Case cases[] = {
        {"boxes side by side", Box, Box, {1.9f, 0, 0}, 0, true},
        {"boxes apart", Box, Box, {2.1f, 0, 0}, 0, false},
        // A 45-degree box's corner reaches 1.414 from its centre: at 2.3 it reaches 0.886 from
        // the other's centre, inside that box's face at 1.
        {"turned box corner in", Box, Box, {2.3f, 0, 0}, 45, true},
        {"turned box corner out", Box, Box, {2.5f, 0, 0}, 45, false},
        // Diagonal: bounds overlap, the separating axis is the turned box's face normal.
        {"turned box beside a corner", Box, Box, {1.75f, 0, 1.75f}, 45, false},
        {"upright capsules close", CapsuleY, CapsuleY, {0.9f, 0, 0}, 0, true},
        {"upright capsules apart", CapsuleY, CapsuleY, {1.1f, 0, 0}, 0, false},
        {"crossed capsules", CapsuleY, CapsuleX, {0, 0, 0.95f}, 0, true},
        {"crossed capsules apart", CapsuleY, CapsuleX, {0, 0, 1.05f}, 0, false},
        {"capsule end at a box face", Box, CapsuleX, {2.45f, 0, 0}, 0, true},
        {"capsule end short of a box face", Box, CapsuleX, {2.55f, 0, 0}, 0, false},
        // Lying capsule beside a box corner: bounds overlap, the rounded side misses the corner.
        {"capsule past a box corner", Box, CapsuleX, {2.4f, 0, 1.4f}, 0, false},
        {"capsule on a box corner", Box, CapsuleX, {2.3f, 0, 1.3f}, 0, true},
    };
    for (const Case& c : cases) {
        FrameLoop::Reset();
        log.clear();
        auto make = [](const char* name, Kind kind, glm::vec3 at, float yaw) -> GameObject& {
            GameObject* go = GameObject::Create(name);
            go->transform().SetPosition(at);
            go->transform().SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
            if (kind == Box) {
                go->AddComponent<BoxCollider>(glm::vec3(2)).SetIsTrigger(true);
            } else {
                auto& capsule = go->AddComponent<CapsuleCollider>(0.5f, 3.0f);  // segment 2 long
                capsule.SetDirection(kind == CapsuleX ? 0 : 1);
                capsule.SetIsTrigger(true);
            }
            go->AddComponent<Recorder>();
            return *go;
        };
        make("a", c.a, {0, 0, 0}, 0);
        make("b", c.b, c.offset, c.yawB);
        FrameLoop::StepFixed();
        EXPECT_EQ(!log.empty(), c.touch) << c.what;
    }
}

}  // namespace

namespace {

class Second : public Component, public ITriggerReceiver {
public:
    void OnTriggerStay(Collider& other) override {
        log.push_back(gameObject().Name() + ":second-stay:" + other.gameObject().Name());
    }
};

// Receivers added, destroyed or swapped on an object in contact are heard from (or not) at once.
TEST_F(TriggerTest, ReceiversFollowTheObjectsComponents) {
    GameObject& a = Ball("a", {0, 0, 0}, true, false);
    Ball("b", {0.5f, 0, 0}, false, false);
    FrameLoop::StepFixed();
    EXPECT_EQ(Frame(), Lines{});
    Recorder& first = a.AddComponent<Recorder>();
    // A look-up through the collider in between sees the same change and must not hide it.
    EXPECT_EQ(a.GetComponent<Collider>()->Attached<Recorder>(), &first);
    EXPECT_EQ(Frame(), Lines{"a:stay:b"});
    Destroy(&first);           // gone at the end of this frame, silent from now on
    a.AddComponent<Second>();  // and replaced at once: same component count next frame
    EXPECT_EQ(Frame(), Lines{"a:second-stay:b"});
    EXPECT_EQ(Frame(), Lines{"a:second-stay:b"});
    a.AddComponent<Recorder>();  // every receiver hears, in component order
    EXPECT_EQ(Frame(), (Lines{"a:second-stay:b", "a:stay:b"}));
}

}  // namespace

namespace {

class Marker : public Component {};

// What the physics keeps of a collider's object (its layer, its trigger flag, the components
// found through it) follows changes made without moving anything.
TEST_F(TriggerTest, KeptStateFollowsLayerTriggerAndComponentChanges) {
    GameObject& a = Ball("a", {0, 0, 0}, false);
    GameObject& b = Ball("b", {0.5f, 0, 0}, false);
    std::array<Collider*, 4> buffer{};
    const LayerMask only7 = LayerMask::Of({7});
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 0.1f, buffer, only7), 0);
    a.SetLayer(7);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 0.1f, buffer, only7), 1);

    EXPECT_EQ(Frame(), Lines{}) << "two solids";
    a.GetComponent<Collider>()->SetIsTrigger(true);
    EXPECT_EQ(Frame(), (Lines{"a:enter:b", "b:enter:a"}));
    a.GetComponent<Collider>()->SetIsTrigger(false);
    EXPECT_EQ(Frame(), (Lines{"a:exit:b", "b:exit:a"}));

    Collider& collider = *a.GetComponent<Collider>();
    EXPECT_EQ(collider.Attached<Marker>(), nullptr);
    b.AddComponent<Marker>();  // another object's: the answer stands
    EXPECT_EQ(collider.Attached<Marker>(), nullptr);
    Marker& marker = a.AddComponent<Marker>();
    EXPECT_EQ(collider.Attached<Marker>(), &marker);
    EXPECT_EQ(collider.Attached<Recorder>(), a.GetComponent<Recorder>());
    Destroy(&marker);
    FrameLoop::StepFixed();  // gone at the end of the frame
    EXPECT_EQ(collider.Attached<Marker>(), nullptr);
}

}  // namespace
