// Frames drawn offscreen and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include <stb_image.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlTestContext.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace engine;

constexpr int kW = 270, kH = 480;

// Pixels come as four bytes each, row after row. In a 270 wide frame, pixel (135, 10) starts at
// byte (10 * 270 + 135) * 4 = 11340.
struct Pixels {
    std::vector<std::uint8_t> data;
    int w = 0, h = 0;
    // Fractions are cut off, so the point picks the pixel it falls in. The fourth byte is skipped
    // and the other three are scaled to 0..1, which lets tests compare them with material colours
    // directly.
    glm::vec3 At(glm::vec2 p) const {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        EXPECT_TRUE(x >= 0 && y >= 0 && x < w && y < h) << x << "," << y;
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        return glm::vec3(data[i], data[i + 1], data[i + 2]) / 255.0f;
    }
};

// Draws the scene as it stands and fills w and h from the read-back, so a test can check the size
// it really got. Graphics::LastFrameStats describes this frame until the next one is drawn.
Pixels RenderFrame() {
    Graphics::RenderOffscreen(kW, kH);
    Pixels p;
    p.data = Graphics::ReadPixels(p.w, p.h);
    return p;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        FrameLoop::Reset();
    }
    void TearDown() override { FrameLoop::Reset(); }

    // The position is set before LookAt, because the direction to the target depends on where the
    // camera stands. The background is black so that any colour a test samples comes from
    // something drawn.
    Camera& MakeCamera(glm::vec3 position, glm::vec3 target) {
        GameObject* go = GameObject::Create("Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition(position);
        go->transform().LookAt(target);
        Camera& cam = go->AddComponent<Camera>();
        cam.backgroundColor = {0, 0, 0, 1};
        return cam;
    }
    MeshRenderer& MakeBox(const std::shared_ptr<Mesh>& mesh,
                          const std::shared_ptr<Material>& material, glm::vec3 position) {
        GameObject* go = GameObject::Create("Box");
        go->transform().SetPosition(position);
        return go->AddComponent<MeshRenderer>(mesh, material);
    }
};

// The hit flash mixes the lit colour toward white; 0.7 opacity blends the box over what is
// behind it (a red wall) by exactly 70 / 30; opaque boxes of one mesh and material share one
// instanced draw whatever their property blocks hold.
TEST_F(RenderTest, FlashWhitensAndOpacityBlendsWithTheBackground) {
    Camera& cam = MakeCamera({0, 1, -8}, {0, 1, 0});
    auto wallMaterial = std::make_shared<Material>(Shader::Get(ShaderKind::Unlit));
    wallMaterial->SetColor({1, 0, 0, 1});
    // The wall fills the picture behind the cubes, so whatever shows through the faded cube is
    // pure red.
    MakeBox(Mesh::Box({30, 20, 1}), wallMaterial, {0, 1, 4});

    auto cube = Mesh::Box();
    auto grey = Material::Lit({0.5f, 0.5f, 0.5f, 1});
    // The front faces lie 7.5 units ahead, where the 60 degree vertical field of this narrow
    // picture reaches about 2.4 units to each side. Centres at 2.2 are therefore only just in
    // view; moving the cubes further out would put the samples off the picture.
    MeshRenderer& plain = MakeBox(cube, grey, {-2.2f, 1, 0});
    MeshRenderer& flashed = MakeBox(cube, grey, {0, 1, 0});
    MeshRenderer& faded = MakeBox(cube, grey, {2.2f, 1, 0});
    MaterialPropertyBlock block;
    block.SetFloat("_Flash", 0.6f);
    flashed.SetPropertyBlock(block);
    // The block is reused, so it is cleared first; otherwise the faded cube would flash as well.
    // The flashed cube must keep its 0.6 through this, as the checks below require.
    block.Clear();
    block.SetFloat("_Opacity", 0.7f);
    faded.SetPropertyBlock(block);

    const Pixels frame = RenderFrame();
    ASSERT_EQ(frame.w, kW);
    // A unit cube's front face is half a unit nearer the camera than its centre. Projecting that
    // point samples the same spot of the same face on each cube, so the lighting is comparable.
    auto faceCenter = [&](const MeshRenderer& r) {
        return glm::vec2(cam.WorldToScreenPoint(r.transform().Position() - glm::vec3(0, 0, 0.5f)));
    };
    const glm::vec3 p = frame.At(faceCenter(plain));
    const glm::vec3 f = frame.At(faceCenter(flashed));
    const glm::vec3 t = frame.At(faceCenter(faded));
    // Row 10 is far from the cubes, which cover only about 28 rows either side of the middle row,
    // 240. This is the bare wall.
    const glm::vec3 wall = frame.At({kW / 2.0f, 10});

    EXPECT_NEAR(wall.r, 1, 0.01f);
    EXPECT_LT(wall.g, 0.01f);
    EXPECT_GT(p.r, 0.2f) << "the plain box is lit, not black";
    for (int c = 0; c < 3; ++c) {
        EXPECT_GT(f[c], p[c] + 0.2f) << "channel " << c;
        // For a lit value of 0.4, a flash of 0.6 gives 0.4 + 0.6 * 0.6 = 0.76. At opacity 0.7 over
        // the red wall, the same 0.4 gives 0.58 in red and 0.28 in green and blue.
        EXPECT_NEAR(f[c], p[c] + (1 - p[c]) * 0.6f, 0.02f) << "channel " << c;
        EXPECT_NEAR(t[c], p[c] * 0.7f + wall[c] * 0.3f, 0.02f) << "channel " << c;
    }

    const FrameStats& stats = Graphics::LastFrameStats();
    // The batch count covers opaque batches only, while the triangles include the see-through
    // cube: four boxes of 12 triangles make 48.
    EXPECT_EQ(stats.batches, 2) << "wall, and the two opaque cubes together";
    EXPECT_EQ(stats.triangles, 12 * 3 + 12)
        << "a see-through cube is convex: drawn once, without the depth pre-pass";
}

