// The grid and the persistent contact pairs must find exactly what looking at every collider
// finds, down to a float step: colliders and query spheres are placed with their centres and
// edges one float step either side of cell boundaries, and pairs one step either side of exact
// touching, then moved about frame after frame (small steps inside their enlarged bounds and
// jumps out of them).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ITriggerReceiver.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

using IdPair = std::pair<std::uint32_t, std::uint32_t>;
std::set<IdPair> touching;  // as the contacts report it

// Keeps `touching` from the enters and exits its object hears (each contact once, from the
// side of the lower id).
class ContactLog : public Component, public ITriggerReceiver {
public:
    void OnTriggerEnter(Collider& other) override {
        const std::uint32_t self = GetComponent<Collider>()->Id();
        if (self < other.Id()) {
            EXPECT_TRUE(touching.insert({self, other.Id()}).second) << "twice";
        }
    }
    void OnTriggerExit(Collider& other) override {
        const std::uint32_t self = GetComponent<Collider>()->Id();
        if (self < other.Id()) {
            EXPECT_EQ(touching.erase({self, other.Id()}), 1u) << "not entered";
        }
    }
};

float Nudge(float v, int steps) {
    for (; steps > 0; --steps) v = std::nextafter(v, std::numeric_limits<float>::infinity());
    for (; steps < 0; ++steps) v = std::nextafter(v, -std::numeric_limits<float>::infinity());
    return v;
}

class AgreementTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::Reset();
        touching.clear();
    }
    void TearDown() override {
        Physics::SetCellSize(1.5f);
        FrameLoop::Reset();
    }

    // A coordinate whose centre or edge (reach away) sits one step either side of, or on, a
    // multiple of the cell size counted from the origin.
    float OnBoundary(float origin, float cell, float reach) const {
        const float boundary = origin + cell * static_cast<float>(Random::Range(1, 24));
        const float edge = std::array<float, 3>{0, reach, -reach}[Random::Range(0, 3)];
        return Nudge(boundary + edge, Random::Range(-1, 2));
    }

    glm::vec3 Place(float cell, float reach) const {
        return {OnBoundary(kOrigin, cell, reach), Random::Range(-0.5f, 0.5f),
                OnBoundary(kOrigin, cell, reach)};
    }

    Collider& Make(int kind, glm::vec3 at, bool trigger) {
        GameObject* go = GameObject::Create("c");
        go->transform().SetPosition(at);
        Collider* c = nullptr;
        if (kind <= 1) {
            c = &go->AddComponent<SphereCollider>(Random::Range(0.2f, 1.2f));
        } else if (kind == 2) {
            go->transform().SetRotation(glm::angleAxis(Random::Range(0.0f, 6.2f),
                                                       glm::normalize(glm::vec3(0.3f, 1, 0.2f))));
            c = &go->AddComponent<BoxCollider>(
                glm::vec3(Random::Range(0.3f, 2.0f), 1, Random::Range(0.3f, 2.0f)));
        } else {
            c = &go->AddComponent<CapsuleCollider>(Random::Range(0.2f, 0.6f), 2.0f);
        }
        c->SetIsTrigger(trigger);
        go->SetLayer(kind >= 2 ? kLayers[Random::Range(0, 2)] : kLayers[Random::Range(1, 4)]);
        go->AddComponent<ContactLog>();
        all.push_back(c);
        return *c;
    }

    // Every pair the exact test calls touching, of which one is a trigger.
    std::set<IdPair> BruteContacts() const {
        std::set<IdPair> out;
        PhysicsWorld& world = PhysicsWorld::Get();
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                const Collider& a = *all[i];
                const Collider& b = *all[j];
                if (!a.IsTrigger() && !b.IsTrigger()) continue;
                if (ShapesOverlap(world.ShapeOf(a), world.ShapeOf(b)))
                    out.insert({std::min(a.Id(), b.Id()), std::max(a.Id(), b.Id())});
            }
        return out;
    }

    // The query against every collider's own check, in full and cut to the nearest 16, and
    // asked of single colliders.
    void CheckQuery(glm::vec3 centre, float radius, LayerMask mask) const {
        std::vector<std::pair<float, const Collider*>> expected;
        for (const Collider* c : all)
            if (mask.Contains(c->gameObject().Layer()) && c->OverlapsSphere(centre, radius))
                expected.emplace_back(DistanceToShape(PhysicsWorld::Get().ShapeOf(*c), centre), c);
        std::sort(expected.begin(), expected.end(), [](const auto& x, const auto& y) {
            return x.first != y.first ? x.first < y.first : x.second->Id() < y.second->Id();
        });
        std::array<Collider*, 512> buffer{};
        const int n = Physics::OverlapSphereNonAlloc(centre, radius, buffer, mask);
        ASSERT_EQ(static_cast<std::size_t>(n), expected.size())
            << "query at " << centre.x << "," << centre.z << " r " << radius;
        for (int i = 0; i < n; ++i) ASSERT_EQ(buffer[i], expected[i].second) << i;
        std::array<Collider*, 16> nearest{};
        const int m = Physics::OverlapSphereNonAlloc(centre, radius, nearest, mask);
        ASSERT_EQ(m, std::min(n, 16));
        for (int i = 0; i < m; ++i) ASSERT_EQ(nearest[i], expected[i].second) << i;
        // Asked of one collider, the query keeps it exactly when the list would have it: for
        // room enough for all, for 16, and for fewer than are found.
        const auto position = [&](const Collider* c) {
            for (std::size_t i = 0; i < expected.size(); ++i)
                if (expected[i].second == c) return static_cast<int>(i);
            return std::numeric_limits<int>::max();
        };
        for (const int room : {512, 16, 1 + n / 3}) {
            for (const auto& [distance, c] : expected)
                ASSERT_EQ(Physics::OverlapSphereFinds(*c, centre, radius, room, mask),
                          position(c) < room)
                    << "collider " << c->Id() << " room " << room;
            for (std::size_t i = static_cast<std::size_t>(n) % 7; i < all.size(); i += 7)
                ASSERT_EQ(Physics::OverlapSphereFinds(*all[i], centre, radius, room, mask),
                          position(all[i]) < room)
                    << "collider " << all[i]->Id() << " room " << room;
        }
    }

    static constexpr float kOrigin = -40;
    // Each layer's colliders are searched apart, with their own reach: the long boxes and
    // capsules mostly on one, spheres on others, a few on a layer no mask names.
    static constexpr std::array<int, 4> kLayers{0, 6, 7, 40};
    static constexpr std::array<std::uint32_t, 4> kMasks{0xFFFFFFFFu, 1u << 6, 1u << 7 | 1u,
                                                         1u << 7};
    std::vector<Collider*> all;
};

