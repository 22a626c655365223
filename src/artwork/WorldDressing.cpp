/*
 * Lays the ground, road, edge stones, fences and scattered plants of a battlefield in the look of
 * the saved world, and builds the camera rig that views it. BuildBattlefield only makes an object
 * and hands it the extent; the work happens in Awake, which picks a theme, makes one set of shared
 * meshes and materials and passes it to the placing helpers. RoadEdges and Scatter draw from one
 * generator in turn, so the order of those calls and the number of draws in each are part of the
 * layout. Start uses the world index that Awake stored to give the main camera its sky colour.
 */
#include "artwork/WorldDressing.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "presentation/CameraController.h"
#include "progress/SaveLoadManager.h"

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
    // A xorshift state of zero stays zero for good, so a zero seed is replaced by 1; from a
    // nonzero state the steps never reach zero.
    explicit PropRandom(std::uint32_t seed) : state_(seed ? seed : 1) {}
    // Returns a value from 0 to 1 with both ends possible. Only the low 24 bits are used, because
    // a float holds every integer of that size exactly.
    float Value() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
    }
    // Since Value can return exactly 1, max itself can come out.
    float Range(float min, float max) { return min + (max - min) * Value(); }

private:
    std::uint32_t state_;
};

// The scale applies first, then the turn about the vertical axis, then the move, so the position
// is not affected by the other two.
glm::mat4 Place(vec3 position, vec3 scale = vec3(1), float yawDegrees = 0) {
    glm::mat4 m = glm::translate(glm::mat4(1), position);
    m = glm::rotate(m, glm::radians(yawDegrees), vec3(0, 1, 0));
    return glm::scale(m, scale);
}

// One kind of prop: a mesh and its material. All props of a kind share both, so the renderer
// draws them in one instanced batch.
struct PropKind {
    // The mesh's name also becomes the name of each object Spawn makes from it.
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<engine::Material> material;
};

// Position, scale and yaw (in degrees) are local to parent; the mesh and material are passed on as
// shared pointers, so no prop gets its own copy.
void Spawn(const PropKind& kind, engine::Transform* parent, vec3 position, vec3 scale, float yaw) {
    GameObject* go = GameObject::Create(kind.mesh->name, parent);
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalScale(scale);
    go->transform().SetLocalRotation(glm::angleAxis(glm::radians(yaw), vec3(0, 1, 0)));
    go->AddComponent<engine::MeshRenderer>(kind.mesh, kind.material);
}

// A round tree is two kinds, trunk and crown, because a kind has a single material; Scatter has to
// place both with the same scale and yaw.
struct Props {
    PropKind trunk, crown, pine, rock, bush, stone, post, rail, flower;
};

// The colours and the mix of props that make each world its own place.
struct Theme {
    // The rows in ThemeOf fill these by position, and all ten have the same type, so swapping two
    // still compiles and merely paints the wrong things.
    std::uint32_t grass, stripe, road, roadWorn, leaves, needles, bush, rock, flowers, sky;
    // Shares of the scattered props: round trees, pines, rocks, bushes (flowers the rest).
    float trees, pines, rocks, bushes;
    engine::Lighting light;
};

// Any integer picks a theme, by wrapping around the table: with three themes, world 4 gives 4 % 3
// = 1, and world -1 gives (-1 + 3) % 3 = 2. The second modulo is needed because % keeps the sign
// of a negative index. The table is static, so the returned reference stays valid.
const Theme& ThemeOf(int world) {
    static const Theme themes[] = {
        // Green Vale: a mown meadow, leafy trees, flowers, an afternoon sun.
        {0x79B85A, 0x70AD52, 0xD9BE8C, 0xCDAE78, 0x4E9A3A, 0x2F7D4A, 0x5DAA44, 0x8B8F96, 0xF2D14B,
         0x9CCBEB, 0.32f, 0.23f, 0.15f, 0.18f, engine::Lighting{}},
        // Stone Pass: cold upland grass, a grey road, pines and boulders, a pale sky.
        {0x8FA77A, 0x86A072, 0x9A968F, 0x8E8A83, 0x557A45, 0x2D5E45, 0x6B8B5A, 0x7D828C, 0xE8E3F0,
         0xB9CBDD, 0.08f, 0.42f, 0.34f, 0.12f,
         engine::Lighting{{0.3f, -1.0f, 0.6f},
                          {0.60f, 0.62f, 0.66f, 1},
                          {0.55f, 0.60f, 0.70f, 1},
                          {0.34f, 0.34f, 0.36f, 1},
                          {0.32f, 0.35f, 0.42f, 1},
                          3}},
        // Ember Keep: scorched red earth, a dark road, dry bushes and rocks, a low warm sun.
        {0xA8794E, 0x9C6F47, 0x6E5A4C, 0x5F4C40, 0x8A6A2E, 0x4F5E2E, 0x9A6B33, 0x5E5358, 0xF08A3C,
         0xE9B48A, 0.12f, 0.12f, 0.40f, 0.24f,
         engine::Lighting{{0.55f, -0.8f, 0.45f},
                          {0.78f, 0.56f, 0.40f, 1},
                          {0.52f, 0.46f, 0.48f, 1},
                          {0.38f, 0.26f, 0.20f, 1},
                          {0.45f, 0.30f, 0.22f, 1},
                          3}},
    };
    const int count = static_cast<int>(std::size(themes));
    return themes[((world % count) + count) % count];
}

