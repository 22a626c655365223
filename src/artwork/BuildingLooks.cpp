/*
 * Assembles a conquerable building from scaled boxes, cylinders and cones, and prepares what its
 * fall will need. BuildBuildingModel drives it: it puts up block and roof, has Walls add the
 * battlements and front, and passes the banners Walls returns to Debris, which makes loose copies
 * of them. Smoke and Confetti only set up particle systems that wait to be played. The flag, the
 * particles and the material swaps end up in a BuildingGraphics component, the debris in a
 * ConquestDebris. Meshes and materials come mostly from one shared set, so changing one of them
 * changes it on every building.
 */
#include "artwork/BuildingLooks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "artwork/BlobShadow.h"
#include "artwork/MeshPart.h"
#include "artwork/ScreenSprites.h"
#include "audio/AudioData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "foundation/Registry.h"
#include "presentation/BuildingGraphics.h"
#include "presentation/ConquestDebris.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Material;
using engine::Mesh;
using glm::vec3;

// The meshes measure 1 across and 1 high, so the scale given to MeshPart is the part's size. The
// material objects also serve as keys: the overrides in BuildBuildingModel name `roof` and
// `opponentCloth`, so a part given its own copy of either would miss the swap.
struct Parts {
    std::shared_ptr<Mesh> box = Mesh::Box();
    std::shared_ptr<Mesh> cylinder = Mesh::Cylinder(0.5f, 1, 12);
    std::shared_ptr<Mesh> cone = Mesh::Cone(0.5f, 1, 12);
    std::shared_ptr<Material> stone = Material::Lit({0.70f, 0.68f, 0.63f, 1}, "Battlement");
    std::shared_ptr<Material> dark = Material::Lit({0.22f, 0.17f, 0.13f, 1}, "Opening");
    std::shared_ptr<Material> wood = Material::Lit({0.45f, 0.30f, 0.16f, 1}, "Pole");
    std::shared_ptr<Material> opponentCloth =
        Material::Lit(ScreenSprites::kOpponentColor, "Banner");
    std::shared_ptr<Material> playerCloth =
        Material::Lit(ScreenSprites::kPlayerColor, "BannerTaken");
    std::shared_ptr<Material> playerRoof = Material::Lit({0.17f, 0.36f, 0.78f, 1}, "RoofTaken");
    std::shared_ptr<Material> gold = Material::Lit(ScreenSprites::kGold, "Gold");
    std::shared_ptr<Material> wall = Material::Lit({0.62f, 0.6f, 0.56f, 1}, "Wall");
    std::shared_ptr<Material> roof = Material::Lit({0.6f, 0.16f, 0.14f, 1}, "Roof");
    std::shared_ptr<Mesh> roofCone = Mesh::Cone(0.5f, 1, 4);
};

// Built on the first call and kept until the program ends. The const covers the pointers only; the
// meshes and materials behind them can still be altered, for all buildings at once.
const Parts& Look() {
    static const Parts parts;
    return parts;
}

