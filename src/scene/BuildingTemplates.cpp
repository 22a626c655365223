#include "scene/BuildingTemplates.h"

#include "artwork/BuildingLooks.h"
#include "designdata/BuildingDesign.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "foundation/Registry.h"
#include "scene/UnitTemplates.h"
#include "units/Building.h"
#include "units/DamageFlash.h"
#include "units/HealthBar.h"
#include "units/Hurtbox.h"
#include "units/PropertyBlockManager.h"
#include "units/Unit.h"

namespace game {

namespace {

using engine::GameObject;

using Kind = BuildingDesign::Kind;

engine::ObjectTemplate BuildingTemplate(const BuildingDesign& design, const Kind& kind) {
    return engine::ObjectTemplate(kind.name, [&design, &kind] {
        GameObject* root = GameObject::Create(kind.name);
        auto& volume = root->AddComponent<engine::BoxCollider>(kind.size);
        volume.SetCenter({0, kind.size.y * 0.5f, 0});
        root->AddComponent<Hurtbox>();

        GameObject* graphics = GameObject::Create("Graphics", &root->transform());
        BuildBuildingModel(*graphics, kind.size);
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
            GameObject* guard = BuildUnit(archer ? &design.archerGuard : &design.meleeGuard,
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

void RegisterBuildingTemplates(const std::filesystem::path& contentRoot) {
    // Loaded once per process: the templates point at these records.
    static const BuildingDesign design = LoadBuildingDesign(contentRoot);
    for (const Kind& kind : design.kinds) RegisterTemplate(BuildingTemplate(design, kind));
}

}  // namespace game
