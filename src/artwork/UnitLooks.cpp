#include "artwork/UnitLooks.h"

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "artwork/MeshPart.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "units/UnitGraphics.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Material;
using engine::Mesh;

// The shared look of every fighter: the tunic carries the faction's colour, everything else is
// common to both sides.
struct Palette {
    std::shared_ptr<Material> playerTunic = Material::Lit({0.22f, 0.45f, 0.95f, 1}, "TunicPlayer");
    std::shared_ptr<Material> opponentTunic =
        Material::Lit({0.85f, 0.2f, 0.18f, 1}, "TunicOpponent");
    std::shared_ptr<Material> skin = Material::Lit({0.95f, 0.78f, 0.62f, 1}, "Skin");
    std::shared_ptr<Material> steel = Material::Lit({0.72f, 0.74f, 0.78f, 1}, "Steel");
    std::shared_ptr<Material> wood = Material::Lit({0.55f, 0.36f, 0.2f, 1}, "Wood");
    std::shared_ptr<Material> gold = Material::Lit({0.95f, 0.78f, 0.2f, 1}, "Gold");
    // Projectiles: a pale shaft and white feathers against the road, a black bomb.
    std::shared_ptr<Material> shaft = Material::Lit({0.93f, 0.8f, 0.55f, 1}, "Shaft");
    std::shared_ptr<Material> fletching = Material::Lit({1, 1, 1, 1}, "Fletching");
    std::shared_ptr<Material> iron = Material::Lit({0.12f, 0.12f, 0.15f, 1}, "Iron");
    std::shared_ptr<Material> burst = [] {
        auto m = Material::Lit({1, 0.6f, 0.15f, 0.45f}, "Burst");
        m->transparent = true;
        return m;
    }();
};

const Palette& Colors() {
    static const Palette palette;
    return palette;
}

struct Shapes {
    std::shared_ptr<Mesh> capsule = Mesh::Capsule(0.5f, 2);
    std::shared_ptr<Mesh> cylinder = Mesh::Cylinder(0.5f, 1);
    std::shared_ptr<Mesh> cone = Mesh::Cone(0.5f, 1);
    std::shared_ptr<Mesh> sphere = Mesh::Sphere(0.5f, 12, 8);
    std::shared_ptr<Mesh> box = Mesh::Box();
};

const Shapes& Meshes() {
    static const Shapes shapes;
    return shapes;
}

// A streak behind a projectile in flight, read at a glance on a small screen: nested lines from
// the projectile backwards, each longer, narrower and laid over the others, so the trail is
// brightest at the projectile and fades out towards its end. Hidden with the graphic on impact.
void Streak(engine::Transform& parent, engine::Color color, float width, float length) {
    constexpr int kLayers = 3;
    for (int i = 1; i <= kLayers; ++i) {
        GameObject* go = GameObject::Create("Streak", &parent);
        auto& line = go->AddComponent<engine::LineRenderer>();
        line.useWorldSpace = false;
        line.width = width * (1.15f - 0.15f * i);
        line.color = color;
        line.SetPositions({glm::vec3(0), {0, 0, -length * i / kLayers}});
    }
}

}  // namespace

// Default (idle and walk blended by speed), Attack (a lunge whose hit moment raises the attack
// event, then back to Default) and Dead (falls backwards and stays down). All clips move the
// "Graphics" child of the animated object, so level scaling and turning stay untouched.
std::shared_ptr<const engine::AnimatorController> FighterController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        using engine::AnimationClip;
        auto track = [](std::vector<engine::VectorKey> position,
                        std::vector<engine::RotationKey> rotation) {
            engine::TransformTrack t;
            t.path = "Graphics";
            t.interpolation = engine::Interpolation::Smooth;
            t.position = std::move(position);
            t.rotation = std::move(rotation);
            return t;
        };
        auto pitch = [](float degrees) {
            return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
        };

        auto idle = std::make_shared<AnimationClip>();
        idle->name = "Idle";
        idle->length = 1.2f;
        idle->loop = true;
        idle->tracks = {track({{0, {0, 0, 0}}, {0.6f, {0, 0.04f, 0}}, {1.2f, {0, 0, 0}}}, {})};

        auto walk = std::make_shared<AnimationClip>();
        walk->name = "Walk";
        walk->length = 0.5f;
        walk->loop = true;
        walk->tracks = {track({{0, {0, 0, 0}}, {0.25f, {0, 0.14f, 0}}, {0.5f, {0, 0, 0}}},
                              {{0, pitch(6)}, {0.25f, pitch(10)}, {0.5f, pitch(6)}})};

        auto attack = std::make_shared<AnimationClip>();
        attack->name = "Attack";
        attack->length = 0.45f;
        attack->tracks = {track({{0, {0, 0, 0}}, {0.2f, {0, 0, 0.25f}}, {0.45f, {0, 0, 0}}},
                                {{0, pitch(0)}, {0.2f, pitch(28)}, {0.45f, pitch(0)}})};
        attack->events = {{0.45f, "OnAttackEvent"}};

        auto dead = std::make_shared<AnimationClip>();
        dead->name = "Dead";
        dead->length = 0.5f;
        dead->tracks = {
            track({{0, {0, 0, 0}}, {0.5f, {0, 0.2f, -0.6f}}}, {{0, pitch(0)}, {0.5f, pitch(-85)}})};

        auto c = std::make_shared<engine::AnimatorController>();
        engine::AnimatorState locomotion;
        locomotion.name = "Default";
        locomotion.blendParameter = "speed";
        locomotion.blend = {{0, idle}, {1, walk}};
        engine::AnimatorState swing;
        swing.name = "Attack";
        swing.clip = attack;
        swing.exitTo = "Default";
        swing.exitFade = 0.1f;
        engine::AnimatorState fall;
        fall.name = "Dead";
        fall.clip = dead;
        c->states = {locomotion, swing, fall};
        c->parameters = {{"speed", 0}};
        return std::shared_ptr<const engine::AnimatorController>(c);
    }();
    return controller;
}