// The wall banners, which tear off when the building falls.
std::vector<GameObject*> Walls(engine::Transform& m, vec3 size) {
    const Parts& p = Look();
    // Battlements along the top of the front and side walls.
    for (float x = -size.x * 0.5f + 0.3f; x <= size.x * 0.5f - 0.3f; x += 0.9f)
        MeshPart("Merlon", m, p.box, p.stone, {x, size.y + 0.25f, -size.z * 0.5f + 0.2f},
                 {0.5f, 0.5f, 0.4f});
    // Starts 1.1 behind the front edge because the front row already fills the corners. A depth of
    // 4 gives z = -0.9, 0 and 0.9 (the limit is 1.7), so three merlons a side.
    for (float z = -size.z * 0.5f + 1.1f; z <= size.z * 0.5f - 0.3f; z += 0.9f)
        for (float side : {-1.0f, 1.0f})
            MeshPart("Merlon", m, p.box, p.stone,
                     {side * (size.x * 0.5f - 0.2f), size.y + 0.25f, z}, {0.4f, 0.5f, 0.5f});
    // The front (-z) faces the player's army: a door, windows and two banners.
    const float front = -size.z * 0.5f - 0.06f;
    // Half of the 1.8 height puts the door's foot on the ground. `front` lies 0.06 before the wall
    // and the door is 0.1 thick, so its back stays 0.01 clear of the wall's face.
    MeshPart("Door", m, p.box, p.dark, {0, 0.9f, front}, {1.3f, 1.8f, 0.1f});
    MeshPart("DoorArch", m, p.cylinder, p.dark, {0, 1.8f, front}, {1.3f, 0.1f, 1.3f});
    std::vector<GameObject*> banners;
    for (float side : {-1.0f, 1.0f}) {
        MeshPart("Window", m, p.box, p.dark, {side * size.x * 0.25f, size.y * 0.7f, front},
                 {0.45f, 0.7f, 0.1f});
        banners.push_back(MeshPart("Banner", m, p.box, p.opponentCloth,
                                   {side * size.x * 0.3f, size.y * 0.38f, front - 0.02f},
                                   {0.6f, 1.4f, 0.06f}));
    }
    // Corner turrets on the bigger keeps.
    if (size.x >= 4.4f) {
        for (float sx : {-1.0f, 1.0f}) {
            // Front corners only. With size.y = 5 the turret is centred at 3 and 6 high, so it
            // stands on the ground and tops the wall by 1; its roof then spans 6 to 7.4.
            const vec3 corner{sx * size.x * 0.5f, 0, -size.z * 0.5f};
            MeshPart("Turret", m, p.cylinder, p.stone, corner + vec3(0, size.y * 0.6f, 0),
                     {1.3f, size.y * 1.2f, 1.3f});
            MeshPart("TurretRoof", m, p.cone, p.roof, corner + vec3(0, size.y * 1.2f + 0.7f, 0),
                     {1.7f, 1.4f, 1.7f});
        }
    }
    return banners;
}

// A fixed scatter in [0, 1) for piece k: every fall looks alike and draws nothing from the
// game's random source.
float Scatter(int k, float salt) {
    // `salt` gives the same piece several unrelated values.
    const float v = std::sin(static_cast<float>(k) * 12.9898f + salt * 78.233f) * 43758.5453f;
    // Subtracting the floor, not the truncated value, keeps negative input in range: -2.3 gives
    // 0.7.
    return v - std::floor(v);
}

