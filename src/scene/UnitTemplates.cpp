/*
 * Assembles fighters, projectiles and bursts from components and procedural art.
 * RegisterUnitTemplates registers the group templates and the pools. A group template, when
 * instantiated, finds its card by name and leaves a callback on UnitNumber, which builds the units
 * of one level through BuildUnit. BuildUnit puts together body, brains, effects and the bar from
 * BuildHealthBar. The pools live in one process-wide set used by both registration and UnitPools,
 * so both hand out the same objects.
 */
#include "scene/UnitTemplates.h"

#include <array>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "artwork/BlobShadow.h"
#include "artwork/UnitLooks.h"
#include "designdata/GameDesign.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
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

// One strip of a health bar, stretched over its parent less inset on each side. A filled strip can
// later be shortened through its fill amount; a plain one keeps its full size.
engine::Image& BarImage(const char* name, engine::Transform& parent, engine::Color color,
                        bool filled, float inset) {
    GameObject* go = GameObject::Create(name, &parent);
    go->AddComponent<engine::RectTransform>().Stretch(inset);
    auto& image = go->AddComponent<engine::Image>();
    image.SetColor(color);
    // Bars float over the field, so they must not catch the pointer.
    image.raycastTarget = false;
    if (filled) image.type = engine::Image::Type::Filled;
    return image;
}

// The card of the loaded design whose group template is templateName, or none.
const UnitSO* CardOfTemplate(const std::string& templateName) {
    // With no design loaded there is no card, and BuildUnit falls back to its defaults.
    if (!GameDesign::config) return nullptr;
    for (const UnitSO* card : GameDesign::config->allCards)
        if (card->template_.Name() == templateName) return card;
    return nullptr;
}

// Units of each level stand in a small formation around the group's centre.
constexpr std::array<int, 3> kUnitsPerLevel{4, 2, 1};

// Offset of unit index from the group's centre. Four units form a square: index % 2 picks the
// column and index / 2 the row, so index 1 stands at (0.5, 0, -0.5) and index 2 at (-0.5, 0, 0.5).
// The grid is centred for a count of four.
glm::vec3 FormationSlot(int index, int count) {
    static constexpr float kSpacing = 1.0f;
    if (count == 1) return glm::vec3(0);
    if (count == 2) return {(index - 0.5f) * kSpacing, 0, 0};
    return {((index % 2) - 0.5f) * kSpacing, 0, ((index / 2) - 0.5f) * kSpacing};
}

// name and look are captured by value because the builder can run after this call has returned.
// The card is looked up inside the builder, so templates can be registered before a design is
// loaded.
engine::ObjectTemplate GroupTemplate(std::string name, UnitLook look) {
    return engine::ObjectTemplate(name, [name, look] {
        GameObject* root = GameObject::Create(name);
        const UnitSO* card = CardOfTemplate(name);
        root->AddComponent<UnitNumber>().buildArrangement = [card, look](engine::Transform& parent,
                                                                         int level) {
            // level must be 0 to 2, as the index is not checked: level 0 gives four units, level 1
            // two and level 2 one.
            const int count = kUnitsPerLevel[static_cast<std::size_t>(level)];
            for (int i = 0; i < count; ++i) BuildUnit(card, look, &parent, FormationSlot(i, count));
        };
        return root;
    });
}

// Arrow and bomb differ only in name, model and explosion colour. The model sits in its own child,
// which Projectile receives as graphic, apart from the collider and Hitbox on the root.
engine::ObjectTemplate ProjectileTemplate(std::string name, bool bomb) {
    return engine::ObjectTemplate(name, [name, bomb] {
        GameObject* root = GameObject::Create(name);
        root->SetTag("Projectile");
        root->SetLayer(FactionLayers::kVolumes);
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
        root->SetLayer(FactionLayers::kVolumes);
        // The trigger starts with radius zero, so a burst has no reach until it is given one.
        root->AddComponent<engine::SphereCollider>(0.0f).SetIsTrigger(true);
        root->AddComponent<Hitbox>();
        auto& area = root->AddComponent<AreaOfEffect>();
        // A unit sphere of radius 1, so the graphics' scale is the burst's radius.
        area.graphics = &BuildBurstSphere(root->transform());
        return root;
    });
}

// Enough projectiles and bursts in flight for the largest fight (a full grid of four-unit groups
// against the largest garrison, with its upgrades), so the pools do not grow while it is played.
constexpr int kPooledPerKind = 100;
constexpr int kPooledArrows = 200;  // archers are the most numerous shooters

