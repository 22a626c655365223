#include "scene/UnitTemplates.h"

#include <array>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/PoolData.h"
#include "foundation/Registry.h"
#include "match/GameDesign.h"
#include "presentation/Billboard.h"
#include "units/AreaOfEffect.h"
#include "units/DamageFlash.h"
#include "units/FactionLayers.h"
#include "units/HealthBar.h"
#include "units/Hitbox.h"
#include "units/Hurtbox.h"
#include "units/LootDropper.h"
#include "units/Projectile.h"
#include "units/PropertyBlockManager.h"
#include "units/Unit.h"
#include "units/UnitFsm.h"
#include "units/UnitGraphics.h"
#include "units/UnitNumber.h"
#include "units/UnitVFX.h"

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

GameObject* Part(const char* name, engine::Transform& parent, const std::shared_ptr<Mesh>& mesh,
                 const std::shared_ptr<Material>& material, glm::vec3 position, glm::vec3 scale,
                 glm::vec3 eulerDegrees = glm::vec3(0)) {
    GameObject* go = GameObject::Create(name, &parent);
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalEulerAngles(eulerDegrees);
    go->transform().SetLocalScale(scale);
    go->AddComponent<engine::MeshRenderer>(mesh, material);
    return go;
}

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
        Part("Tunic", body->transform(), m.capsule, c.playerTunic, {0, h * 0.5f, 0},
             tunic * glm::vec3(broad, 1, broad));
        Part("Head", body->transform(), m.sphere, c.skin, {0, h + 0.1f, 0}, glm::vec3(0.42f));
        if (level == 2)
            Part("Cape", body->transform(), m.box, c.playerTunic, {0, h * 0.55f, -r - 0.05f},
                 {r * 2, h * 0.8f, 0.06f});
        graphics.graphicsOverride.push_back(body);
    }
    GameObject* helmet =
        Part("Helmet", g, m.cone, c.steel, {0, h + 0.38f, 0}, {0.46f, 0.3f, 0.46f});
    helmet->SetActive(false);
    GameObject* second =
        look.weapon == UnitLook::Weapon::Sword || look.weapon == UnitLook::Weapon::Hammer
            ? Part("Shield", g, m.cylinder, c.steel, {-r - 0.1f, h * 0.55f, 0.15f},
                   {0.55f, 0.06f, 0.55f}, {0, 0, 90})
            : Part("Band", g, m.cylinder, c.gold, {0, h * 0.75f, 0}, {r * 2.2f, 0.08f, r * 2.2f});
    second->SetActive(false);
    graphics.accessories = {helmet, second};

    switch (look.weapon) {
        case UnitLook::Weapon::Sword:
            Part("Sword", g, m.box, c.steel, {r + 0.12f, h * 0.6f, 0.35f}, {0.08f, 0.08f, 0.9f});
            break;
        case UnitLook::Weapon::Hammer:
            Part("Handle", g, m.cylinder, c.wood, {r + 0.12f, h * 0.6f, 0.3f}, {0.08f, 0.9f, 0.08f},
                 {70, 0, 0});
            Part("Head", g, m.box, c.steel, {r + 0.12f, h * 0.75f, 0.7f}, {0.35f, 0.3f, 0.3f});
            break;
        case UnitLook::Weapon::Bow:
            Part("Bow", g, m.cylinder, c.wood, {r + 0.1f, h * 0.6f, 0.2f}, {0.06f, 1.1f, 0.06f});
            break;
        case UnitLook::Weapon::Staff:
            Part("Staff", g, m.cylinder, c.wood, {r + 0.12f, h * 0.6f, 0.1f}, {0.07f, 1.6f, 0.07f});
            Part("Orb", g, m.sphere, c.gold, {r + 0.12f, h * 0.6f + 0.85f, 0.1f}, glm::vec3(0.3f));
            break;
    }
    graphics.matFaction = Faction::Player;
    graphics.matOverride[c.playerTunic] = c.opponentTunic;
}

engine::Image& BarImage(const char* name, engine::Transform& parent, engine::Color color,
                        bool filled, float inset) {
    GameObject* go = GameObject::Create(name, &parent);
    go->AddComponent<engine::RectTransform>().Stretch(inset);
    auto& image = go->AddComponent<engine::Image>();
    image.SetColor(color);
    image.raycastTarget = false;
    if (filled) image.type = engine::Image::Type::Filled;
    return image;
}

// The card of the loaded design whose group template is templateName, or none.
const UnitSO* CardOfTemplate(const std::string& templateName) {
    if (!GameDesign::config) return nullptr;
    for (const UnitSO* card : GameDesign::config->allCards)
        if (card->template_.Name() == templateName) return card;
    return nullptr;
}

// Units of each level stand in a small formation around the group's centre.
constexpr std::array<int, 3> kUnitsPerLevel{4, 2, 1};

glm::vec3 FormationSlot(int index, int count) {
    static constexpr float kSpacing = 1.0f;
    if (count == 1) return glm::vec3(0);
    if (count == 2) return {(index - 0.5f) * kSpacing, 0, 0};
    return {((index % 2) - 0.5f) * kSpacing, 0, ((index / 2) - 0.5f) * kSpacing};
}

