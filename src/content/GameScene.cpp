/*
 * Builds the playable scene in code and registers it with the scene manager. The templates are
 * registered first, then the design is loaded once and kept for the whole process, and each scene
 * load runs BuildGameScene on that same design. The creation steps run in a fixed order: design
 * and saved records come first because later steps read them, then the managers, camera, grid and
 * slot bar. Objects are wired together by plain pointers to components and transforms of the same
 * scene. An optional last object starts the level once everything stands.
 */
#include "content/GameScene.h"

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "content/ContentPaths.h"
#include "content/GameDesignLoader.h"
#include "content/LevelTemplates.h"
#include "content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/BuildingManager.h"
#include "match/GameDesign.h"
#include "match/MatchManager.h"
#include "placement/Grid.h"
#include "placement/Slot.h"
#include "placement/SlotsController.h"
#include "placement/UnitManager.h"
#include "presentation/CameraController.h"
#include "progress/SaveLoadManager.h"
#include "screens/CardGraphics.h"

namespace game {

namespace {

// Starts the saved next level on the scene's first frame, after every component woke and
// MatchManager copied the saved indexes.
class LevelStarter : public engine::Component {
public:
    // Start is used rather than Awake so that PlayLevel finds the other components already woken.
    void Start() override {
        if (MatchManager::Instance) MatchManager::Instance->PlayLevel();
    }
};

// Anchor and pivot are fractions of the parent and of the object itself. Giving both the same
// value, such as {0.5, 1}, lays the object against that edge from the inside.
engine::GameObject* UiObject(const char* name, engine::Transform& parent, glm::vec2 anchor,
                             glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent);
    go->AddComponent<engine::RectTransform>().Place(anchor, pivot, position, size);
    return go;
}

// The pivot is fixed at the centre, so the position names the middle of the text box, not a
// corner.
engine::Text& Label(const char* name, engine::Transform& parent, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, float fontSize) {
    engine::GameObject* go = UiObject(name, parent, anchor, {0.5f, 0.5f}, position, size);
    auto& text = go->AddComponent<engine::Text>();
    text.fontSize = fontSize;
    text.bold = true;
    return text;
}

// --- Steps of the scene, in order. ---

// Publishes the design before any other creation step reads it; survives reloads.
void CreateGameDesign(const GameDesignSO& design) {
    engine::GameObject::Create("GameDesign")->AddComponent<GameDesign>(&design);
}

// Loads the saved records before any creation step reads them.
void CreateSaveLoadManager() {
    engine::GameObject::Create("SaveLoadManager")->AddComponent<SaveLoadManager>();
}

void CreateMatchManagers() {
    engine::GameObject::Create("MatchManager")->AddComponent<MatchManager>();
    engine::GameObject::Create("BuildingManager")->AddComponent<BuildingManager>();
    auto& units = engine::GameObject::Create("UnitManager")->AddComponent<UnitManager>();
    // When no such template is registered, the manager keeps its default graphic.
    if (const auto* graphic = TemplateRegistry::Find("UnitGroupGraphic"))
        units.unitGroupGraphic = *graphic;
}

// The camera rig: it stands at the building to attack; the camera looks down on the grid in
// front of it.
void CreateCamera() {
    engine::GameObject* rig = engine::GameObject::Create("CameraRig");
    engine::GameObject* camera = engine::GameObject::Create("Main Camera", &rig->transform());
    camera->SetTag("MainCamera");
    // From height 18 and tilted 48 degrees down, the centre of the view meets the rig's ground
    // plane about 16.2 units ahead, near local z -7.8. Changing the height or the tilt moves that
    // point along the grid.
    camera->transform().SetLocalPosition({0, 18, -24});
    camera->transform().SetLocalEulerAngles({48, 0, 0});
    camera->AddComponent<engine::Camera>().fieldOfView = 60;
    auto& controller = rig->AddComponent<CameraController>();
    controller.cameraChild = &camera->transform();
    // Equals the camera's local z set above, so the controller's resting zoom agrees with where
    // the camera starts; change the two together. The fight zoom of -20 is 4 units closer.
    controller.zoom = -24;
    controller.fightZoom = -20;
    controller.transitionTime = 1.5f;
}

// Hands over a recipe, not an object: each run of the lambda makes a fresh line with this width
// and colour.
engine::ObjectTemplate GridLineTemplate() {
    return engine::ObjectTemplate("GridLine", [] {
        engine::GameObject* go = engine::GameObject::Create("GridLine");
        auto& line = go->AddComponent<engine::LineRenderer>();
        line.width = 0.06f;
        line.color = {1, 1, 1, 0.45f};
        return go;
    });
}

engine::ObjectTemplate UnitPlacedParticleTemplate() {
    return engine::ObjectTemplate("UnitPlacedParticle", [] {
        engine::GameObject* go = engine::GameObject::Create("UnitPlacedParticle");
        auto& particles = go->AddComponent<engine::ParticleSystem>();
        // One burst, not a steady stream; the particles fade out because the end colour has alpha
        // 0.
        particles.bursts = {{0, 24}};
        particles.startLifetime = 0.6f;
        particles.shapeRadius = 0.6f;
        particles.startColor = {1, 0.95f, 0.6f, 1};
        particles.endColor = {1, 0.8f, 0.3f, 0};
        return go;
    });
}

void CreateGrid() {
    engine::GameObject* go = engine::GameObject::Create("Grid");
    engine::GameObject* marker = engine::GameObject::Create("GridMarker", &go->transform());
    // Lifted slightly off the grid's own plane so the flat sprite does not flicker against a
    // surface lying at the same height.
    marker->transform().SetLocalPosition({0, 0.02f, 0});
    auto& sprite = marker->AddComponent<engine::SpriteRenderer>();
    sprite.flat = true;
    sprite.size = {0.9f, 0.9f};
    auto& grid = go->AddComponent<Grid>();
    grid.zOffsetFromTarget = 12;
    grid.gridWidth = 10;
    grid.gridSize = {5, 4};
    grid.gridLineTemplate = GridLineTemplate();
    // The marker is a child of the grid object, so the sprite this pointer names belongs to the
    // same hierarchy as the grid that recolours it.
    grid.gridMarker = &sprite;
    grid.gridMarkerNormal = {1, 1, 1, 0.55f};
    grid.gridMarkerMerge = {0.35f, 1, 0.35f, 0.8f};
    grid.unitPlacedParticleTemplate = UnitPlacedParticleTemplate();
}

// One card of the slot bar: background, icon, cost and uses.
void CreateSlot(engine::Transform& container, int index, float x) {
    // The icon, the cost badge and the uses badge are children of the card, and CardGraphics gets
    // pointers to them to update later. The template name is the same for each card, so the slot
    // number is appended next.
    engine::GameObject* go =
        UiObject("Slot", container, {0, 0.5f}, {0.5f, 0.5f}, {x, 0}, {300, 330});
    go->SetName("Slot" + std::to_string(index));
    go->AddComponent<engine::Image>().SetColor({0.16f, 0.2f, 0.3f, 0.95f});
    auto& face = go->AddComponent<CardGraphics>();
    engine::GameObject* icon =
        UiObject("Icon", go->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {240, 240});
    face.icon = &icon->AddComponent<engine::Image>();
    // Presses on the icon pass through to the card's background, so the icon does not take them
    // away from the slot.
    face.icon->raycastTarget = false;
    engine::GameObject* cost =
        UiObject("UsageCost", go->transform(), {0.5f, 1}, {0.5f, 1}, {0, 0}, {300, 70});
    cost->AddComponent<engine::Image>().SetColor({0.95f, 0.75f, 0.2f, 1});
    face.usageCostContainer = cost;
    face.usageCostText =
        &Label("UsageCostText", cost->transform(), {0.5f, 0.5f}, {0, 0}, {300, 70}, 44);
    face.usageCostText->SetColor({0.15f, 0.1f, 0, 1});
    engine::GameObject* uses =
        UiObject("UsagesLeft", go->transform(), {1, 0}, {1, 0}, {0, 0}, {110, 60});
    face.usagesLeftContainer = uses;
    face.usagesLeftText =
        &Label("UsagesLeftText", uses->transform(), {0.5f, 0.5f}, {0, 0}, {110, 60}, 36);
    // Each card makes its own greyscale material, so changing one card's material leaves the
    // others alone.
    face.uiGrayscaleMat = std::make_shared<engine::Material>(
        engine::Shader::Get(engine::ShaderKind::UIGreyscale), "UIGreyscale");
    // Ties the card to the match slot with the same number; it must match the loop index that also
    // set its position.
    go->AddComponent<Slot>().index = index;
}

void CreateMatchScreen() {
    engine::GameObject* canvasObject = engine::GameObject::Create("MatchCanvas");
    canvasObject->AddComponent<engine::Canvas>().sortingOrder = 0;
    engine::Transform& canvas = canvasObject->transform();
    canvasObject->AddComponent<engine::RectTransform>();

    engine::GameObject* bar =
        UiObject("SlotBar", canvas, {0.5f, 1}, {0.5f, 1}, {0, 0}, {1080, 380});
    bar->AddComponent<engine::Image>().SetColor({0.05f, 0.07f, 0.12f, 0.85f});
    engine::GameObject* slots =
        UiObject("Slots", bar->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {1080, 380});
    // Centres are measured from the left edge in steps of 360: 180, 540, 900. Cards are 300 wide,
    // which leaves 60 between neighbours, and three of them fill the bar's width of 1080.
    for (int k = 0; k < MatchManager::kSlotCount; ++k)
        CreateSlot(slots->transform(), k, 180 + 360.0f * k);
    // The bar takes the top 380 units. A box 90 high centred at -430 spans -385 to -475, just
    // below it.
    engine::Text& message = Label("GridFullMessage", canvas, {0.5f, 1}, {0, -430}, {900, 90}, 56);
    message.SetText("The grid is full!");
    message.SetColor({1, 0.85f, 0.3f, 1});

    auto& controller = bar->AddComponent<SlotsController>();
    controller.slotsContainer = &slots->transform();
    controller.gridFullMessage = &message.gameObject();
}

}  // namespace

