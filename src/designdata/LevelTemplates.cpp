/*
 * Turns the level list in levels.json into templates that build a root object with its buildings
 * when instantiated. RegisterLevelTemplates checks one entry at a time, collects its placements
 * and passes them to MakeLevelTemplate, whose closure goes into TemplateRegistry. A failed check
 * throws at once, and levels registered before the bad entry stay registered.
 */
#include "designdata/LevelTemplates.h"

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "designdata/JsonReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "foundation/Registry.h"

namespace game {

namespace {

struct BuildingPlacement {
    engine::ObjectTemplate buildingTemplate;
    // y has no field in the file and stays 0.
    glm::vec3 position{0};
};

engine::ObjectTemplate MakeLevelTemplate(const std::string& name,
                                         std::vector<BuildingPlacement> buildings) {
    // The closure owns copies of the name and the placements, so it can run many times after the
    // JSON is gone.
    return engine::ObjectTemplate(name, [name, buildings] {
        engine::GameObject* root = engine::GameObject::Create(name);
        // List order decides the order in which buildings are created under the root. The
        // quaternion takes w first, so this is no rotation.
        for (const BuildingPlacement& b : buildings)
            engine::Instantiate(b.buildingTemplate, b.position, glm::quat{1, 0, 0, 0},
                                &root->transform());
        return root;
    });
}

}  // namespace

void RegisterLevelTemplates(const std::filesystem::path& contentRoot) {
    // A level is a row of a few buildings on the battlefield; the camera follows them along z.
    constexpr std::size_t kMaxBuildings = 32;
    constexpr NumberRange kPosition{-1000, 1000};
    const JsonReader r(contentRoot, "levels.json");
    const nlohmann::json* levels = r.List(r.Root(), "levels", "levels");
    // List returns null for an absent key, which is an error here; an empty list passes and
    // registers nothing.
    if (!levels) r.Fail("levels", "expected a list of levels");
    for (std::size_t i = 0; i < levels->size(); ++i) {
        const nlohmann::json& lo = (*levels)[i];
        const std::string p = fmt::format("levels[{}].", i);
        if (!lo.is_object()) r.Fail(fmt::format("levels[{}]", i), "expected an object");
        std::string name;
        r.ReadName(lo, "name", p + "name", name);
        // ReadName lets an absent name through, so this is where it is caught.
        if (name.empty()) r.Fail(p + "name", "missing: every level template needs a name");
        const nlohmann::json* list = r.List(lo, "buildings", p + "buildings");
        if (!list || list->empty()) r.Fail(p + "buildings", "the level has no building");
        if (list->size() > kMaxBuildings)
            r.Fail(p + "buildings", fmt::format("{} buildings; a level holds at most {}",
                                                list->size(), kMaxBuildings));
        std::vector<BuildingPlacement> buildings;
        for (std::size_t k = 0; k < list->size(); ++k) {
            const nlohmann::json& bo = (*list)[k];
            const std::string bp = fmt::format("{}buildings[{}].", p, k);
            // Drops the trailing dot: "levels[0].buildings[2]." is reported as
            // "levels[0].buildings[2]".
            if (!bo.is_object()) r.Fail(bp.substr(0, bp.size() - 1), "expected an object");
            BuildingPlacement b;
            r.ReadAsset(bo, "template", bp + "template", b.buildingTemplate);
            // An unknown name has already failed inside ReadAsset; this catches an absent or empty
            // one.
            if (!b.buildingTemplate) r.Fail(bp + "template", "missing: name a building template");
            r.Read(bo, "x", bp + "x", b.position.x, kPosition);
            r.Read(bo, "z", bp + "z", b.position.z, kPosition);
            r.WarnUnknown(bo, bp, {"template", "x", "z"});
            buildings.push_back(std::move(b));
        }
        r.WarnUnknown(lo, p, {"name", "buildings"});
        TemplateRegistry::Register(name, MakeLevelTemplate(name, std::move(buildings)));
    }
    r.WarnUnknown(r.Root(), "", {"levels"});
}

}  // namespace game