TEST_F(RenderTest, InstancingDrawsManyRenderersInOneCall) {
    MakeCamera({0, 10, -20}, {0, 0, 0});
    auto cube = Mesh::Box({0.5f, 0.5f, 0.5f});
    auto red = Material::Lit({1, 0, 0, 1});
    auto blue = Material::Lit({0, 0, 1, 1});
    // A grid of ten by ten: x runs from -5 to 4 and z from 0 to 9 by whole-number division. All of
    // it has to stay in view, since the triangle count below expects every box.
    for (int i = 0; i < 100; ++i) {
        MeshRenderer& r = MakeBox(cube, i % 2 ? red : blue, {i % 10 - 5, 0, i / 10});
        MaterialPropertyBlock block;
        block.SetColor("_BaseColor", {i / 100.0f, 1, 1, 1});
        r.SetPropertyBlock(block);
    }
    RenderFrame();
    const FrameStats& stats = Graphics::LastFrameStats();
    EXPECT_EQ(stats.drawCalls, 1) << "two colours of one mesh and shader share a call";
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.triangles, 100 * 12);

    // Swapping shared materials moves renderers between batches: another shader is another call.
    auto unlit = std::make_shared<Material>(Shader::Get(ShaderKind::Unlit));
    // Every second renderer changes shader, leaving 50 lit and 50 unlit boxes of one mesh, hence
    // two calls.
    for (std::size_t i = 0; i < Renderer::All().size(); i += 2)
        Renderer::All()[i]->SetSharedMaterials({unlit});
    RenderFrame();
    EXPECT_EQ(Graphics::LastFrameStats().drawCalls, 2);
}

// A camera with a target texture draws into it first; the texture then shows upright on a
// sprite seen by the main camera.
TEST_F(RenderTest, RenderToTextureShowsUpright) {
    constexpr int kIconLayer = 8;
    Camera& main = MakeCamera({0, 0, -5}, {0, 0, 0});
    // Clears bit 8 alone, so the main camera still draws every other layer.
    main.cullingMask.bits &= ~(1u << kIconLayer);

    GameObject* iconCamera = GameObject::Create("IconCamera");
    iconCamera->transform().SetPosition({100, 0, -5});
    Camera& icon = iconCamera->AddComponent<Camera>();
    // Blue marks the part of the texture the red box does not cover, so both halves can be told
    // apart.
    icon.backgroundColor = {0, 0, 1, 1};
    icon.cullingMask = LayerMask::Of({kIconLayer});
    // The sprite below holds this same texture, so it shows what the icon camera drew in the same
    // frame.
    icon.targetTexture = std::make_shared<RenderTexture>(64, 64);
    auto unlitRed = std::make_shared<Material>(Shader::Get(ShaderKind::Unlit));
    unlitRed->SetColor({1, 0, 0, 1});
    // A red box over the upper half of the icon camera's view only.
    MeshRenderer& upper = MakeBox(Mesh::Box({20, 10, 1}), unlitRed, {100, 5, 0});
    // The box is 10 high and centred at y = 5, so its lower edge lies at y = 0, level with the
    // icon camera, and splits the view in the middle.
    upper.gameObject().SetLayer(kIconLayer);

    GameObject* board = GameObject::Create("Board");
    auto& sprite = board->AddComponent<SpriteRenderer>();
    sprite.texture = icon.targetTexture;
    sprite.size = {2, 2};

    const Pixels frame = RenderFrame();
    // The sprite spans y from -1 to 1, so these two points are the middles of its halves. A
    // texture shown upside down would swap red and blue.
    const glm::vec3 top = frame.At(glm::vec2(main.WorldToScreenPoint({0, 0.5f, 0})));
    const glm::vec3 bottom = frame.At(glm::vec2(main.WorldToScreenPoint({0, -0.5f, 0})));
    EXPECT_GT(top.r, 0.9f);
    EXPECT_LT(top.b, 0.1f);
    EXPECT_GT(bottom.b, 0.9f);
    EXPECT_LT(bottom.r, 0.1f);
    // The sprite ends at x = 1 and the picture at about 1.6, so 1.4 hits bare background.
    const glm::vec3 outside = frame.At(glm::vec2(main.WorldToScreenPoint({1.4f, 0, 0})));
    EXPECT_LT(outside.r + outside.g + outside.b, 0.05f) << "the icon's box is culled from main";
}

TEST_F(RenderTest, ScreenshotWritesAPngAndReportsFailure) {
    MakeCamera({0, 0, -5}, {0, 0, 0}).backgroundColor = {0, 1, 0, 1};
    RenderFrame();
    // Unique per run: several builds may run their tests at once.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("bf-render-test-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(Graphics::SaveScreenshot(path));
    int w = 0, h = 0, n = 0;
    // Asking for four channels fixes the layout whatever the file stores, so image[1] is the green
    // of the first pixel.
    stbi_uc* image = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    EXPECT_EQ(image[1], 255);
    stbi_image_free(image);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // The folder "missing" was never made, so the file cannot be written. The call must return
    // false and leave the file's name in the last log line.
    EXPECT_FALSE(Graphics::SaveScreenshot((dir / "missing" / "shot.png").string()));
    EXPECT_NE(Log::LastLine().find("shot.png"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