// The pools are handed out by address, so the set must not be copied or moved once it is in use.
struct UnitPoolSet {
    PoolData arrows;
    PoolData bombs;
    PoolData bursts;
    UnitPoolSet() {
        // Projectiles and bursts share this layer. With its contacts against itself off, shots
        // that cross in flight do not trigger each other.
        engine::Physics::SetLayerContacts(FactionLayers::kVolumes, FactionLayers::kVolumes, false);
        arrows.SetTemplate<Projectile>(ProjectileTemplate("Arrow", false));
        bombs.SetTemplate<Projectile>(ProjectileTemplate("Bomb", true));
        bursts.SetTemplate<AreaOfEffect>(BurstTemplate("Burst"));
        // The order matters: the loop gives each pool 100 and the next line raises the arrows to
        // 200. Swapped, the loop would reset the arrows to 100.
        for (PoolData* pool : {&arrows, &bombs, &bursts}) pool->startingAmount = kPooledPerKind;
        arrows.startingAmount = kPooledArrows;
    }
};

// Built on the first call and kept in a static, so the addresses given to the registry and to
// callers stay valid while the game runs.
UnitPoolSet& Pools() {
    static UnitPoolSet pools;
    return pools;
}

}  // namespace

// The unit's origin is at its feet, and heights are measured up from there with look.bodyHeight.
// Without a card the unit is named "Unit", starts with zero health and walks to an animation made
// for speed 3.
engine::GameObject* BuildUnit(const UnitSO* card, const UnitLook& look, engine::Transform* parent,
                              glm::vec3 localPosition) {
    GameObject* root = GameObject::Create(card ? card->unitName : "Unit", parent);
    root->transform().SetLocalPosition(localPosition);
    auto& volume = root->AddComponent<engine::CapsuleCollider>(0.4f, look.bodyHeight + 0.4f);
    // Lifted by half its height, the capsule stands on the origin instead of being centred on it:
    // a bodyHeight of 1.4 gives a height of 1.8 and a centre at 0.9.
    volume.SetCenter({0, (look.bodyHeight + 0.4f) * 0.5f, 0});
    root->AddComponent<Hurtbox>();
    auto& agent = root->AddComponent<engine::NavMeshAgent>();
    agent.SetRadius(0.4f);
    agent.SetAcceleration(24);
    agent.SetAngularSpeed(540);
    auto& unit = root->AddComponent<Unit>();
    unit.data = card;
    unit.curHealth = card ? card->stats.health : 0;
    // Both brains are prepared with mirrored masks, so the same unit can fight for either side:
    // the targets of one are the allies of the other.
    unit.playerBrain.targetLayerMask = engine::LayerMask::Of({FactionLayers::kEnemy});
    unit.playerBrain.alliesLayerMask = engine::LayerMask::Of({FactionLayers::kPlayer});
    unit.opponentBrain.targetLayerMask = engine::LayerMask::Of({FactionLayers::kPlayer});
    unit.opponentBrain.alliesLayerMask = engine::LayerMask::Of({FactionLayers::kEnemy});
    root->AddComponent<LootDropper>();

    GameObject* model = GameObject::Create("Model", &root->transform());
    // The card's colour trims the clothes; the walk keeps pace with the card's speed.
    UnitLook dressed = look;
    // An accent with zero alpha counts as unset and leaves the look's own accent in place.
    if (card && card->accent.a > 0) dressed.accent = card->accent;
    model->AddComponent<engine::Animator>(
        FighterController(dressed, card ? card->stats.moveSpeed : 3.0f));
    model->AddComponent<UnitFsm>();
    GameObject* graphicsObject = GameObject::Create("Graphics", &model->transform());
    graphicsObject->AddComponent<PropertyBlockManager>();
    auto& graphics = graphicsObject->AddComponent<UnitGraphics>();
    graphicsObject->AddComponent<DamageFlash>();
    // Takes dressed rather than look, so the card's accent reaches the clothes.
    BuildBody(*graphicsObject, graphics, dressed);

    BlobShadow(root->transform(), look.bodyRadius + 0.2f, look.bodyHeight + 0.5f);

    GameObject* start = GameObject::Create("ProjectileStart", &root->transform());
    // Shots start at three quarters of the body's height and 0.5 in front, just outside the unit's
    // own capsule of radius 0.4.
    start->transform().SetLocalPosition({0, look.bodyHeight * 0.75f, 0.5f});
    unit.projectileStartTr = &start->transform();

    GameObject* vfxObject = GameObject::Create("VFX", &root->transform());
    auto& vfx = vfxObject->AddComponent<UnitVFX>();
    vfx.mergeUpgrade = &Explosion(vfxObject->transform(), {1, 0.95f, 0.5f, 1});
    GameObject* sparkObject = GameObject::Create("HitSpark", &vfxObject->transform());
    sparkObject->transform().SetLocalPosition({0, look.bodyHeight * 0.6f, 0.2f});
    vfx.hitSpark = &HitSpark(sparkObject->transform());
    // The dust hangs from the root while the state machine that uses it sits on the model, so
    // UnitFsm must have been added before this line.
    model->GetComponent<UnitFsm>()->dust = &Dust(root->transform());

    HealthBar& bar = BuildHealthBar(root->transform(), {0, look.bodyHeight + 0.95f, 0}, {1, 0.34f});
    bar.body = &graphicsObject->transform();
    // Wide enough at the low end that a weak unit's bar still reads on a phone.
    bar.xSizeRange = {0.6f, 2};
    // The player's health is cyan rather than green: beside the opponent's red it stays apart
    // for red-green colour blindness (about 85 vs 19 CIE76 steps with deuteranopia).
    bar.styles[Faction::Player] = {
        {0.04f, 0.06f, 0.14f, 0.92f}, {0.25f, 0.85f, 0.95f, 1}, {1, 0.95f, 0.8f, 1}};
    bar.styles[Faction::Opponent] = {
        {0.16f, 0.04f, 0.04f, 0.92f}, {0.97f, 0.26f, 0.2f, 1}, {1, 0.9f, 0.6f, 1}};
    return root;
}