// Three bodies (one per merge level: plain, broader, caped) and two accessories (a helmet from
// level 1, a shield or a gold band from level 2).
void BuildBody(GameObject& graphicsObject, UnitGraphics& graphics, const UnitLook& look) {
    const Palette& c = Colors();
    const Shapes& m = Meshes();
    engine::Transform& g = graphicsObject.transform();
    const float r = look.bodyRadius;
    const float h = look.bodyHeight;
    const glm::vec3 tunic{r * 2, h * 0.5f, r * 2};
    for (int level = 0; level < 3; ++level) {
        GameObject* body = GameObject::Create("Body" + std::to_string(level), &g);
        const float broad = 1 + 0.12f * level;
        MeshPart("Tunic", body->transform(), m.capsule, c.playerTunic, {0, h * 0.5f, 0},
                 tunic * glm::vec3(broad, 1, broad));
        MeshPart("Head", body->transform(), m.sphere, c.skin, {0, h + 0.1f, 0}, glm::vec3(0.42f));
        if (level == 2)
            MeshPart("Cape", body->transform(), m.box, c.playerTunic, {0, h * 0.55f, -r - 0.05f},
                     {r * 2, h * 0.8f, 0.06f});
        graphics.graphicsOverride.push_back(body);
    }
    GameObject* helmet =
        MeshPart("Helmet", g, m.cone, c.steel, {0, h + 0.38f, 0}, {0.46f, 0.3f, 0.46f});
    helmet->SetActive(false);
    GameObject* second =
        look.weapon == UnitLook::Weapon::Sword || look.weapon == UnitLook::Weapon::Hammer
            ? MeshPart("Shield", g, m.cylinder, c.steel, {-r - 0.1f, h * 0.55f, 0.15f},
                       {0.55f, 0.06f, 0.55f}, {0, 0, 90})
            : MeshPart("Band", g, m.cylinder, c.gold, {0, h * 0.75f, 0},
                       {r * 2.2f, 0.08f, r * 2.2f});
    second->SetActive(false);
    graphics.accessories = {helmet, second};

    switch (look.weapon) {
        case UnitLook::Weapon::Sword:
            MeshPart("Sword", g, m.box, c.steel, {r + 0.12f, h * 0.6f, 0.35f},
                     {0.08f, 0.08f, 0.9f});
            break;
        case UnitLook::Weapon::Hammer:
            MeshPart("Handle", g, m.cylinder, c.wood, {r + 0.12f, h * 0.6f, 0.3f},
                     {0.08f, 0.9f, 0.08f}, {70, 0, 0});
            MeshPart("Head", g, m.box, c.steel, {r + 0.12f, h * 0.75f, 0.7f}, {0.35f, 0.3f, 0.3f});
            break;
        case UnitLook::Weapon::Bow:
            MeshPart("Bow", g, m.cylinder, c.wood, {r + 0.1f, h * 0.6f, 0.2f},
                     {0.06f, 1.1f, 0.06f});
            break;
        case UnitLook::Weapon::Staff:
            MeshPart("Staff", g, m.cylinder, c.wood, {r + 0.12f, h * 0.6f, 0.1f},
                     {0.07f, 1.6f, 0.07f});
            MeshPart("Orb", g, m.sphere, c.gold, {r + 0.12f, h * 0.6f + 0.85f, 0.1f},
                     glm::vec3(0.3f));
            break;
    }
    graphics.matFaction = Faction::Player;
    graphics.matOverride[c.playerTunic] = c.opponentTunic;
}

engine::ParticleSystem& Explosion(engine::Transform& parent, engine::Color color) {
    GameObject* go = GameObject::Create("Explosion", &parent);
    auto& particles = go->AddComponent<engine::ParticleSystem>();
    particles.playOnAwake = false;
    particles.bursts = {{0, 16}};
    particles.startLifetime = 0.4f;
    particles.startSize = 0.25f;
    particles.startColor = color;
    particles.endColor = {color.r, color.g, color.b, 0};
    return particles;
}

// The flying part of a projectile; the projectile looks along +z (its shooter aims it so).
void BuildArrow(engine::Transform& graphic) {
    const Palette& c = Colors();
    const Shapes& m = Meshes();
    MeshPart("Shaft", graphic, m.box, c.shaft, glm::vec3(0), {0.1f, 0.1f, 1.1f});
    MeshPart("Head", graphic, m.cone, c.steel, {0, 0, 0.6f}, {0.24f, 0.3f, 0.24f}, {90, 0, 0});
    MeshPart("Fletching", graphic, m.box, c.fletching, {0, 0, -0.45f}, {0.3f, 0.04f, 0.3f},
             {0, 0, 45});
    Streak(graphic, {1, 1, 0.85f, 0.4f}, 0.16f, 2.4f);
}

void BuildBomb(engine::Transform& graphic) {
    const Palette& c = Colors();
    const Shapes& m = Meshes();
    MeshPart("Bomb", graphic, m.sphere, c.iron, glm::vec3(0), glm::vec3(0.6f));
    MeshPart("Spark", graphic, m.sphere, c.gold, {0, 0.34f, -0.1f}, glm::vec3(0.2f));
    Streak(graphic, {1, 0.65f, 0.2f, 0.4f}, 0.4f, 2.2f);
}

engine::Transform& BuildBurstSphere(engine::Transform& parent) {
    return MeshPart("Graphics", parent, Meshes().sphere, Colors().burst, glm::vec3(0), glm::vec3(1))
        ->transform();
}

}  // namespace game
