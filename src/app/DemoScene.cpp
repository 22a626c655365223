/*
 * Builds a small scene entirely in code, with meshes, sprites and the click sound generated rather
 * than loaded. BuildDemoScene sets the font folder, then creates the world objects, then the
 * screen UI. Nothing here keeps hold of the result: the objects belong to the scene, and three
 * small components plus one looping tween keep it moving afterwards. Those components find their
 * siblings in Awake, so each object needs its renderer, button or sound as well as the component
 * that drives it.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "designdata/ContentPaths.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace {

using namespace engine;

// Pulses the hit flash of its renderer, as hits would.
class DemoFlash : public Component {
public:
    // Expects a MeshRenderer on the same object, because Update uses the pointer without a null
    // test.
    void Awake() override { renderer_ = GetComponent<MeshRenderer>(); }
    void Update() override {
        // Between no flash and 0.6, twice a second; half-flashed on whole seconds.
        const float wave =
            std::sin(static_cast<float>(Time::GameTime()) * glm::two_pi<float>() * 2);
        // The sine runs from -1 to 1, so the value stays within 0 and 0.6. At 0.125 s the angle is
        // pi / 2, the sine is 1 and the flash peaks at 0.6.
        block_.SetFloat(Shader::FlashId(), 0.3f + 0.3f * wave);
        renderer_->SetPropertyBlock(block_);
    }

private:
    MeshRenderer* renderer_ = nullptr;
    MaterialPropertyBlock block_;
};

// Plays its object's sound when its button is clicked.
class DemoSoundButton : public Component {
public:
    void Awake() override {
        // Button and AudioSource must both be on the object when this runs; BuildUi adds this
        // component after them.
        AudioSource* sound = GetComponent<AudioSource>();
        click_ = GetComponent<Button>()->onClick().Subscribe([sound] { sound->Play(); });
    }

private:
    // The handler holds a raw AudioSource pointer, so its subscription is kept by a component of
    // the same object instead of being dropped at the end of Awake.
    Subscription click_;
};

// Turns its object around y.
class DemoSpin : public Component {
public:
    void Update() override {
        // The angle comes from total game time rather than a step per frame, so the turning speed
        // is 40 per second at any frame rate.
        transform().SetLocalEulerAngles({0, static_cast<float>(Time::GameTime()) * 40, 0});
    }
};

// Computes a short 880 Hz sine that dies away exponentially, so the button needs no sound file.
std::shared_ptr<AudioClip> ClickSound() {
    constexpr int kRate = 22050;
    // Integer division gives 2756 samples, just under an eighth of a second.
    std::vector<std::int16_t> samples(kRate / 8);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Falls from 1 to about 0.024 over the clip, so the last samples stay below 300 and the
        // sound does not end in an abrupt cut.
        const float envelope = std::exp(-t * 30);
        // Sine and envelope never exceed 1 in size, so the product stays within 12000 and fits a
        // 16-bit sample.
        samples[i] =
            static_cast<std::int16_t>(std::sin(t * 880 * glm::two_pi<float>()) * envelope * 12000);
    }
    return AudioClip::FromPcm("demo-click", 1, kRate, std::move(samples));
}

// Creates an object with a lit material of its own, named like the object. The returned renderer
// leads back to the object, which is how the figure gets its spin.
MeshRenderer& Solid(const char* name, std::shared_ptr<Mesh> mesh, Color color, glm::vec3 at,
                    Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetPosition(at);
    return go->AddComponent<MeshRenderer>(std::move(mesh), Material::Lit(color, name));
}

void BuildWorld() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0, 9, -12});
    cameraObject->transform().LookAt({0, 0, 3});
    Camera& camera = cameraObject->AddComponent<Camera>();
    camera.fieldOfView = 55;
    camera.backgroundColor = ColorFromHex(0x8EC9F0);

    Solid("Ground", Mesh::Plane({16, 28}, 8), ColorFromHex(0x6DA34D), {0, 0, 4});

    // The line grid: the placement grid's look, 5 x 4 cells of 1.4 units.
    constexpr int kCols = 5, kRows = 4;
    constexpr float kCell = 1.4f;
    // Centres the grid on x: -5 * 1.4 / 2 = -3.5, so it spans -3.5 to 3.5. The small height keeps
    // the lines from lying in the same plane as the ground.
    const glm::vec3 origin{-kCols * kCell / 2, 0.02f, -3.5f};
    // Five columns need 6 lines and four rows need 5, so i runs from 0 to 10: 0 to 5 have a
    // constant x, 6 to 10 a constant z.
    for (int i = 0; i <= kCols + kRows + 1; ++i) {
        GameObject* go = GameObject::Create("GridLine");
        auto& line = go->AddComponent<LineRenderer>();
        line.width = 0.05f;
        line.color = {1, 1, 1, 0.8f};
        if (i <= kCols) {
            const float x = origin.x + static_cast<float>(i) * kCell;
            line.SetPositions({{x, origin.y, origin.z}, {x, origin.y, origin.z + kRows * kCell}});
        } else {
            // i = 6 is the first row line at z = -3.5 and i = 10 the last at -3.5 + 4 * 1.4 = 2.1.
            const float z = origin.z + static_cast<float>(i - kCols - 1) * kCell;
            line.SetPositions({{origin.x, origin.y, z}, {origin.x + kCols * kCell, origin.y, z}});
        }
    }

    auto cube = Mesh::Box();
    // All three boxes share this material and the mesh above. Flash and opacity go through each
    // renderer's property block, because a change to the material itself would show on every box.
    auto grey = Material::Lit(ColorFromHex(0x9AA3B5), "Stone");
    const float xs[3] = {-2.5f, 0, 2.5f};
    const char* names[3] = {"Plain Box", "Flashing Box", "See-through Box"};
    for (int i = 0; i < 3; ++i) {
        GameObject* box = GameObject::Create(names[i]);
        box->transform().SetPosition({xs[i], 0.5f, 5});
        MeshRenderer& r = box->AddComponent<MeshRenderer>(cube, grey);
        if (i == 1) box->AddComponent<DemoFlash>();
        if (i == 2) {
            MaterialPropertyBlock block;
            block.SetFloat(Shader::OpacityId(), 0.7f);
            r.SetPropertyBlock(block);
        }
    }
    // Something behind the see-through box to show the blend.
    Solid("Pillar", Mesh::Cylinder(0.4f, 3), ColorFromHex(0xD9534F), {2.9f, 1.5f, 6.5f});

    // A unit-like figure merged from parts, turning.
    auto body = Mesh::Capsule(0.35f, 1.2f);
    auto head = Mesh::Sphere(0.25f);
    auto hat = Mesh::Cone(0.3f, 0.4f);
    const glm::mat4 headAt = glm::translate(glm::mat4(1), glm::vec3(0, 0.85f, 0));
    const glm::mat4 hatAt = glm::translate(glm::mat4(1), glm::vec3(0, 1.2f, 0));
    // Merge takes raw pointers, so the three parts must stay alive during the call. The result is
    // one mesh with one material, and a single transform turns it all.
    auto figure = Mesh::Merge(
        {{body.get(), glm::mat4(1)}, {head.get(), headAt}, {hat.get(), hatAt}}, "Figure");
    MeshRenderer& unit = Solid("Figure", figure, ColorFromHex(0x3F7FD9), {0, 0.6f, 9});
    unit.gameObject().AddComponent<DemoSpin>();

    // Its health bar, a world-space canvas above it.
    GameObject* bar = GameObject::Create("Health Bar");
    bar->transform().SetPosition({0, 2.2f, 9});
    // Brings canvas units down to world size: 120 x 20 becomes 1.44 x 0.24.
    bar->transform().SetLocalScale(glm::vec3(0.012f));
    // Looks at a point one step along the camera's view direction, so the bar lies parallel to the
    // screen rather than tilting toward the camera. Both the camera's rotation and the bar's
    // position must be set before this.
    bar->transform().LookAt(bar->transform().Position() + cameraObject->transform().Forward());
    Canvas& barCanvas = bar->AddComponent<Canvas>();
    barCanvas.SetRenderMode(Canvas::RenderMode::WorldSpace);
    barCanvas.rectTransform().SetSizeDelta({120, 20});
    // The first child covers the whole canvas and the second is inset by 3, which leaves a dark
    // edge around the green.
    for (int i = 0; i < 2; ++i) {
        GameObject* part = GameObject::Create(i == 0 ? "Border" : "Fill", &bar->transform());
        part->AddComponent<RectTransform>().Stretch(i == 0 ? 0 : 3);
        Image& image = part->AddComponent<Image>();
        image.SetColor(i == 0 ? ColorFromHex(0x202020) : ColorFromHex(0x4CD964));
        if (i == 1) {
            image.type = Image::Type::Filled;
            image.SetFillAmount(0.65f);
        }
    }

    // A looping burst of sparks.
    GameObject* sparks = GameObject::Create("Sparks");
    sparks->transform().SetPosition({-2.5f, 1.6f, 5});
    auto& ps = sparks->AddComponent<ParticleSystem>();
    ps.loop = true;
    ps.duration = 1.2f;
    ps.bursts = {{0, 40}};
    ps.SetRateOverTime(25);  // a trickle between bursts, so sparks are always in the air
    // Shorter than the 1.2-second loop, so a burst alone would leave the last 0.2 seconds empty.
    ps.startLifetime = 1;
    ps.startSize = 0.4f;
    ps.startSpeedMin = 2;
    ps.startSpeedMax = 4;
    ps.gravity = 4;
    ps.startColor = ColorFromHex(0xFFD24A);
    ps.endColor = {1, 0.3f, 0.1f, 0};
}

void BuildUi() {
    GameObject* canvasObject = GameObject::Create("Canvas");
    Canvas& canvas = canvasObject->AddComponent<Canvas>();
    canvas.matchWidthOrHeight = 0;

    GameObject* panel = GameObject::Create("Panel", &canvasObject->transform());
    panel->AddComponent<RectTransform>().Place({0.5f, 1}, {0.5f, 1}, {0, -60}, {960, 420});
    Image& panelImage = panel->AddComponent<Image>();
    panelImage.SetSprite(Sprites::RoundedRect(32));
    panelImage.type = Image::Type::Sliced;
    panelImage.SetColor({0.1f, 0.12f, 0.2f, 0.85f});

    GameObject* icon = GameObject::Create("Icon", &panel->transform());
    icon->AddComponent<RectTransform>().Place({0, 0}, {0, 0}, {40, 40}, {140, 140});
    Image& star = icon->AddComponent<Image>();
    star.SetSprite(Sprites::Star());
    star.SetColor(ColorFromHex(0xFFD24A));

    GameObject* title = GameObject::Create("Title", &panel->transform());
    title->AddComponent<RectTransform>().Place({0, 0}, {0, 0}, {210, 40}, {710, 140});
    Text& titleText = title->AddComponent<Text>();
    titleText.SetText("Bannerfall engine demo");
    titleText.fontSize = 56;
    titleText.bold = true;
    titleText.alignment = Text::HAlign::Left;

    GameObject* barBack = GameObject::Create("Bar", &panel->transform());
    barBack->AddComponent<RectTransform>().Place({0, 0}, {0, 0}, {40, 215}, {880, 50});
    Image& back = barBack->AddComponent<Image>();
    back.SetSprite(Sprites::RoundedRect(16));
    back.type = Image::Type::Sliced;
    back.SetColor({0, 0, 0, 0.6f});
    GameObject* barFill = GameObject::Create("Fill", &barBack->transform());
    barFill->AddComponent<RectTransform>().Stretch(6);
    Image& fill = barFill->AddComponent<Image>();
    fill.type = Image::Type::Filled;
    fill.SetColor(ColorFromHex(0x4CD964));
    // The tween below is given only its end value, so the start is set first; the yoyo loop then
    // runs the bar back and forth between the two.
    fill.SetFillAmount(0);
    UiTweens::Fill(fill, 1, 3).SetLoops(-1, LoopType::Yoyo);

    GameObject* buttonObject = GameObject::Create("SoundButton", &panel->transform());
    buttonObject->AddComponent<RectTransform>().Place({0.5f, 1}, {0.5f, 1}, {0, -30}, {420, 100});
    Image& buttonImage = buttonObject->AddComponent<Image>();
    buttonImage.SetSprite(Sprites::RoundedRect(24));
    buttonImage.type = Image::Type::Sliced;
    buttonImage.SetColor(ColorFromHex(0xF0AD4E));
    buttonObject->AddComponent<Button>();
    buttonObject->AddComponent<AudioSource>().SetClip(ClickSound());
    buttonObject->AddComponent<DemoSoundButton>();
    GameObject* label = GameObject::Create("Label", &buttonObject->transform());
    label->AddComponent<RectTransform>().Stretch();
    Text& labelText = label->AddComponent<Text>();
    labelText.SetText("Play sound");
    labelText.fontSize = 44;
    labelText.bold = true;
    labelText.SetColor(ColorFromHex(0x2B2B2B));
}

}  // namespace

void BuildDemoScene() {
    // Set before BuildUi, whose texts need the fonts in this folder.
    Font::SetDirectory((game::ContentRoot() / "fonts").string());
    BuildWorld();
    BuildUi();
}