engine::ObjectTemplate GroupTemplate(std::string name, UnitLook look) {
    return engine::ObjectTemplate(name, [name, look] {
        GameObject* root = GameObject::Create(name);
        auto& number = root->AddComponent<UnitNumber>();
        const UnitSO* card = CardOfTemplate(name);
        for (int level = 0; level < UnitNumber::kLevels; ++level) {
            GameObject* arrangement =
                GameObject::Create("Level" + std::to_string(level), &root->transform());
            const int count = kUnitsPerLevel[level];
            for (int i = 0; i < count; ++i)
                BuildUnit(card, look, &arrangement->transform(), FormationSlot(i, count));
            number.arrangements[level] = arrangement;
        }
        return root;
    });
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

// The flying part of a projectile; the projectile looks along +z (its shooter aims it so).
void BuildArrow(engine::Transform& graphic) {
    const Palette& c = Colors();
    const Shapes& m = Meshes();
    Part("Shaft", graphic, m.box, c.shaft, glm::vec3(0), {0.1f, 0.1f, 1.1f});
    Part("Head", graphic, m.cone, c.steel, {0, 0, 0.6f}, {0.24f, 0.3f, 0.24f}, {90, 0, 0});
    Part("Fletching", graphic, m.box, c.fletching, {0, 0, -0.45f}, {0.3f, 0.04f, 0.3f}, {0, 0, 45});
    Streak(graphic, {1, 1, 0.85f, 0.4f}, 0.16f, 2.4f);
}

void BuildBomb(engine::Transform& graphic) {
    const Palette& c = Colors();
    const Shapes& m = Meshes();
    Part("Bomb", graphic, m.sphere, c.iron, glm::vec3(0), glm::vec3(0.6f));
    Part("Spark", graphic, m.sphere, c.gold, {0, 0.34f, -0.1f}, glm::vec3(0.2f));
    Streak(graphic, {1, 0.65f, 0.2f, 0.4f}, 0.4f, 2.2f);
}

engine::ObjectTemplate ProjectileTemplate(std::string name, bool bomb) {
    return engine::ObjectTemplate(name, [name, bomb] {
        GameObject* root = GameObject::Create(name);
        root->SetTag("Projectile");
        root->AddComponent<engine::SphereCollider>(0.25f).SetIsTrigger(true);
        root->AddComponent<Hitbox>();
        auto& projectile = root->AddComponent<Projectile>();
        GameObject* graphic = GameObject::Create("Graphic", &root->transform());
        if (bomb)
            BuildBomb(graphic->transform());
        else
            BuildArrow(graphic->transform());
        projectile.graphic = graphic;
        projectile.explosionParticle =
            &Explosion(root->transform(),
                       bomb ? engine::Color{1, 0.6f, 0.2f, 1} : engine::Color{1, 1, 0.85f, 1});
        return root;
    });
}

engine::ObjectTemplate BurstTemplate(std::string name) {
    return engine::ObjectTemplate(name, [name] {
        GameObject* root = GameObject::Create(name);
        root->SetTag("AreaOfEffect");
        root->AddComponent<engine::SphereCollider>(0.0f).SetIsTrigger(true);
        root->AddComponent<Hitbox>();
        auto& area = root->AddComponent<AreaOfEffect>();
        // A unit sphere of radius 1, so the graphics' scale is the burst's radius.
        area.graphics = &Part("Graphics", root->transform(), Meshes().sphere, Colors().burst,
                              glm::vec3(0), glm::vec3(1))
                             ->transform();
        return root;
    });
}

struct UnitPoolSet {
    PoolData arrows;
    PoolData bombs;
    PoolData bursts;
    UnitPoolSet() {
        arrows.SetTemplate<Projectile>(ProjectileTemplate("Arrow", false));
        bombs.SetTemplate<Projectile>(ProjectileTemplate("Bomb", true));
        bursts.SetTemplate<AreaOfEffect>(BurstTemplate("Burst"));
        for (PoolData* pool : {&arrows, &bombs, &bursts}) pool->startingAmount = 20;
    }
};

UnitPoolSet& Pools() {
    static UnitPoolSet pools;
    return pools;
}

}  // namespace

