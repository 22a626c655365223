#include "scene/BuildingTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include "artwork/BuildingLooks.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/PoolData.h"
#include "foundation/Registry.h"
#include "match/Building.h"
#include "match/GameDesignSO.h"
#include "scene/UnitTemplates.h"
#include "units/DamageFlash.h"
#include "units/HealthBar.h"
#include "units/Hurtbox.h"
#include "units/PropertyBlockManager.h"
#include "units/Unit.h"

namespace game {

namespace {

using engine::GameObject;

UnitSO MakeGuard(const char* id, AttackType type) {
    UnitSO card;
    card.id = id;
    card.unitName = id;
    card.attackType = type;
    card.stats.atk = type == AttackType::Melee ? 6 : 5;
    card.stats.health = type == AttackType::Melee ? 70 : 45;
    card.stats.moveSpeed = 3;
    card.stats.visionRange = type == AttackType::Melee ? 5 : 7;
    card.stats.alliesAlertRange = 5;
    card.stats.atkRange = type == AttackType::Melee ? 1.2f : 6;
    card.stats.atkRate = 1;
    card.moneyDropProbability = 1;
    card.moneyDrop = {3, 6};
    if (type == AttackType::Ranged)
        if (const PoolData* const* pool = Registry<const PoolData*>::Find("ArrowPool"))
            card.projectilePool = *pool;
    return card;
}

UnitSO MakeBuildingCard(const char* id, float health) {
    UnitSO card;
    card.id = id;
    card.unitName = id;
    card.stats.health = health;
    card.stats.atk = 0;
    card.stats.visionRange = 0;
    card.stats.atkRange = 0;
    card.moneyDropProbability = 0;
    return card;
}

struct BuildingKind {
    std::string name;
    UnitSO card;
    glm::vec3 size;
    int meleeGuards;
    int archerGuards;
    int guardLevel = 0;  // merge level of the guards: stronger garrisons in later worlds
};

std::vector<BuildingKind>& Kinds() {
    static std::vector<BuildingKind> kinds = [] {
        std::vector<BuildingKind> k;
        k.push_back({"Tower", MakeBuildingCard("Tower", 250), {3.5f, 5, 3.5f}, 2, 1});
        k.push_back({"Fort", MakeBuildingCard("Fort", 400), {4.5f, 4.5f, 4}, 3, 1});
        k.push_back({"Castle", MakeBuildingCard("Castle", 600), {5.5f, 6, 4.5f}, 3, 2, 1});
        // Later worlds: bigger and tougher garrisons, and the fortress of the boss levels.
        k.push_back({"Barracks", MakeBuildingCard("Barracks", 450), {5, 4, 4.5f}, 4, 1, 0});
        k.push_back({"Keep", MakeBuildingCard("Keep", 800), {5, 6.5f, 5}, 4, 3, 1});
        k.push_back({"Fortress", MakeBuildingCard("Fortress", 1400), {7, 7, 6}, 6, 3, 2});
        return k;
    }();
    return kinds;
}

struct Stone {
    std::shared_ptr<engine::Material> wall = engine::Material::Lit({0.62f, 0.6f, 0.56f, 1}, "Wall");
    std::shared_ptr<engine::Material> roof = engine::Material::Lit({0.6f, 0.16f, 0.14f, 1}, "Roof");
    std::shared_ptr<engine::Mesh> box = engine::Mesh::Box();
    std::shared_ptr<engine::Mesh> cone = engine::Mesh::Cone(0.5f, 1, 4);
};

const Stone& Look() {
    static const Stone stone;
    return stone;
}

void Block(engine::Transform& parent, const std::shared_ptr<engine::Mesh>& mesh,
           const std::shared_ptr<engine::Material>& material, glm::vec3 position, glm::vec3 scale) {
    GameObject* go = GameObject::Create("Block", &parent);
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalScale(scale);
    go->AddComponent<engine::MeshRenderer>(mesh, material);
}

engine::ObjectTemplate BuildingTemplate(const BuildingKind& kind) {
    return engine::ObjectTemplate(kind.name, [&kind] {
        GameObject* root = GameObject::Create(kind.name);
        auto& volume = root->AddComponent<engine::BoxCollider>(kind.size);
        volume.SetCenter({0, kind.size.y * 0.5f, 0});
        root->AddComponent<Hurtbox>();

        const Stone& look = Look();
        GameObject* graphics = GameObject::Create("Graphics", &root->transform());
        Block(graphics->transform(), look.box, look.wall, {0, kind.size.y * 0.5f, 0}, kind.size);
        Block(graphics->transform(), look.cone, look.roof, {0, kind.size.y + 1, 0},
              {kind.size.x * 1.3f, 2, kind.size.z * 1.3f});
        DressBuilding(*graphics, kind.size);
        graphics->AddComponent<PropertyBlockManager>();
        graphics->AddComponent<DamageFlash>();

        // A base width of 4 under a width scale of 0.5 to 1.25 spans 2 to 5 world units and
        // keeps the frame's sides about as thick as its top and bottom.
        // In front of the roof, clear of the screen's top bar even for the tallest buildings.
        HealthBar& bar = BuildHealthBar(
            root->transform(), {0, kind.size.y + 0.9f, -kind.size.z * 0.5f - 0.6f}, {4, 0.55f});
        bar.maxHealthRange = {100, 800};
        bar.xSizeRange = {0.5f, 1.25f};

        // Guards stand in a row in front of the walls, facing the player's side.
        GameObject* units = GameObject::Create("Units", &root->transform());
        const int guards = kind.meleeGuards + kind.archerGuards;
        for (int i = 0; i < guards; ++i) {
            const bool archer = i >= kind.meleeGuards;
            const float x = (i - (guards - 1) * 0.5f) * 1.4f;
            const float z = -kind.size.z * 0.5f - (archer ? 1.2f : 2.6f);
            const UnitLook guardLook{archer ? UnitLook::Weapon::Bow : UnitLook::Weapon::Sword};
            GameObject* guard = BuildUnit(archer ? &ArcherGuardCard() : &MeleeGuardCard(),
                                          guardLook, &units->transform(), {x, 0, z});
            guard->transform().SetLocalEulerAngles({0, 180, 0});
            guard->GetComponent<Unit>()->level = kind.guardLevel;
        }

        auto& building = root->AddComponent<Building>();
        building.data = &kind.card;
        building.curHealth = kind.card.stats.health;
        building.unitsContainer = &units->transform();
        return root;
    });
}

}  // namespace

const UnitSO& MeleeGuardCard() {
    static const UnitSO card = MakeGuard("Guard", AttackType::Melee);
    return card;
}

const UnitSO& ArcherGuardCard() {
    static const UnitSO card = MakeGuard("Archer", AttackType::Ranged);
    return card;
}

void RegisterBuildingTemplates() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    for (const BuildingKind& kind : Kinds()) RegisterTemplate(BuildingTemplate(kind));
}

}  // namespace game