HealthBar& BuildHealthBar(engine::Transform& parent, glm::vec3 localPosition, glm::vec2 size) {
    GameObject* go = GameObject::Create("HealthBar", &parent);
    go->transform().SetLocalPosition(localPosition);
    go->AddComponent<engine::Canvas>().SetRenderMode(engine::Canvas::RenderMode::WorldSpace);
    go->AddComponent<engine::RectTransform>().SetSizeDelta(size);
    go->AddComponent<engine::CanvasGroup>();
    go->AddComponent<Billboard>();
    auto& bar = go->AddComponent<HealthBar>();
    // Keeps the offset for a bar that follows a body, where the local position alone would not
    // tell it.
    bar.height = localPosition.y;
    // A dark frame round the strips keeps the fill readable against grass, road and walls.
    const float frame = size.y * 0.16f;
    // The border has no inset and the two strips are inset by frame, which leaves a rim: a bar
    // 0.34 high gets 0.0544 on each side. Damage and Fill cover the same area and differ in how
    // far they are filled.
    bar.borderImage = &BarImage("Border", go->transform(), {0.05f, 0.05f, 0.07f, 0.92f}, false, 0);
    bar.damageImage = &BarImage("Damage", go->transform(), {1, 0.92f, 0.7f, 1}, true, frame);
    bar.fillImage = &BarImage("Fill", go->transform(), {0.97f, 0.26f, 0.2f, 1}, true, frame);
    return bar;
}

engine::ObjectTemplate UnitGroupTemplate(std::string name, const UnitLook& look) {
    return GroupTemplate(std::move(name), look);
}

// The flag turns repeated calls into no-ops, so callers need not track whether the names are
// already registered.
void RegisterUnitTemplates() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterTemplate(GroupTemplate("MeleeGroup", {UnitLook::Weapon::Sword}));
    RegisterTemplate(GroupTemplate("RangedGroup", {UnitLook::Weapon::Bow, 0.3f, 1.4f}));
    RegisterTemplate(GroupTemplate(
        "MeleeAreaGroup", {UnitLook::Weapon::Hammer, 0.42f, 1.6f, UnitLook::Build::Heavy}));
    RegisterTemplate(GroupTemplate("RangedAreaGroup", {UnitLook::Weapon::Staff, 0.32f, 1.5f}));
    RegisterTemplate(GroupTemplate("ScoutGroup", {UnitLook::Weapon::Dagger, 0.26f, 1.15f}));
    RegisterTemplate(GroupTemplate(
        "KnightGroup", {UnitLook::Weapon::Sword, 0.47f, 1.85f, UnitLook::Build::Heavy}));
    UnitPoolSet& pools = Pools();
    // The registry holds pointers into the static set, not copies, so a change to a pool's
    // settings is seen under its name too.
    Registry<const PoolData*>::Register("ArrowPool", &pools.arrows);
    Registry<const PoolData*>::Register("BombPool", &pools.bombs);
    Registry<const PoolData*>::Register("BurstPool", &pools.bursts);
}

// Safe to call before registration: whichever call comes first builds the set.
std::vector<PoolData*> UnitPools() {
    UnitPoolSet& pools = Pools();
    return {&pools.arrows, &pools.bombs, &pools.bursts};
}

}  // namespace game
