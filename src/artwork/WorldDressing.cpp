#include "artwork/WorldDressing.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "presentation/CameraController.h"

namespace game {

namespace {

using engine::Color;
using engine::ColorFromHex;
using engine::GameObject;
using engine::Mesh;
using glm::vec3;

// A small fixed-seed generator (xorshift), separate from the game's random source.
class PropRandom {
public:
    explicit PropRandom(std::uint32_t seed) : state_(seed ? seed : 1) {}
    float Value() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
    }
    float Range(float min, float max) { return min + (max - min) * Value(); }

private:
    std::uint32_t state_;
};

glm::mat4 Place(vec3 position, vec3 scale = vec3(1), float yawDegrees = 0) {
    glm::mat4 m = glm::translate(glm::mat4(1), position);
    m = glm::rotate(m, glm::radians(yawDegrees), vec3(0, 1, 0));
    return glm::scale(m, scale);
}

// One kind of prop: a mesh and its material. All props of a kind share both, so the renderer
// draws them in one instanced batch.
struct PropKind {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<engine::Material> material;
};

void Spawn(const PropKind& kind, engine::Transform* parent, vec3 position, vec3 scale, float yaw) {
    GameObject* go = GameObject::Create(kind.mesh->name, parent);
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalScale(scale);
    go->transform().SetLocalRotation(glm::angleAxis(glm::radians(yaw), vec3(0, 1, 0)));
    go->AddComponent<engine::MeshRenderer>(kind.mesh, kind.material);
}

struct Props {
    PropKind trunk, crown, pine, rock, bush, stone, post, rail, flower;
};

Props MakeProps() {
    auto lit = [](std::uint32_t hex, const char* name) {
        return engine::Material::Lit(ColorFromHex(hex), name);
    };
    Props p;
    p.trunk = {Mesh::Cylinder(0.22f, 1.6f, 8), lit(0x7A5230, "Bark")};
    p.trunk.mesh->name = "TreeTrunk";
    // A round crown of three overlapping spheres.
    {
        auto ball = Mesh::Sphere(1, 12, 8);
        p.crown = {Mesh::Merge({{ball.get(), Place({0, 2.2f, 0}, vec3(1.25f))},
                                {ball.get(), Place({0.55f, 1.8f, 0.3f}, vec3(0.85f))},
                                {ball.get(), Place({-0.5f, 1.9f, -0.35f}, vec3(0.9f))}},
                               "TreeCrown"),
                   lit(0x4E9A3A, "Leaves")};
    }
    {
        auto cone = Mesh::Cone(1, 1.6f, 10);
        p.pine = {Mesh::Merge({{cone.get(), Place({0, 1.6f, 0}, vec3(1.15f, 1, 1.15f))},
                               {cone.get(), Place({0, 2.5f, 0}, vec3(0.85f, 1, 0.85f))},
                               {cone.get(), Place({0, 3.3f, 0}, vec3(0.55f, 0.9f, 0.55f))}},
                              "Pine"),
                  lit(0x2F7D4A, "Needles")};
    }
    p.rock = {Mesh::Sphere(1, 7, 5), lit(0x8B8F96, "Rock")};
    p.rock.mesh->name = "Rock";
    p.bush = {Mesh::Sphere(1, 10, 6), lit(0x5DAA44, "Bush")};
    p.bush.mesh->name = "Bush";
    p.stone = {Mesh::Box(vec3(0.7f, 0.25f, 0.5f)), lit(0xB8AE98, "EdgeStone")};
    p.stone.mesh->name = "EdgeStone";
    p.post = {Mesh::Cylinder(0.1f, 1.1f, 6), lit(0x8A6238, "FencePost")};
    p.post.mesh->name = "FencePost";
    p.rail = {Mesh::Box(vec3(0.08f, 0.1f, 2.0f)), lit(0x9C7446, "FenceRail")};
    p.rail.mesh->name = "FenceRail";
    p.flower = {Mesh::Sphere(0.14f, 6, 4), lit(0xF2D14B, "Flowers")};
    p.flower.mesh->name = "Flower";
    return p;
}

void Ground(engine::Transform* root, const BattlefieldExtent& e) {
    const float length = e.zMax - e.zMin;
    const float centerZ = (e.zMin + e.zMax) * 0.5f;
    GameObject* grass = GameObject::Create("Grass", root);
    grass->transform().SetLocalPosition({0, -0.02f, centerZ});
    grass->AddComponent<engine::MeshRenderer>(
        Mesh::Plane({160, length + 80}, 16),
        engine::Material::Lit(ColorFromHex(0x79B85A), "Grass"));
    // Two tones of grass in long strips read as a mown field and show the camera's motion.
    auto stripe = engine::Material::Lit(ColorFromHex(0x70AD52), "GrassStripe");
    auto stripeMesh = Mesh::Plane({6, length + 80}, 1);
    for (int i = 0; i < 10; ++i) {
        const float x = e.roadHalfWidth + 4 + i * 12.0f;
        for (float side : {-1.0f, 1.0f}) {
            GameObject* s = GameObject::Create("GrassStripe", root);
            s->transform().SetLocalPosition({side * x, -0.015f, centerZ});
            s->AddComponent<engine::MeshRenderer>(stripeMesh, stripe);
        }
    }
    GameObject* road = GameObject::Create("Road", root);
    road->transform().SetLocalPosition({0, -0.01f, centerZ});
    road->AddComponent<engine::MeshRenderer>(Mesh::Plane({e.roadHalfWidth * 2, length}, 8),
                                             engine::Material::Lit(ColorFromHex(0xD9BE8C), "Road"));
    GameObject* path = GameObject::Create("RoadCenter", root);
    path->transform().SetLocalPosition({0, -0.005f, centerZ});
    path->AddComponent<engine::MeshRenderer>(
        Mesh::Plane({e.roadHalfWidth * 0.9f, length}, 4),
        engine::Material::Lit(ColorFromHex(0xCDAE78), "RoadWorn"));
}

void RoadEdges(engine::Transform* root, const Props& p, const BattlefieldExtent& e,
               PropRandom& rng) {
    for (float z = e.zMin; z < e.zMax; z += 1.6f) {
        for (float side : {-1.0f, 1.0f}) {
            if (rng.Value() < 0.25f) continue;
            Spawn(p.stone, root,
                  {side * (e.roadHalfWidth + 0.2f), 0.08f, z + rng.Range(-0.3f, 0.3f)},
                  vec3(rng.Range(0.7f, 1.2f), 1, rng.Range(0.8f, 1.2f)), rng.Range(-15, 15));
        }
    }
}

void Fences(engine::Transform* root, const Props& p, const BattlefieldExtent& e) {
    const float x = e.roadHalfWidth + 2.6f;
    for (float z = e.zMin; z < e.zMax; z += 2.0f) {
        // Gaps every few sections, like an old field fence.
        if (static_cast<int>((z - e.zMin) / 2.0f) % 7 == 6) continue;
        for (float side : {-1.0f, 1.0f}) {
            Spawn(p.post, root, {side * x, 0.55f, z}, vec3(1), 0);
            Spawn(p.rail, root, {side * x, 0.75f, z + 1}, vec3(1), 0);
            Spawn(p.rail, root, {side * x, 0.4f, z + 1}, vec3(1), 0);
        }
    }
}

void Scatter(engine::Transform* root, const Props& p, const BattlefieldExtent& e, PropRandom& rng) {
    const float nearX = e.roadHalfWidth + 4.5f;
    for (float z = e.zMin; z < e.zMax; z += 2.4f) {
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * rng.Range(nearX, nearX + 26);
            const float zz = z + rng.Range(-1.2f, 1.2f);
            const float yaw = rng.Range(0, 360);
            const float roll = rng.Value();
            if (roll < 0.32f) {
                const float s = rng.Range(0.8f, 1.3f);
                Spawn(p.trunk, root, {x, 0.8f * s, zz}, vec3(s), yaw);
                Spawn(p.crown, root, {x, 0, zz}, vec3(s), yaw);
            } else if (roll < 0.55f) {
                Spawn(p.pine, root, {x, 0, zz}, vec3(rng.Range(0.9f, 1.4f)), yaw);
            } else if (roll < 0.7f) {
                Spawn(p.rock, root, {x, 0.1f, zz},
                      vec3(rng.Range(0.5f, 1.1f), rng.Range(0.35f, 0.7f), rng.Range(0.5f, 1.0f)),
                      yaw);
            } else if (roll < 0.88f) {
                const float s = rng.Range(0.5f, 0.9f);
                Spawn(p.bush, root, {x, 0.25f * s, zz}, vec3(s, s * 0.75f, s), yaw);
            } else {
                for (int i = 0; i < 5; ++i)
                    Spawn(p.flower, root,
                          {x + rng.Range(-0.8f, 0.8f), 0.1f, zz + rng.Range(-0.8f, 0.8f)}, vec3(1),
                          0);
            }
        }
    }
}

}  // namespace