// The fall's rubble, stones of the walls and the battlements thrown off the front and the sides,
// and a falling copy of each wall banner, under `building` beside the model. They share the
// model's box mesh and materials, so they join its instanced batches.
void Debris(engine::Transform& building, vec3 size, const std::vector<GameObject*>& banners) {
    const Parts& p = Look();
    GameObject* root = GameObject::Create("Debris", &building);
    auto& debris = root->AddComponent<ConquestDebris>();
    constexpr int kStones = 16;
    for (int k = 0; k < kStones; ++k) {
        // Each value drives several traits: `a` the place along the wall and the upward speed, `b`
        // the height and spin, `c` the size and outward speed. Changing one salt therefore changes
        // all of its traits.
        const float a = Scatter(k, 1), b = Scatter(k, 2), c = Scatter(k, 3);
        // Half of them off the front, which faces the army, a quarter off each side.
        const int face = k % 4;
        const float height = size.y * (0.5f + 0.5f * b);
        vec3 start, out;
        if (face < 2) {
            start = {(a - 0.5f) * size.x, height, -size.z * 0.5f};
            // The sideways part has the sign of the stone's offset from the middle, so the front
            // stones fan out and don't cross.
            out = {(a - 0.5f) * 1.4f, 0, -1};
        } else {
            const float side = face == 2 ? -1.0f : 1.0f;
            start = {side * size.x * 0.5f, height, (a - 0.5f) * size.z};
            // z runs from -0.7 to 0.1, so the side stones mostly lean towards the front as well.
            out = {side, 0, (a - 0.5f) * 0.8f - 0.3f};
        }
        const float edge = 0.3f + 0.32f * c;
        const vec3 scale{edge, edge * (0.6f + 0.5f * b), edge * (0.7f + 0.4f * a)};
        GameObject* stone = MeshPart("Rubble", root->transform(), p.box, k % 3 ? p.stone : p.wall,
                                     start, scale, {a * 90, b * 90, c * 90});
        ConquestDebris::Piece piece;
        piece.transform = &stone->transform();
        piece.position = start;
        // Read back from the transform, so the piece starts from the same turn that MeshPart was
        // given in degrees.
        piece.rotation = stone->transform().LocalRotation();
        // Normalizing first makes the outward speed depend on `c` alone, 1.6 to 3.6, whatever the
        // slant of `out`; the upward speed is 3 to 7.
        piece.velocity = glm::normalize(out) * (1.6f + 2 * c) + vec3(0, 3 + 4 * a, 0);
        piece.spin = glm::normalize(vec3(b - 0.5f, c - 0.5f, a - 0.45f)) * (5 + 6 * b);
        // Half the thinnest side is the height of the centre when the stone lies flat: sides of
        // 0.5, 0.3 and 0.45 give 0.15.
        piece.rest = std::min({scale.x, scale.y, scale.z}) * 0.5f;
        debris.pieces.push_back(piece);
    }
    for (GameObject* banner : banners) {
        const engine::Transform& on = banner->transform();
        GameObject* cloth = MeshPart("FallingBanner", root->transform(), p.box, p.opponentCloth,
                                     on.LocalPosition(), on.LocalScale());
        ConquestDebris::Piece piece;
        piece.transform = &cloth->transform();
        // This position is local to the model but is used under the building, so the copy covers
        // its banner only while the model sits unmoved, unturned and unscaled at the building's
        // origin.
        piece.position = on.LocalPosition();
        piece.velocity = {0, 0, -1.1f};  // away from the wall, towards the army
        // For the 0.06 thick cloth this is 0.05, half its thickness plus a gap of 0.02 above the
        // ground.
        piece.rest = on.LocalScale().z * 0.5f + 0.02f;
        piece.banner = true;
        // Ties the loose copy to the banner on the wall that it stands in for.
        piece.part = banner;
        debris.pieces.push_back(piece);
    }
}

engine::ParticleSystem& Smoke(engine::Transform& m, vec3 size) {
    GameObject* go = GameObject::Create("Smoke", &m);
    go->transform().SetLocalPosition({0, 0.5f, -size.z * 0.5f});
    auto& smoke = go->AddComponent<engine::ParticleSystem>();
    smoke.playOnAwake = false;
    smoke.loop = true;
    // Leaves the steady rate as the only source: 40 a second living 1.6 s each is about 64 puffs
    // at a time.
    smoke.bursts.clear();
    smoke.SetRateOverTime(40);
    smoke.shapeRadius = size.x * 0.5f;
    smoke.startLifetime = 1.6f;
    smoke.startSpeedMin = 0.5f;
    smoke.startSpeedMax = 1.5f;
    smoke.startSize = 1.4f;
    smoke.gravity = -1.5f;  // drifts upward
    smoke.startColor = {0.55f, 0.52f, 0.5f, 0.8f};
    smoke.endColor = {0.35f, 0.33f, 0.32f, 0};
    smoke.sizeStart = 0.6f;
    smoke.sizeEnd = 1.6f;
    return smoke;
}