engine::GameObject* BuildUnit(const UnitSO* card, const UnitLook& look, engine::Transform* parent,
                              glm::vec3 localPosition) {
    GameObject* root = GameObject::Create(card ? card->unitName : "Unit", parent);
    root->transform().SetLocalPosition(localPosition);
    auto& volume = root->AddComponent<engine::CapsuleCollider>(0.4f, look.bodyHeight + 0.4f);
    volume.SetCenter({0, (look.bodyHeight + 0.4f) * 0.5f, 0});
    root->AddComponent<Hurtbox>();
    auto& agent = root->AddComponent<engine::NavMeshAgent>();
    agent.SetRadius(0.4f);
    agent.SetAcceleration(24);
    agent.SetAngularSpeed(540);
    auto& unit = root->AddComponent<Unit>();
    unit.data = card;
    unit.curHealth = card ? card->stats.health : 0;
    unit.playerBrain.targetLayerMask = engine::LayerMask::Of({FactionLayers::kEnemy});
    unit.playerBrain.alliesLayerMask = engine::LayerMask::Of({FactionLayers::kPlayer});
    unit.opponentBrain.targetLayerMask = engine::LayerMask::Of({FactionLayers::kPlayer});
    unit.opponentBrain.alliesLayerMask = engine::LayerMask::Of({FactionLayers::kEnemy});
    root->AddComponent<LootDropper>();

    GameObject* model = GameObject::Create("Model", &root->transform());
    model->AddComponent<engine::Animator>(FighterController());
    model->AddComponent<UnitFsm>();
    GameObject* graphicsObject = GameObject::Create("Graphics", &model->transform());
    graphicsObject->AddComponent<PropertyBlockManager>();
    auto& graphics = graphicsObject->AddComponent<UnitGraphics>();
    graphicsObject->AddComponent<DamageFlash>();
    BuildBody(*graphicsObject, graphics, look);

    GameObject* start = GameObject::Create("ProjectileStart", &root->transform());
    start->transform().SetLocalPosition({0, look.bodyHeight * 0.75f, 0.5f});
    unit.projectileStartTr = &start->transform();

    GameObject* vfxObject = GameObject::Create("VFX", &root->transform());
    auto& vfx = vfxObject->AddComponent<UnitVFX>();
    vfx.mergeUpgrade = &Explosion(vfxObject->transform(), {1, 0.95f, 0.5f, 1});

    HealthBar& bar = BuildHealthBar(root->transform(), {0, look.bodyHeight + 0.95f, 0}, {1, 0.34f});
    bar.body = &graphicsObject->transform();
    // Wide enough at the low end that a weak unit's bar still reads on a phone.
    bar.xSizeRange = {0.6f, 2};
    bar.styles[Faction::Player] = {
        {0.04f, 0.06f, 0.14f, 0.92f}, {0.3f, 0.9f, 0.35f, 1}, {1, 0.95f, 0.8f, 1}};
    bar.styles[Faction::Opponent] = {
        {0.16f, 0.04f, 0.04f, 0.92f}, {0.97f, 0.26f, 0.2f, 1}, {1, 0.9f, 0.6f, 1}};
    return root;
}

HealthBar& BuildHealthBar(engine::Transform& parent, glm::vec3 localPosition, glm::vec2 size) {
    GameObject* go = GameObject::Create("HealthBar", &parent);
    go->transform().SetLocalPosition(localPosition);
    go->AddComponent<engine::Canvas>().renderMode = engine::Canvas::RenderMode::WorldSpace;
    go->AddComponent<engine::RectTransform>().SetSizeDelta(size);
    go->AddComponent<engine::CanvasGroup>();
    go->AddComponent<Billboard>();
    auto& bar = go->AddComponent<HealthBar>();
    bar.height = localPosition.y;
    // A dark frame round the strips keeps the fill readable against grass, road and walls.
    const float frame = size.y * 0.16f;
    bar.borderImage = &BarImage("Border", go->transform(), {0.05f, 0.05f, 0.07f, 0.92f}, false, 0);
    bar.damageImage = &BarImage("Damage", go->transform(), {1, 0.92f, 0.7f, 1}, true, frame);
    bar.fillImage = &BarImage("Fill", go->transform(), {0.97f, 0.26f, 0.2f, 1}, true, frame);
    return bar;
}

engine::ObjectTemplate UnitGroupTemplate(std::string name, const UnitLook& look) {
    return GroupTemplate(std::move(name), look);
}

void RegisterUnitTemplates() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterTemplate(GroupTemplate("MeleeGroup", {UnitLook::Weapon::Sword}));
    RegisterTemplate(GroupTemplate("RangedGroup", {UnitLook::Weapon::Bow, 0.3f, 1.4f}));
    RegisterTemplate(GroupTemplate("MeleeAreaGroup", {UnitLook::Weapon::Hammer, 0.42f, 1.6f}));
    RegisterTemplate(GroupTemplate("RangedAreaGroup", {UnitLook::Weapon::Staff, 0.32f, 1.5f}));
    RegisterTemplate(GroupTemplate("ScoutGroup", {UnitLook::Weapon::Sword, 0.26f, 1.15f}));
    RegisterTemplate(GroupTemplate("KnightGroup", {UnitLook::Weapon::Sword, 0.47f, 1.85f}));
    UnitPoolSet& pools = Pools();
    Registry<const PoolData*>::Register("ArrowPool", &pools.arrows);
    Registry<const PoolData*>::Register("BombPool", &pools.bombs);
    Registry<const PoolData*>::Register("BurstPool", &pools.bursts);
}

std::vector<PoolData*> UnitPools() {
    UnitPoolSet& pools = Pools();
    return {&pools.arrows, &pools.bombs, &pools.bursts};
}

}  // namespace game