Props MakeProps(const Theme& theme) {
    auto lit = [](std::uint32_t hex, const char* name) {
        return engine::Material::Lit(ColorFromHex(hex), name);
    };
    Props p;
    p.trunk = {Mesh::Cylinder(0.22f, 1.6f, 8), lit(0x7A5230, "Bark")};
    // Merge takes a name for its result, while the plain shapes are named afterwards; Spawn reads
    // these names.
    p.trunk.mesh->name = "TreeTrunk";
    // A round crown of three overlapping spheres.
    {
        auto ball = Mesh::Sphere(1, 12, 8);
        p.crown = {Mesh::Merge({{ball.get(), Place({0, 2.2f, 0}, vec3(1.25f))},
                                {ball.get(), Place({0.55f, 1.8f, 0.3f}, vec3(0.85f))},
                                {ball.get(), Place({-0.5f, 1.9f, -0.35f}, vec3(0.9f))}},
                               "TreeCrown"),
                   lit(theme.leaves, "Leaves")};
    }
    {
        auto cone = Mesh::Cone(1, 1.6f, 10);
        // The cones narrow towards the top, and their spacing of 0.9 and 0.8 is less than their
        // height, so the tiers overlap without a gap.
        p.pine = {Mesh::Merge({{cone.get(), Place({0, 1.6f, 0}, vec3(1.15f, 1, 1.15f))},
                               {cone.get(), Place({0, 2.5f, 0}, vec3(0.85f, 1, 0.85f))},
                               {cone.get(), Place({0, 3.3f, 0}, vec3(0.55f, 0.9f, 0.55f))}},
                              "Pine"),
                  lit(theme.needles, "Needles")};
    }
    p.rock = {Mesh::Sphere(1, 7, 5), lit(theme.rock, "Rock")};
    p.rock.mesh->name = "Rock";
    p.bush = {Mesh::Sphere(1, 10, 6), lit(theme.bush, "Bush")};
    p.bush.mesh->name = "Bush";
    p.stone = {Mesh::Box(vec3(0.7f, 0.25f, 0.5f)), lit(0xB8AE98, "EdgeStone")};
    p.stone.mesh->name = "EdgeStone";
    p.post = {Mesh::Cylinder(0.1f, 1.1f, 6), lit(0x8A6238, "FencePost")};
    p.post.mesh->name = "FencePost";
    // The length of 2.0 equals the step between posts in Fences; change them together or the rails
    // stop meeting the posts.
    p.rail = {Mesh::Box(vec3(0.08f, 0.1f, 2.0f)), lit(0x9C7446, "FenceRail")};
    p.rail.mesh->name = "FenceRail";
    p.flower = {Mesh::Sphere(0.14f, 6, 4), lit(theme.flowers, "Flowers")};
    p.flower.mesh->name = "Flower";
    return p;
}