// The flag is set after the registration returns, so a call that throws leaves it unset and the
// next call tries again.
void RegisterContent() {
    static bool registered = false;
    if (registered) return;
    RegisterLevelTemplates(ContentRoot());
    registered = true;
}

// Loads on the first call only; later calls return the same object. The static owns it until the
// process ends, so callers may keep the reference across scene reloads. If loading throws, the
// pointer stays empty and the next call loads again.
const GameDesignSO& LoadedGameDesign() {
    static std::unique_ptr<GameDesignContent> content;
    if (!content) {
        RegisterContent();
        content = LoadGameDesign(ContentRoot());
    }
    return content->design;
}

// Keep the order of the steps: the design and the saved records must exist before the steps after
// them run. Without startLevel the scene is built but no level begins by itself.
void BuildGameScene(const GameDesignSO& design, const GameSceneOptions& options) {
    CreateGameDesign(design);
    CreateSaveLoadManager();
    CreateMatchManagers();
    CreateCamera();
    CreateGrid();
    CreateMatchScreen();
    if (options.startLevel)
        engine::GameObject::Create("LevelStarter")->AddComponent<LevelStarter>();
}

// The design is loaded here, not at the first scene load, so bad content shows up at registration.
// The lambda holds a reference, which stays valid because the design sits in a static.
void RegisterGameScene() {
    const GameDesignSO& design = LoadedGameDesign();
    engine::SceneManager::RegisterScene(0, [&design] { BuildGameScene(design); });
}

}  // namespace game