engine::ParticleSystem& Confetti(engine::Transform& m, vec3 at, engine::Color color) {
    GameObject* go = GameObject::Create("Confetti", &m);
    go->transform().SetLocalPosition(at);
    auto& confetti = go->AddComponent<engine::ParticleSystem>();
    confetti.playOnAwake = false;
    confetti.bursts = {{0, 45}};
    confetti.duration = 0.2f;
    confetti.startLifetime = 1.4f;
    confetti.startSpeedMin = 4;
    confetti.startSpeedMax = 9;
    confetti.startSize = 0.3f;
    confetti.gravity = 7;
    confetti.startColor = color;
    // Same colour with zero alpha, so the pieces fade without changing hue.
    confetti.endColor = {color.r, color.g, color.b, 0};
    confetti.sizeStart = 1;
    confetti.sizeEnd = 0.6f;
    return confetti;
}

}  // namespace

// `size` is width, height and depth, with the origin at the middle of the foot. The model must
// already have a parent, since the debris is hung there. Call it once per model: each call adds a
// full set of parts.
void BuildBuildingModel(GameObject& model, vec3 size) {
    const Parts& p = Look();
    engine::Transform& m = model.transform();
    MeshPart("Block", m, p.box, p.wall, {0, size.y * 0.5f, 0}, size);
    BlobShadow(m, std::max(size.x, size.z) * 0.62f, size.y + 3);
    MeshPart("Block", m, p.roofCone, p.roof, {0, size.y + 1, 0}, {size.x * 1.3f, 2, size.z * 1.3f});
    const std::vector<GameObject*> banners = Walls(m, size);
    BF_ASSERT(m.Parent(), "the model lies under its building");
    Debris(*m.Parent(), size, banners);

    // The flag stands on the roof's tip; its cloth hangs from the top of the pole and is folded
    // (x scale 0) until the building is taken.
    const float tip = size.y + 2;
    // With size.y = 4 the tip is at 6 and the pole runs from 5.2 to 8, its foot sunk into the roof
    // and its top just under the knob's centre.
    MeshPart("FlagPole", m, p.cylinder, p.wood, {0, tip + 0.6f, 0}, {0.12f, 2.8f, 0.12f});
    MeshPart("FlagKnob", m, Mesh::Sphere(0.5f, 10, 6), p.gold, {0, tip + 2.05f, 0}, vec3(0.28f));
    // The mount holds the place and the flag holds the scale, so the flag can be unfolded without
    // moving it.
    GameObject* mount = GameObject::Create("FlagMount", &m);
    mount->transform().SetLocalPosition({0, tip - 0.8f, 0});
    GameObject* flag = GameObject::Create("Flag", &mount->transform());
    flag->transform().SetLocalScale({0, 1, 1});
    // The cloth's inner edge is at 0.8 - 0.75 = 0.05, just inside the pole's radius of 0.06, so it
    // opens outward from the pole as the x scale grows.
    MeshPart("Cloth", flag->transform(), p.box, p.playerCloth, {0.8f, -0.5f, 0},
             {1.5f, 0.95f, 0.06f});

    auto& graphics = model.AddComponent<BuildingGraphics>();
    graphics.flag = &flag->transform();
    graphics.matFaction = Faction::Opponent;
    // The turret roofs use this material too, so they change along with the main roof.
    graphics.matOverride.Add(p.roof, p.playerRoof);
    graphics.matOverride.Add(p.opponentCloth, p.playerCloth);
    graphics.smokeParticles = &Smoke(m, size);
    const vec3 top{0, tip + 2, 0};
    graphics.conquerParticles = {&Confetti(m, top, ScreenSprites::kPlayerColor),
                                 &Confetti(m, top, ScreenSprites::kGold),
                                 &Confetti(m, top, {1, 1, 1, 1})};
    // Find yields a pointer to the stored pointer, or null when no such cue is registered;
    // conquerSFX then keeps its default.
    if (const AudioData* const* cue = Registry<const AudioData*>::Find("conquest"))
        graphics.conquerSFX = *cue;
}

}  // namespace game