// Stacks flat layers 0.005 apart, from grass at -0.02 to the worn centre at -0.005. The small
// steps keep the overlapping planes from flickering through each other, and the whole stack stays
// just under height 0. Grass and stripes run 40 units past each end of the road.
void Ground(engine::Transform* root, const BattlefieldExtent& e, const Theme& theme) {
    const float length = e.zMax - e.zMin;
    const float centerZ = (e.zMin + e.zMax) * 0.5f;
    GameObject* grass = GameObject::Create("Grass", root);
    grass->transform().SetLocalPosition({0, -0.02f, centerZ});
    grass->AddComponent<engine::MeshRenderer>(
        Mesh::Plane({160, length + 80}, 16),
        engine::Material::Lit(ColorFromHex(theme.grass), "Grass"));
    // Two tones of grass in long strips read as a mown field and show the camera's motion.
    auto stripe = engine::Material::Lit(ColorFromHex(theme.stripe), "GrassStripe");
    auto stripeMesh = Mesh::Plane({6, length + 80}, 1);
    for (int i = 0; i < 10; ++i) {
        // Strips are 6 wide and 12 apart, so mown and plain bands have equal width: the first
        // covers 1 to 7 units beyond the road's edge, the next 13 to 19.
        const float x = e.roadHalfWidth + 4 + i * 12.0f;
        for (float side : {-1.0f, 1.0f}) {
            GameObject* s = GameObject::Create("GrassStripe", root);
            s->transform().SetLocalPosition({side * x, -0.015f, centerZ});
            s->AddComponent<engine::MeshRenderer>(stripeMesh, stripe);
        }
    }
    GameObject* road = GameObject::Create("Road", root);
    road->transform().SetLocalPosition({0, -0.01f, centerZ});
    road->AddComponent<engine::MeshRenderer>(
        Mesh::Plane({e.roadHalfWidth * 2, length}, 8),
        engine::Material::Lit(ColorFromHex(theme.road), "Road"));
    GameObject* path = GameObject::Create("RoadCenter", root);
    path->transform().SetLocalPosition({0, -0.005f, centerZ});
    path->AddComponent<engine::MeshRenderer>(
        Mesh::Plane({e.roadHalfWidth * 0.9f, length}, 4),
        engine::Material::Lit(ColorFromHex(theme.roadWorn), "RoadWorn"));
}

void RoadEdges(engine::Transform* root, const Props& p, const BattlefieldExtent& e,
               PropRandom& rng) {
    for (float z = e.zMin; z < e.zMax; z += 1.6f) {
        for (float side : {-1.0f, 1.0f}) {
            // About a quarter of the stones are left out. A skipped stone uses one draw and a
            // placed one uses more, so changing this share also shifts everything drawn later,
            // Scatter included.
            if (rng.Value() < 0.25f) continue;
            Spawn(p.stone, root,
                  {side * (e.roadHalfWidth + 0.2f), 0.08f, z + rng.Range(-0.3f, 0.3f)},
                  vec3(rng.Range(0.7f, 1.2f), 1, rng.Range(0.8f, 1.2f)), rng.Range(-15, 15));
        }
    }
}