void BuildBattlefield(const BattlefieldExtent& extent) {
    GameObject* root = GameObject::Create("Battlefield");
    engine::Transform* t = &root->transform();
    const Props props = MakeProps();
    PropRandom rng(0xBA77EF1Du);
    Ground(t, extent);
    RoadEdges(t, props, extent, rng);
    Fences(t, props, extent);
    Scatter(t, props, extent, rng);
}

// The framing view: the grid in the lower half above the card bar, the building whole above it.
constexpr float kPitchDegrees = 52;
constexpr float kZoom = -40;

CameraController& BuildCameraRig() {
    GameObject* rig = GameObject::Create("CameraRig");
    GameObject* cameraObject = GameObject::Create("Main Camera", &rig->transform());
    cameraObject->SetTag("MainCamera");
    // Looking down the road from behind and above the army.
    cameraObject->transform().SetLocalPosition({0, 0, kZoom});
    engine::Transform* pivot = &rig->transform();
    pivot->SetLocalRotation(glm::angleAxis(glm::radians(kPitchDegrees), vec3(1, 0, 0)));
    engine::Camera& camera = cameraObject->AddComponent<engine::Camera>();
    camera.fieldOfView = 40;
    camera.backgroundColor = ColorFromHex(0x9CCBEB);

    CameraController& controller = rig->AddComponent<CameraController>();
    controller.cameraChild = &cameraObject->transform();
    controller.zoom = kZoom;
    controller.zOffsetFromTarget = 9;
    controller.transitionTime = 2;
    controller.fightZoom = kZoom + 4;
    controller.fightZOffsetFromTarget = 6;
    controller.fightTransitionTime = 3;
    return controller;
}

}  // namespace game