TEST_F(AgreementTest, GridAndContactsMatchLookingAtEverythingOneFloatStepFromEachBoundary) {
    for (float cell : {1.5f, 1.0f, 2.5f}) {
        SCOPED_TRACE(testing::Message() << "cell " << cell);
        FrameLoop::Reset();
        touching.clear();
        all.clear();
        Random::InitState(11);
        Physics::SetCellSize(cell);
        // The lowest centre fixes where the grid starts counting cells.
        Make(0, {kOrigin, 0, kOrigin}, false);
        for (int i = 0; i < 240; ++i) {
            const int kind = i % 4;
            Collider& c = Make(kind, Place(cell, 0.6f), i % 3 == 0);
            if (kind != 0) continue;
            // A partner sphere at exactly touching distance, give or take a float step.
            const auto& s = static_cast<SphereCollider&>(c);
            const glm::vec3 at = s.transform().Position();
            GameObject* go = GameObject::Create("partner");
            const float r = Random::Range(0.2f, 1.0f);
            go->transform().SetPosition(
                {Nudge(at.x + (s.Radius() + r), Random::Range(-1, 2)), at.y, at.z});
            all.push_back(&go->AddComponent<SphereCollider>(r));
            all.back()->SetIsTrigger(true);
            go->AddComponent<ContactLog>();
        }

        for (int frame = 0; frame < 25; ++frame) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            FrameLoop::StepFixed();
            ASSERT_EQ(touching, BruteContacts());
            ASSERT_EQ(PhysicsWorld::Get().ContactCount(), static_cast<int>(touching.size()));
            for (int q = 0; q < 40; ++q) {
                const float radius = std::array<float, 4>{
                    0, 0.5f, 3, Random::Range(0.0f, 6.0f)}[Random::Range(0, 4)];
                CheckQuery(Place(cell, radius), radius, {kMasks[Random::Range(0, 4)]});
            }
            // Each sphere's own sphere as a query finds what its contacts touch.
            for (const Collider* c : all) {
                if (c->Shape() != ColliderShape::Sphere) continue;
                const glm::vec3 at = c->transform().Position();
                const float r = static_cast<const SphereCollider*>(c)->Radius();
                for (const Collider* other : all) {
                    if (other == c || (!c->IsTrigger() && !other->IsTrigger())) continue;
                    const IdPair key{std::min(c->Id(), other->Id()),
                                     std::max(c->Id(), other->Id())};
                    ASSERT_EQ(other->OverlapsSphere(at, r), touching.count(key) == 1);
                }
            }
            // A few change layers, and the next queries see them there.
            for (std::size_t i = 1; i < all.size(); ++i)
                if (Random::Range(0, 20) == 0)
                    all[i]->gameObject().SetLayer(kLayers[Random::Range(0, 4)]);
            for (int q = 0; q < 20; ++q) {
                const float radius = Random::Range(0.0f, 6.0f);
                CheckQuery(Place(cell, radius), radius, {kMasks[Random::Range(1, 4)]});
            }
            // Most creep a float step or a little way; some jump out of their enlarged bounds.
            for (std::size_t i = 1; i < all.size(); ++i) {
                Transform& t = all[i]->transform();
                const glm::vec3 p = t.Position();
                const int roll = Random::Range(0, 10);
                if (roll < 2)
                    t.SetPosition(Place(cell, 0.6f));
                else if (roll < 6)
                    t.SetPosition(
                        {Nudge(p.x, Random::Range(-1, 2)), p.y, Nudge(p.z, Random::Range(-1, 2))});
                else if (roll < 8)
                    t.SetPosition(
                        p + glm::vec3(Random::Range(-0.1f, 0.1f), 0, Random::Range(-0.1f, 0.1f)));
            }
        }
    }
}

}  // namespace