// Takes no random numbers, so it can change without moving the stones or the scattered props.
void Fences(engine::Transform* root, const Props& p, const BattlefieldExtent& e) {
    const float x = e.roadHalfWidth + 2.6f;
    // Each section is a post at z and two rails centred at z + 1, which reach from this post to
    // the next section's. Section 6, starting at zMin + 12, is the first one left out, then
    // section 13.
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

void Scatter(engine::Transform* root, const Props& p, const BattlefieldExtent& e,
             const Theme& theme, PropRandom& rng) {
    // Starts 1.9 units outside the fence line, which stands at roadHalfWidth + 2.6.
    const float nearX = e.roadHalfWidth + 4.5f;
    for (float z = e.zMin; z < e.zMax; z += 2.4f) {
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * rng.Range(nearX, nearX + 26);
            // The shift is at most half the 2.4 step, so neighbouring slots meet but do not swap
            // order along the road.
            const float zz = z + rng.Range(-1.2f, 1.2f);
            const float yaw = rng.Range(0, 360);
            const float roll = rng.Value();
            // Running totals that split the 0 to 1 range of roll. With shares 0.08, 0.42, 0.34 and
            // 0.12, trees end at 0.08, pines at 0.50, rocks at 0.84 and bushes at 0.96; a roll of
            // 0.6 gives a rock, and the last 0.04 goes to flowers.
            const float pines = theme.trees + theme.pines, rocks = pines + theme.rocks;
            if (roll < theme.trees) {
                const float s = rng.Range(0.8f, 1.3f);
                // The trunk is raised by half its scaled height of 1.6 * s. The crown stays at 0
                // because its height is built into the mesh and grows with the same s, which keeps
                // the two joined.
                Spawn(p.trunk, root, {x, 0.8f * s, zz}, vec3(s), yaw);
                Spawn(p.crown, root, {x, 0, zz}, vec3(s), yaw);
            } else if (roll < pines) {
                Spawn(p.pine, root, {x, 0, zz}, vec3(rng.Range(0.9f, 1.4f)), yaw);
            } else if (roll < rocks) {
                Spawn(p.rock, root, {x, 0.1f, zz},
                      vec3(rng.Range(0.5f, 1.1f), rng.Range(0.35f, 0.7f), rng.Range(0.5f, 1.0f)),
                      yaw);
            } else if (roll < rocks + theme.bushes) {
                const float s = rng.Range(0.5f, 0.9f);
                // The flattened ball is partly sunk: with s = 0.8 its centre is at 0.2 and its
                // half height is 0.6, so 0.4 lies below ground and the top is at 0.8.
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

// Needs extent set beforehand, as every helper measures from it.
void BattlefieldDressing::Awake() {
    // The save manager woke before this (it is made first), so the world to dress is known.
    const SaveLoadManager* saves = SaveLoadManager::Instance;
    // Without a save manager the first theme is used. The index is kept for Start.
    world_ = saves ? saves->playerSave.worldIndex : 0;
    const Theme& theme = ThemeOf(world_);
    // Replaces the whole shared lighting state, so no value from a previously dressed world
    // lingers.
    engine::Lighting::Current() = theme.light;
    engine::Transform* t = &transform();
    const Props props = MakeProps(theme);
    // The fixed seed repeats the same draws on every load, so a world looks the same each time it
    // is entered.
    PropRandom rng(0xBA77EF1Du);
    Ground(t, extent, theme);
    RoadEdges(t, props, extent, rng);
    Fences(t, props, extent);
    Scatter(t, props, extent, theme, rng);
}

// Relies on world_ from Awake. With no main camera nothing is changed.
void BattlefieldDressing::Start() {
    if (engine::Camera* camera = engine::Camera::Main())
        camera->backgroundColor = ColorFromHex(ThemeOf(world_).sky);
}

// Awake reads extent, so this assignment has to happen before the object wakes.
void BuildBattlefield(const BattlefieldExtent& extent) {
    GameObject::Create("Battlefield")->AddComponent<BattlefieldDressing>().extent = extent;
}

// The framing view: the grid in the lower half above the card bar, the building whole above it.
constexpr float kPitchDegrees = 52;
// Negative because the camera sits behind its pivot on the local z axis. Tilted by 52 degrees, 40
// units back become about 31.5 up (40 * sin 52) and 24.6 back (40 * cos 52).
constexpr float kZoom = -40;

CameraController& BuildCameraRig() {
    GameObject* rig = GameObject::Create("CameraRig");
    GameObject* cameraObject = GameObject::Create("Main Camera", &rig->transform());
    cameraObject->SetTag("MainCamera");
    // Looking down the road from behind and above the army.
    cameraObject->transform().SetLocalPosition({0, 0, kZoom});
    engine::Transform* pivot = &rig->transform();
    // Only the pivot is tilted; the camera child keeps a plain z offset, so changing that one
    // number moves it along the line of sight.
    pivot->SetLocalRotation(glm::angleAxis(glm::radians(kPitchDegrees), vec3(1, 0, 0)));
    engine::Camera& camera = cameraObject->AddComponent<engine::Camera>();
    camera.fieldOfView = 40;
    // A starting colour from the first theme; BattlefieldDressing::Start puts the saved world's
    // sky over it.
    camera.backgroundColor = ColorFromHex(ThemeOf(0).sky);

    CameraController& controller = rig->AddComponent<CameraController>();
    controller.cameraChild = &cameraObject->transform();
    // Has to match the local z given to the camera object above, so both use kZoom.
    controller.zoom = kZoom;
    controller.zOffsetFromTarget = 9;
    controller.transitionTime = 2;
    // Adding to a negative zoom brings the camera closer: -36 instead of -40.
    controller.fightZoom = kZoom + 4;
    controller.fightZOffsetFromTarget = 6;
    controller.fightTransitionTime = 3;
    return controller;
}

}  // namespace game
