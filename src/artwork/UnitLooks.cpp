#include "artwork/UnitLooks.h"

#include <algorithm>
#include <cmath>
#include <map>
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
    std::shared_ptr<Material> trousers = Material::Lit({0.28f, 0.25f, 0.24f, 1}, "Trousers");
    std::shared_ptr<Material> leather = Material::Lit({0.36f, 0.24f, 0.14f, 1}, "Leather");
    std::shared_ptr<Material> orb = Material::Lit({0.55f, 0.85f, 1.0f, 1}, "Orb");
    std::shared_ptr<Material> glow = [] {
        auto m = Material::Lit({1, 0.9f, 0.4f, 0.45f}, "Glow");
        m->transparent = true;
        return m;
    }();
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

// A fighter stands 40-80 pixels tall on a phone and hundreds of them fight at once, so each
// round shape has the fewest sides at which the outline of the head and the torso still reads
// round at that size. One mesh per shape: every fighter's parts of a shape share one draw.
struct Shapes {
    std::shared_ptr<Mesh> capsule = Mesh::Capsule(0.5f, 2, 10, 3);
    std::shared_ptr<Mesh> cylinder = Mesh::Cylinder(0.5f, 1, 11);
    std::shared_ptr<Mesh> cone = Mesh::Cone(0.5f, 1, 10);
    std::shared_ptr<Mesh> sphere = Mesh::Sphere(0.5f, 8, 6);
    std::shared_ptr<Mesh> box = Mesh::Box();
    // The see-through spheres, a level-2 weapon's glow and a blast, share a mesh of their own so
    // they keep drawing together; a blast fills a good part of the screen.
    std::shared_ptr<Mesh> glowSphere = Mesh::Sphere(0.5f, 12, 8);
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

namespace {

using glm::vec3;

// Where a fighter's joints and parts sit, from its body radius and height (the height of the
// shoulders' top, without the head).
struct Frame {
    float r, h, s;  // radius, height, and the height as a share of the standard 1.5
    float legLen, hipY, shoulderY, armLen, headY, head;
    explicit Frame(const UnitLook& look)
        : r(look.bodyRadius), h(look.bodyHeight), s(look.bodyHeight / 1.5f) {
        legLen = 0.34f * h;
        hipY = legLen;
        shoulderY = 0.86f * h;
        armLen = 0.4f * h;
        head = 0.5f * s;
        headY = shoulderY + 0.27f * s;
    }
};

std::shared_ptr<Material> AccentMaterial(engine::Color accent) {
    static std::map<std::uint32_t, std::shared_ptr<Material>> byColor;
    if (accent.a <= 0) accent = {0.42f, 0.30f, 0.20f, 1};  // a plain leather trim
    const auto byte = [](float v) { return static_cast<std::uint32_t>(v * 255 + 0.5f) & 0xff; };
    const std::uint32_t key = byte(accent.r) << 16 | byte(accent.g) << 8 | byte(accent.b);
    std::shared_ptr<Material>& m = byColor[key];
    if (!m) m = Material::Lit({accent.r, accent.g, accent.b, 1}, "Accent");
    return m;
}

// A joint the clips turn: an empty object at `position` whose children are the limb's parts.
engine::Transform& Joint(const char* name, engine::Transform& parent, vec3 position) {
    GameObject* go = GameObject::Create(name, &parent);
    go->transform().SetLocalPosition(position);
    return go->transform();
}

engine::Transform& Leg(const char* name, engine::Transform& g, const Frame& f, float side) {
    const Palette& c = Colors();
    const Shapes& m = Meshes();
    engine::Transform& hip = Joint(name, g, {side * 0.45f * f.r, f.hipY, 0});
    const float w = 0.2f * f.s;
    MeshPart("Thigh", hip, m.cylinder, c.trousers, {0, -f.legLen * 0.5f, 0}, {w, f.legLen, w});
    MeshPart("Boot", hip, m.box, c.leather, {0, -f.legLen + 0.06f * f.s, 0.05f * f.s},
             {w * 1.15f, 0.13f * f.s, w * 1.6f});
    return hip;
}

engine::Transform& Arm(const char* name, engine::Transform& g, const Frame& f, float side,
                       float shoulderWidth) {
    const Palette& c = Colors();
    const Shapes& m = Meshes();
    engine::Transform& shoulder =
        Joint(name, g, {side * (shoulderWidth + 0.06f * f.s), f.shoulderY - 0.07f * f.s, 0});
    MeshPart("Sleeve", shoulder, m.capsule, c.playerTunic, {0, -f.armLen * 0.45f, 0},
             {0.19f * f.s, f.armLen * 0.5f, 0.19f * f.s});
    MeshPart("Hand", shoulder, m.sphere, c.skin, {0, -f.armLen, 0}, vec3(0.17f * f.s));
    return shoulder;
}

// The weapon in the right hand, pointing forward from a hanging arm; returns its tip, where a
// level-2 weapon glows.
vec3 Weapon(engine::Transform& arm, const Frame& f, const UnitLook& look) {
    const Palette& c = Colors();
    const Shapes& m = Meshes();
    const vec3 hand{0, -f.armLen, 0};
    switch (look.weapon) {
        case UnitLook::Weapon::Sword:
        case UnitLook::Weapon::Dagger: {
            const float len = (look.weapon == UnitLook::Weapon::Sword ? 0.9f : 0.45f) * f.s;
            MeshPart("Blade", arm, m.box, c.steel, hand + vec3(0, 0, 0.1f + len * 0.5f),
                     {0.07f * f.s, 0.05f * f.s, len});
            MeshPart("Guard", arm, m.box, c.gold, hand + vec3(0, 0, 0.08f),
                     {0.3f * f.s, 0.06f, 0.06f});
            return hand + vec3(0, 0, 0.1f + len);
        }
        case UnitLook::Weapon::Hammer:
            MeshPart("Handle", arm, m.cylinder, c.wood, hand + vec3(0, 0, 0.45f * f.s),
                     {0.08f * f.s, 1.1f * f.s, 0.08f * f.s}, {90, 0, 0});
            MeshPart("HammerHead", arm, m.box, c.steel, hand + vec3(0, 0, 1.0f * f.s),
                     {0.42f * f.s, 0.34f * f.s, 0.34f * f.s});
            return hand + vec3(0, 0, 1.0f * f.s);
        case UnitLook::Weapon::Staff:
            MeshPart("Staff", arm, m.cylinder, c.wood, hand + vec3(0, 0.45f * f.s, 0.12f),
                     {0.07f * f.s, 1.7f * f.s, 0.07f * f.s});
            MeshPart("Orb", arm, m.sphere, c.orb, hand + vec3(0, 1.35f * f.s, 0.12f),
                     vec3(0.32f * f.s));
            return hand + vec3(0, 1.35f * f.s, 0.12f);
        case UnitLook::Weapon::Bow:
            // The bow is in the left hand; the right one draws the string.
            return hand;
    }
    return hand;
}

// The kind's mark on the left arm or the back: a shield, a bow with its quiver.
void Mark(engine::Transform& g, engine::Transform& leftArm, const Frame& f, const UnitLook& look,
          const std::shared_ptr<Material>& accent) {
    const Palette& c = Colors();
    const Shapes& m = Meshes();
    const vec3 hand{0, -f.armLen, 0};
    if (look.weapon == UnitLook::Weapon::Sword) {
        if (look.build == UnitLook::Build::Heavy) {
            // A tall kite shield.
            MeshPart("ShieldRim", leftArm, m.box, accent, hand + vec3(-0.12f, 0.25f * f.s, 0.1f),
                     {0.07f, 0.95f * f.s, 0.66f * f.s});
            MeshPart("Shield", leftArm, m.box, c.steel, hand + vec3(-0.16f, 0.25f * f.s, 0.1f),
                     {0.05f, 0.82f * f.s, 0.54f * f.s});
        } else {
            MeshPart("ShieldRim", leftArm, m.cylinder, accent, hand + vec3(-0.1f, 0.12f, 0.1f),
                     {0.66f * f.s, 0.06f, 0.66f * f.s}, {0, 0, 90});
            MeshPart("Shield", leftArm, m.cylinder, c.wood, hand + vec3(-0.14f, 0.12f, 0.1f),
                     {0.54f * f.s, 0.05f, 0.54f * f.s}, {0, 0, 90});
            MeshPart("Boss", leftArm, m.sphere, c.steel, hand + vec3(-0.17f, 0.12f, 0.1f),
                     vec3(0.16f * f.s));
        }
    } else if (look.weapon == UnitLook::Weapon::Bow) {
        const vec3 grip = hand + vec3(0, 0, 0.12f);
        MeshPart("Bow", leftArm, m.box, c.wood, grip, {0.07f, 0.75f * f.s, 0.07f});
        MeshPart("BowTop", leftArm, m.box, c.wood, grip + vec3(0, 0.5f * f.s, -0.1f * f.s),
                 {0.06f, 0.35f * f.s, 0.06f}, {-30, 0, 0});
        MeshPart("BowBottom", leftArm, m.box, c.wood, grip + vec3(0, -0.5f * f.s, -0.1f * f.s),
                 {0.06f, 0.35f * f.s, 0.06f}, {30, 0, 0});
        MeshPart("String", leftArm, m.box, c.fletching, grip + vec3(0, 0, -0.22f * f.s),
                 {0.02f, 1.3f * f.s, 0.02f});
        MeshPart("Quiver", g, m.cylinder, accent, {0.12f, f.shoulderY - 0.3f * f.s, -f.r - 0.1f},
                 {0.24f * f.s, 0.62f * f.s, 0.24f * f.s}, {0, 0, -18});
        MeshPart("Feathers", g, m.box, c.fletching, {0.22f, f.shoulderY + 0.02f * f.s, -f.r - 0.1f},
                 {0.18f * f.s, 0.12f, 0.16f}, {0, 0, -18});
    }
}

// Headgear of the kind, always worn: a hood, a pointed hat.
void Headgear(engine::Transform& g, const Frame& f, const UnitLook& look,
              const std::shared_ptr<Material>& accent) {
    const Shapes& m = Meshes();
    if (look.weapon == UnitLook::Weapon::Staff) {
        MeshPart("HatBrim", g, m.cylinder, accent, {0, f.headY + 0.14f * f.s, 0},
                 {0.78f * f.s, 0.04f, 0.78f * f.s});
        MeshPart("Hat", g, m.cone, accent, {0, f.headY + 0.5f * f.s, -0.04f},
                 {0.48f * f.s, 0.75f * f.s, 0.48f * f.s}, {-10, 0, 0});
    } else if (look.weapon == UnitLook::Weapon::Bow || look.weapon == UnitLook::Weapon::Dagger) {
        MeshPart("Hood", g, m.sphere, accent, {0, f.headY + 0.03f * f.s, -0.06f * f.s},
                 vec3(f.head * 1.12f));
    }
}

// One torso per merge level, each with its own head so a level can change the whole upper body.
GameObject* Torso(engine::Transform& g, const Frame& f, const UnitLook& look, int level,
                  const std::shared_ptr<Material>& accent) {
    const Palette& c = Colors();
    const Shapes& m = Meshes();
    GameObject* body = GameObject::Create("Body" + std::to_string(level), &g);
    engine::Transform& b = body->transform();
    const bool heavy = look.build == UnitLook::Build::Heavy;
    const float broad = 1 + 0.1f * level + (heavy ? 0.12f : 0);
    const float torsoLen = f.shoulderY - f.hipY + 0.2f * f.s;
    const float middle = (f.hipY + f.shoulderY) * 0.5f;
    MeshPart("Tunic", b, m.capsule, c.playerTunic, {0, middle, 0},
             {2 * f.r * broad, torsoLen * 0.5f, 1.7f * f.r * broad});
    MeshPart("Belt", b, m.cylinder, level == 2 ? c.gold : accent, {0, f.hipY + 0.1f * f.s, 0},
             {2.05f * f.r * broad, 0.09f * f.s, 1.75f * f.r * broad});
    MeshPart("Head", b, m.sphere, c.skin, {0, f.headY, 0}, vec3(f.head));
    for (float side : {-1.0f, 1.0f})
        MeshPart("Eye", b, m.box, c.iron,
                 {side * 0.09f * f.s, f.headY + 0.03f * f.s, f.head * 0.47f},
                 {0.05f * f.s, 0.08f * f.s, 0.02f});
    if (level >= 1 || heavy) {
        const auto& plate = level == 2 ? c.gold : c.steel;
        for (float side : {-1.0f, 1.0f})
            MeshPart("Pauldron", b, m.sphere, plate,
                     {side * f.r * broad * 0.95f, f.shoulderY - 0.02f, 0},
                     {0.42f * f.s * (heavy ? 1.25f : 1), 0.3f * f.s, 0.42f * f.s});
    }
    if (level == 2) {
        // A cape of four pleats hanging from the shoulders to the knees, fanning out at the hem
        // over a trim of the card's colour, on a joint the clips swing: folds that catch the light
        // one by one read as cloth, where one panel read as a board.
        engine::Transform& cape =
            Joint("Cape", b, {0, f.shoulderY - 0.02f, -f.r * broad * 0.85f - 0.03f});
        const float width = 2 * f.r * broad * 0.95f,
                    length = f.shoulderY - f.hipY + f.legLen * 0.45f;
        constexpr int kPleats = 4;
        for (int i = 0; i < kPleats; ++i) {
            const float across = static_cast<float>(i) - (kPleats - 1) * 0.5f;
            const float fan = glm::radians(3.0f * across);
            const float x = across * width / kPleats + std::sin(fan) * length * 0.5f;
            MeshPart("Cape", cape, m.box, c.playerTunic, {x, -length * 0.5f, i % 2 ? -0.03f : 0.0f},
                     {width / kPleats * 1.45f, length, 0.045f},
                     {0, i % 2 ? 12.0f : -12.0f, 3.0f * across});
        }
        // Lining behind the folds: no gap between them shows the legs through.
        MeshPart("Cape", cape, m.box, c.playerTunic, {0, -length * 0.48f, 0.04f},
                 {width * 1.05f, length * 0.95f, 0.03f});
        MeshPart("CapeHem", cape, m.box, accent, {0, -length + 0.03f, -0.03f},
                 {width * 1.2f, 0.07f * f.s, 0.07f});
        MeshPart("Clasp", b, m.sphere, c.gold, {0, f.shoulderY - 0.02f, f.r * 0.9f},
                 vec3(0.12f * f.s));
        // A plume of the card's colour over the helmet.
        MeshPart("Plume", b, m.sphere, accent, {0, f.headY + f.head * 0.78f, -0.06f},
                 {0.16f * f.s, 0.32f * f.s, 0.44f * f.s});
    }
    return body;
}

// --- clips ---

engine::TransformTrack Track(const char* path, std::vector<engine::VectorKey> position,
                             std::vector<engine::RotationKey> rotation) {
    engine::TransformTrack t;
    t.path = path;
    t.interpolation = engine::Interpolation::Smooth;
    t.position = std::move(position);
    t.rotation = std::move(rotation);
    return t;
}

glm::quat Pitch(float degrees) {
    return glm::angleAxis(glm::radians(degrees), vec3(1, 0, 0));
}

// A joint turning through `pitches` (degrees) at `times`.
engine::TransformTrack Swing(const char* path, std::vector<float> times,
                             std::vector<float> pitches) {
    std::vector<engine::RotationKey> keys;
    for (std::size_t i = 0; i < times.size(); ++i) keys.push_back({times[i], Pitch(pitches[i])});
    return Track(path, {}, std::move(keys));
}

constexpr float kFlinchSeconds = 0.26f;
// The level-2 torso's cape (the other torsos have none, so their animators skip the track).
constexpr const char* kCape = "Graphics/Body2/Cape";

std::shared_ptr<engine::AnimationClip> AttackClip(UnitLook::Weapon weapon) {
    // The hit moment stays at 0.45 of 0.45 s for every kind, so fights keep their timing.
    constexpr float kLength = 0.45f, kHit = 0.2f;
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Attack";
    clip->length = kLength;
    clip->events = {{0.45f, "OnAttackEvent"}};
    const std::vector<float> t{0, 0.11f, kHit, kLength};
    switch (weapon) {
        case UnitLook::Weapon::Bow:
            // Bow raised, string drawn back to the cheek, released at the hit moment.
            clip->tracks = {
                Swing("Graphics/ArmL", {0, 0.1f, 0.3f, kLength}, {0, -85, -85, 0}),
                Swing("Graphics/ArmR", {0, 0.1f, 0.19f, 0.24f, kLength}, {0, -80, -55, -100, 0})};
            break;
        case UnitLook::Weapon::Staff:
            // Staff lifted high, then thrust at the target.
            clip->tracks = {
                Swing("Graphics/ArmR", t, {0, -165, -70, 0}),
                Track("Graphics", {{0, {0, 0, 0}}, {kHit, {0, 0, 0.12f}}, {kLength, {0, 0, 0}}},
                      {})};
            break;
        case UnitLook::Weapon::Hammer:
            // Both hands over the head, slammed down.
            clip->tracks = {
                Swing("Graphics/ArmR", t, {0, -170, -30, 0}),
                Swing("Graphics/ArmL", t, {0, -150, -35, 0}),
                Track("Graphics", {{0, {0, 0, 0}}, {kHit, {0, 0, 0.3f}}, {kLength, {0, 0, 0}}},
                      {{0, Pitch(0)}, {kHit, Pitch(18)}, {kLength, Pitch(0)}})};
            break;
        case UnitLook::Weapon::Sword:
        case UnitLook::Weapon::Dagger:
            // Raised behind, cut down in front with a step in.
            clip->tracks = {
                Swing("Graphics/ArmR", t, {0, -150, -35, 0}),
                Swing("Graphics/ArmL", t, {0, -30, -50, 0}),
                Track("Graphics", {{0, {0, 0, 0}}, {kHit, {0, 0, 0.25f}}, {kLength, {0, 0, 0}}},
                      {{0, Pitch(0)}, {kHit, Pitch(12)}, {kLength, Pitch(0)}})};
            break;
    }
    return clip;
}

std::shared_ptr<const engine::AnimatorController> MakeController(UnitLook::Weapon weapon,
                                                                 float cycle) {
    using engine::AnimationClip;
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "Idle";
    idle->length = 1.6f;
    idle->loop = true;
    idle->tracks = {
        Track("Graphics", {{0, {0, 0, 0}}, {0.8f, {0, 0.035f, 0}}, {1.6f, {0, 0, 0}}}, {}),
        Swing("Graphics/ArmL", {0, 0.8f, 1.6f}, {0, -4, 0}),
        Swing("Graphics/ArmR", {0, 0.8f, 1.6f}, {0, -4, 0}),
        Swing(kCape, {0, 0.8f, 1.6f}, {5, 8, 5})};

    // Legs swing 30 degrees either way, arms against the legs; the body bobs on each step.
    auto walk = std::make_shared<AnimationClip>();
    walk->name = "Walk";
    walk->length = cycle;
    walk->loop = true;
    const std::vector<float> q{0, cycle * 0.25f, cycle * 0.5f, cycle * 0.75f, cycle};
    walk->tracks = {Swing("Graphics/LegL", q, {30, 0, -30, 0, 30}),
                    Swing("Graphics/LegR", q, {-30, 0, 30, 0, -30}),
                    Swing("Graphics/ArmL", q, {-22, 0, 22, 0, -22}),
                    Swing("Graphics/ArmR", q, {22, 0, -22, 0, 22}),
                    // The cape streams back, lifting at each step.
                    Swing(kCape, q, {14, 22, 14, 22, 14}),
                    Track("Graphics",
                          {{q[0], {0, 0, 0}},
                           {q[1], {0, 0.07f, 0}},
                           {q[2], {0, 0, 0}},
                           {q[3], {0, 0.07f, 0}},
                           {q[4], {0, 0, 0}}},
                          {{0, Pitch(5)}, {cycle, Pitch(5)}})};

    auto dead = std::make_shared<AnimationClip>();
    dead->name = "Dead";
    dead->length = 0.5f;
    dead->tracks = {
        Track("Graphics", {{0, {0, 0, 0}}, {0.5f, {0, 0.2f, -0.6f}}},
              {{0, Pitch(0)}, {0.5f, Pitch(-85)}}),
        Swing("Graphics/ArmL", {0, 0.5f}, {0, -140}), Swing("Graphics/ArmR", {0, 0.5f}, {0, -120}),
        Swing("Graphics/LegL", {0, 0.5f}, {0, -25}), Swing("Graphics/LegR", {0, 0.5f}, {0, 10})};

    // Held up by the player's finger: arms raised over the head waving a little, legs dangling
    // and kicking in turn, the body swaying and lifted.
    auto dangle = std::make_shared<AnimationClip>();
    dangle->name = "Dragged";
    dangle->length = 0.9f;
    dangle->loop = true;
    const std::vector<float> d{0, 0.225f, 0.45f, 0.675f, 0.9f};
    dangle->tracks = {
        Swing("Graphics/ArmL", d, {-170, -155, -170, -180, -170}),
        Swing("Graphics/ArmR", d, {-170, -180, -170, -155, -170}),
        Swing("Graphics/LegL", d, {35, 5, -30, 5, 35}),
        Swing("Graphics/LegR", d, {-30, 5, 35, 5, -30}),
        Swing(kCape, d, {10, 24, 10, 24, 10}),
        Track("Graphics", {{d[0], {0, 0.4f, 0}}, {d[2], {0, 0.3f, 0}}, {d[4], {0, 0.4f, 0}}},
              {{d[0], glm::angleAxis(glm::radians(-9.0f), vec3(0, 0, 1))},
               {d[2], glm::angleAxis(glm::radians(9.0f), vec3(0, 0, 1))},
               {d[4], glm::angleAxis(glm::radians(-9.0f), vec3(0, 0, 1))}})};

    // A flinch laid over whatever plays: the body jolts back and the arms jerk up, then settle.
    auto flinch = std::make_shared<AnimationClip>();
    flinch->name = "Hit";
    flinch->length = kFlinchSeconds;
    const std::vector<float> h{0, 0.06f, kFlinchSeconds};
    flinch->tracks = {
        Track("Graphics", {{h[0], {0, 0, 0}}, {h[1], {0, -0.05f, -0.16f}}, {h[2], {0, 0, 0}}},
              {{h[0], Pitch(0)}, {h[1], Pitch(-14)}, {h[2], Pitch(0)}}),
        Swing("Graphics/ArmL", h, {0, -30, 0}), Swing("Graphics/ArmR", h, {0, -30, 0})};

    auto c = std::make_shared<engine::AnimatorController>();
    engine::AnimatorState locomotion;
    locomotion.name = "Default";
    locomotion.blendParameter = "speed";
    locomotion.blend = {{0, idle}, {1, walk}};
    engine::AnimatorState swing;
    swing.name = "Attack";
    swing.clip = AttackClip(weapon);
    swing.exitTo = "Default";
    swing.exitFade = 0.1f;
    engine::AnimatorState fall;
    fall.name = "Dead";
    fall.clip = dead;
    engine::AnimatorState held;
    held.name = "Dragged";
    held.clip = dangle;
    c->states = {locomotion, swing, fall, held};
    c->parameters = {{"speed", 0}};
    c->overlays = {{"Hit", flinch}};
    return c;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> FighterController(const UnitLook& look,
                                                                    float moveSpeed) {
    // Two steps of about a leg's length each make one cycle.
    const float stride = 2 * Frame(look).legLen;
    const float cycle = std::clamp(stride / std::max(moveSpeed, 0.5f), 0.25f, 1.2f);
    const int key = static_cast<int>(look.weapon) * 1000 + static_cast<int>(cycle * 100 + 0.5f);
    static std::map<int, std::shared_ptr<const engine::AnimatorController>> controllers;
    auto& controller = controllers[key];
    if (!controller) controller = MakeController(look.weapon, std::round(cycle * 100) / 100);
    return controller;
}

void BuildBody(GameObject& graphicsObject, UnitGraphics& graphics, const UnitLook& look) {
    const Palette& c = Colors();
    const Shapes& m = Meshes();
    engine::Transform& g = graphicsObject.transform();
    const Frame f(look);
    const std::shared_ptr<Material> accent = AccentMaterial(look.accent);
    const bool heavy = look.build == UnitLook::Build::Heavy;

    Leg("LegL", g, f, -1);
    Leg("LegR", g, f, 1);
    for (int level = 0; level < 3; ++level) {
        GameObject* body = Torso(g, f, look, level, accent);
        if (level > 0) body->SetActive(false);
        graphics.graphicsOverride.push_back(body);
    }
    const float shoulders = f.r * (heavy ? 1.12f : 1);
    engine::Transform& leftArm = Arm("ArmL", g, f, -1, shoulders);
    engine::Transform& rightArm = Arm("ArmR", g, f, 1, shoulders);
    const vec3 tip = Weapon(rightArm, f, look);
    Mark(g, leftArm, f, look, accent);
    Headgear(g, f, look, accent);

    // Level 1: a helmet (a gold circlet under a hat, a steel cap otherwise).
    GameObject* helmet = GameObject::Create("Helmet", &g);
    if (look.weapon == UnitLook::Weapon::Staff) {
        MeshPart("Circlet", helmet->transform(), m.cylinder, c.gold, {0, f.headY + 0.1f * f.s, 0},
                 {f.head * 1.05f, 0.07f, f.head * 1.05f});
    } else {
        MeshPart("Cap", helmet->transform(), m.sphere, c.steel, {0, f.headY + 0.08f * f.s, 0},
                 {f.head * 1.14f, f.head * 0.8f, f.head * 1.14f});
        MeshPart("NoseGuard", helmet->transform(), m.box, c.steel, {0, f.headY, f.head * 0.55f},
                 {0.05f, 0.2f * f.s, 0.04f});
    }
    helmet->SetActive(false);
    // Level 2: the weapon glows (the level-2 torso wears the plume).
    GameObject* glow = MeshPart("Glow", rightArm, m.glowSphere, c.glow, tip, vec3(0.4f * f.s));
    glow->SetActive(false);
    graphics.accessories = {helmet, glow};

    graphics.matFaction = Faction::Player;
    graphics.matOverride[c.playerTunic] = c.opponentTunic;
}

engine::ParticleSystem& HitSpark(engine::Transform& parent) {
    auto& sparks = Explosion(parent, {1, 0.95f, 0.7f, 1});
    sparks.bursts = {{0, 7}};
    sparks.startLifetime = 0.22f;
    sparks.startSize = 0.16f;
    sparks.startSpeedMin = 2.5f;
    sparks.startSpeedMax = 5;
    sparks.maxParticles = 14;
    sparks.endColor = {1, 0.55f, 0.15f, 0};
    return sparks;
}

engine::ParticleSystem& Dust(engine::Transform& parent) {
    GameObject* go = GameObject::Create("Dust", &parent);
    go->transform().SetLocalPosition({0, 0.15f, -0.1f});
    auto& dust = go->AddComponent<engine::ParticleSystem>();
    dust.loop = true;
    dust.bursts.clear();
    dust.SetRateOverTime(0);
    dust.maxParticles = 10;
    dust.shapeRadius = 0.25f;
    dust.startLifetime = 0.7f;
    dust.startSpeedMin = 0.2f;
    dust.startSpeedMax = 0.6f;
    dust.startSize = 0.45f;
    dust.sizeStart = 0.6f;
    dust.sizeEnd = 1.6f;
    dust.gravity = -0.4f;  // drifts up a little
    dust.startColor = {0.86f, 0.76f, 0.58f, 0.55f};
    dust.endColor = {0.86f, 0.76f, 0.58f, 0};
    return dust;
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
    return MeshPart("Graphics", parent, Meshes().glowSphere, Colors().burst, glm::vec3(0),
                    glm::vec3(1))
        ->transform();
}

}  // namespace game
