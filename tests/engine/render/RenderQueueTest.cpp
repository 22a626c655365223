// The render queue without a GL context: what a camera's frame would submit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace engine;

class RenderQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::Reset();
        GameObject* go = GameObject::Create("Camera");
        go->transform().SetPosition({0, 0, -10});
        camera = &go->AddComponent<Camera>();
    }
    void TearDown() override { FrameLoop::Reset(); }

    MeshRenderer& AddMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                          glm::vec3 at) {
        GameObject* go = GameObject::Create("Mesh");
        go->transform().SetPosition(at);
        return go->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    }

    Camera* camera = nullptr;
    RenderQueue queue;
};

// Opaque renderers group by mesh, shader and texture into one instanced batch each (a
// material's colour travels with the instance), whatever their property blocks hold;
// see-through ones (a transparent material, or opacity below 1) follow far to near, neighbours of
// one convex mesh sharing a batch; hidden, masked-out and incomplete renderers are left out.
TEST_F(RenderQueueTest, MeshesBatchByMeshShaderAndTextureAndSeeThroughOnesSortFarToNear) {
    auto box = Mesh::Box(), ball = Mesh::Sphere();
    auto red = Material::Lit(colors::kRed), blue = Material::Lit(colors::kBlue);
    auto flatRed = std::make_shared<Material>(Shader::Get(ShaderKind::Unlit));
    auto glass = Material::Lit(colors::kWhite);
    glass->transparent = true;
    AddMesh(box, red, {0, 0, 0});
    MeshRenderer& flashing = AddMesh(box, red, {1, 0, 0});
    MaterialPropertyBlock block;
    block.SetFloat(Shader::FlashId(), 0.5f);
    block.SetColor(Shader::BaseColorId(), colors::kGreen);
    flashing.SetPropertyBlock(block);
    AddMesh(box, blue, {2, 0, 0});
    AddMesh(box, flatRed, {2, 1, 0});
    AddMesh(ball, red, {3, 0, 0});
    AddMesh(ball, glass, {0, 0, 5});  // farther
    MeshRenderer& fading = AddMesh(box, red, {0, 0, 1});
    MaterialPropertyBlock half;
    half.SetFloat(Shader::OpacityId(), 0.5f);
    fading.SetPropertyBlock(half);
    AddMesh(box, red, {9, 9, 9}).visible = false;
    AddMesh(box, red, {9, 9, 9}).gameObject().SetLayer(3);
    AddMesh(nullptr, red, {9, 9, 9});
    AddMesh(box, nullptr, {9, 9, 9});
    camera->cullingMask = LayerMask::Of({0});

    queue.GatherMeshes(*camera);

    ASSERT_EQ(queue.opaque().size(), 3u) << "lit boxes, the unlit box, lit balls";
    std::uint32_t next = 0;
    int litBoxes = 0;
    for (const MeshBatch& b : queue.opaque()) {
        EXPECT_EQ(b.first, next) << "batches cover the opaque instances in order";
        next += b.count;
        if (b.mesh == box.get() && &b.material->shader() == &red->shader())
            litBoxes = static_cast<int>(b.count);
    }
    EXPECT_EQ(litBoxes, 3) << "neither a property block nor a material's colour splits a batch";
    int flashed = 0, blues = 0;
    for (std::uint32_t i = 0; i < next; ++i) {
        const MeshInstance& m = queue.instances()[i];
        if (m.color == glm::vec4(colors::kBlue)) ++blues;
        if (m.params.x == 0.5f) {
            ++flashed;
            EXPECT_EQ(m.color, glm::vec4(colors::kGreen));
            EXPECT_EQ(glm::vec3(m.model[3]), glm::vec3(1, 0, 0));
        }
    }
    EXPECT_EQ(flashed, 1);
    EXPECT_EQ(blues, 1) << "the blue material's colour is in its instance";

    ASSERT_EQ(queue.transparent().size(), 2u);
    EXPECT_EQ(queue.transparent()[0].material, glass.get()) << "the farther one first";
    EXPECT_EQ(queue.transparent()[1].first, next + 1);
    EXPECT_EQ(queue.instances()[next + 1].params.y, 0.5f);
    EXPECT_EQ(queue.instances().size(), next + 2);
}

// Renderers sharing a block draw with it as it is at each gather; one that is given a block of
// its own afterwards keeps that one.
TEST_F(RenderQueueTest, RenderersSharingABlockDrawWithItsLatestValues) {
    auto box = Mesh::Box();
    auto red = Material::Lit(colors::kRed);
    auto shared = std::make_shared<MaterialPropertyBlock>();
    MeshRenderer& left = AddMesh(box, red, {-1, 0, 0});
    MeshRenderer& right = AddMesh(box, red, {1, 0, 0});
    left.ShareBlock(shared);
    right.ShareBlock(shared);
    const auto flashes = [&] {
        queue.GatherMeshes(*camera);
        std::vector<float> out;
        for (const MeshInstance& m : queue.instances()) out.push_back(m.params.x);
        return out;
    };
    EXPECT_EQ(flashes(), (std::vector<float>{0, 0}));
    shared->SetFloat(Shader::FlashId(), 0.75f);
    EXPECT_EQ(flashes(), (std::vector<float>{0.75f, 0.75f}));

    MaterialPropertyBlock own;
    own.SetFloat(Shader::FlashId(), 0.25f);
    right.SetPropertyBlock(own);
    shared->SetFloat(Shader::FlashId(), 1);
    std::vector<float> last = flashes();
    std::sort(last.begin(), last.end());
    EXPECT_EQ(last, (std::vector<float>{0.25f, 1}));
}

// Far-to-near neighbours of one convex mesh share a see-through batch drawn in one pass; a
// mesh that is not convex, or another mesh in between, keeps each in a batch of its own with
// the depth pre-pass.
TEST_F(RenderQueueTest, SeeThroughNeighboursOfAConvexMeshShareABatch) {
    auto ball = Mesh::Sphere(), box = Mesh::Box();
    auto crown = Mesh::Merge({{ball.get(), glm::mat4(1)}, {ball.get(), glm::mat4(1)}});
    ASSERT_TRUE(ball->convex);
    ASSERT_FALSE(crown->convex);
    auto glow = Material::Lit(colors::kYellow), burst = Material::Lit(colors::kRed);
    glow->transparent = burst->transparent = true;
    AddMesh(ball, glow, {0, 0, 9});
    AddMesh(ball, burst, {0, 0, 8});  // another material of the same shader: same batch
    AddMesh(box, glow, {0, 0, 7});
    AddMesh(ball, glow, {0, 0, 6});
    AddMesh(crown, glow, {0, 0, 5});
    AddMesh(crown, glow, {0, 0, 4});

    queue.GatherMeshes(*camera);

    const auto& t = queue.transparent();
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].count, 2u);
    EXPECT_FALSE(t[0].depthPrePass);
    EXPECT_EQ(queue.instances()[t[0].first].color, glm::vec4(colors::kYellow)) << "far first";
    EXPECT_EQ(queue.instances()[t[0].first + 1].color, glm::vec4(colors::kRed));
    EXPECT_EQ(t[1].mesh, box.get());
    EXPECT_EQ(t[2].mesh, ball.get());
    for (int i : {3, 4}) {
        EXPECT_EQ(t[static_cast<std::size_t>(i)].count, 1u);
        EXPECT_TRUE(t[static_cast<std::size_t>(i)].depthPrePass);
    }
}

// What lies wholly outside the camera's view volume is left out: meshes by their bounds
// (scaled and placed by their object), sprites, line segments and particles by their extent.
// Whatever reaches into the picture stays, however little of it does.
TEST_F(RenderQueueTest, WhatLiesOutsideTheViewIsLeftOut) {
    auto box = Mesh::Box();  // a unit cube about the origin
    auto red = Material::Lit(colors::kRed);
    // The camera at z = -10 looks along +z with a vertical field of 60 degrees: at 10 units ahead
    // the picture's half height is 5.77.
    struct Case {
        const char* what;
        glm::vec3 at;
        glm::vec3 scale;
        bool drawn;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 0}, glm::vec3(1), true},
        {"behind the camera", {0, 0, -20}, glm::vec3(1), false},
        {"above the picture", {0, 9, 0}, glm::vec3(1), false},
        {"reaching in from above by its scale", {0, 9, 0}, glm::vec3(8), true},
        {"beyond the far plane", {0, 0, 1200}, glm::vec3(1), false},
        {"across the near plane", {0, 0, -9.9f}, glm::vec3(1), true},
        {"just behind the near plane", {0, 0, -10.8f}, glm::vec3(1), false},
    };
    for (const Case& c : cases) {
        FrameLoop::Reset();
        GameObject* go = GameObject::Create("Camera");
        go->transform().SetPosition({0, 0, -10});
        camera = &go->AddComponent<Camera>();
        AddMesh(box, red, c.at).transform().SetLocalScale(c.scale);
        queue.GatherMeshes(*camera);
        EXPECT_EQ(queue.instances().size(), c.drawn ? 1u : 0u) << c.what;
    }

    auto& seen = GameObject::Create("Seen")->AddComponent<SpriteRenderer>();
    seen.size = {2, 2};
    GameObject* far = GameObject::Create("Aside");
    far->transform().SetPosition({40, 0, 0});
    far->AddComponent<SpriteRenderer>().size = {2, 2};
    auto& line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line.SetPositions({{0, 0, 0}, {0, 50, 0}, {0, 60, 0}});  // the second segment is off-screen
    GameObject* sparksAt = GameObject::Create("Sparks");
    sparksAt->transform().SetPosition({0, 0, -30});  // behind the camera
    auto& particles = sparksAt->AddComponent<ParticleSystem>();
    particles.bursts = {{0, 5}};
    particles.Clear();
    particles.Play();
    particles.Simulate(0.01f);
    ASSERT_EQ(particles.particleCount(), 5);

    queue.ClearFlat();
    queue.GatherFlat(*camera);
    EXPECT_EQ(queue.flatVertices().size(), 4u * 2)
        << "the seen sprite and the line's first segment";
}

// Sprites become one quad at their corners (upright, or lying flat), lines one ribbon per
// segment turned to the camera and as wide as asked, particles quads on the soft disc; a
// change of texture starts a new batch, equal neighbours share one.
TEST_F(RenderQueueTest, SpritesLinesAndParticlesBecomeQuadsInBatches) {
    auto texture = std::make_shared<Texture>(2, 2);
    GameObject* s = GameObject::Create("Sprite");
    s->transform().SetPosition({1, 2, 3});
    auto& upright = s->AddComponent<SpriteRenderer>();
    upright.size = {2, 4};
    upright.texture = texture;
    auto& flat = GameObject::Create("Flat")->AddComponent<SpriteRenderer>();
    flat.flat = true;
    flat.texture = texture;
    auto& line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line.width = 0.2f;
    line.SetPositions({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}});
    auto& particles = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    particles.bursts = {{0, 5}};
    particles.Clear();
    particles.Play();
    particles.Simulate(0.01f);
    ASSERT_EQ(particles.particleCount(), 5);

    queue.GatherFlat(*camera);

    const auto& v = queue.flatVertices();
    ASSERT_EQ(v.size(), 4u * (2 + 2 + 5));
    EXPECT_EQ(v[0].position, glm::vec3(0, 0, 3));
    EXPECT_EQ(v[2].position, glm::vec3(2, 4, 3));
    EXPECT_EQ(v[4].position, glm::vec3(-0.5f, 0, -0.5f)) << "a flat sprite lies on x-z";
    EXPECT_EQ(v[6].position, glm::vec3(0.5f, 0, 0.5f));
    for (int segment = 0; segment < 2; ++segment) {
        const std::size_t first = 8 + 4 * static_cast<std::size_t>(segment);
        const glm::vec3 q[4] = {v[first].position, v[first + 1].position, v[first + 2].position,
                                v[first + 3].position};
        EXPECT_NEAR(glm::length(q[3] - q[0]), 0.2f, 1e-5f) << "ribbon width";
        const glm::vec3 along = q[1] - q[0], across = q[3] - q[0];
        const glm::vec3 toCamera = camera->transform().Position() - (q[0] + q[2]) * 0.5f;
        EXPECT_NEAR(glm::dot(along, across), 0, 1e-5f);
        EXPECT_NEAR(glm::dot(across, toCamera), 0, 1e-4f) << "the ribbon faces the camera";
    }

    const auto& b = queue.flatBatches();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].texture, texture.get());
    EXPECT_EQ(b[0].indexCount, 12u) << "both sprites share a batch";
    EXPECT_EQ(b[1].texture, nullptr);
    EXPECT_EQ(b[1].indexCount, 12u);
    EXPECT_EQ(b[2].image, FlatImage::ParticleDisc);
    EXPECT_EQ(b[2].indexCount, 30u);
    EXPECT_EQ(b[2].firstIndex, 24u);
    EXPECT_EQ(queue.flatIndices()[24], 16u);

    queue.ClearFlat();
    EXPECT_TRUE(queue.flatVertices().empty() && queue.flatBatches().empty());
}

// A ground mark that keeps the world's axes lies at its object's position plus its offset, turned
// by its own yaw and sized by the object's scale, however the object (or its parent) turns.
TEST_F(RenderQueueTest, AWorldAxesSpriteIgnoresItsObjectsTurning) {
    GameObject* figure = GameObject::Create("Figure");
    figure->transform().SetPosition({5, 0, 5});
    figure->transform().SetLocalRotation(glm::angleAxis(2.0f, glm::vec3(0, 1, 0)));
    figure->transform().SetLocalScale(glm::vec3(2));
    GameObject* mark = GameObject::Create("Shadow", &figure->transform());
    auto& sprite = mark->AddComponent<SpriteRenderer>();
    sprite.flat = true;
    sprite.keepWorldAxes = true;
    sprite.size = {1, 3};
    sprite.worldOffset = {1, 0.1f, 0};
    sprite.worldYaw = glm::radians(90.0f);
    queue.GatherFlat(*camera);
    ASSERT_EQ(queue.flatVertices().size(), 4u);
    // Size 1 x 3, doubled by the scale, its long side turned from z onto x by the yaw.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const FlatVertex& v : queue.flatVertices()) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    EXPECT_NEAR(lo.x, 3, 1e-4f);
    EXPECT_NEAR(hi.x, 9, 1e-4f);
    EXPECT_NEAR(lo.z, 4, 1e-4f);
    EXPECT_NEAR(hi.z, 6, 1e-4f);
    EXPECT_NEAR(lo.y, 0.1f, 1e-4f);
    EXPECT_NEAR(hi.y, 0.1f, 1e-4f);
}

// UI lists are appended with their indices moved past what is queued, and a batch continues
// across lists while the texture stays the same; grey pictures stay grey per vertex, in the same
// batch.
TEST_F(RenderQueueTest, UiListsAppendAndMergeMatchingBatches) {
    auto atlas = std::make_shared<Texture>(4, 4);
    detail::UiDrawList first, second;
    for (detail::UiDrawList* l : {&first, &second}) {
        l->vertices.resize(3);
        l->indices = {0, 1, 2};
    }
    first.batches = {{nullptr, 0, 3}};
    second.batches = {{nullptr, 0, 3}};
    detail::UiDrawList pictures = second;
    pictures.batches = {{atlas.get(), 0, 3}};
    detail::UiDrawList grey = pictures;
    for (detail::UiVertex& v : grey.vertices) v.greyscale = 1;

    queue.AddUi({&first, &second, &pictures, &grey});

    EXPECT_EQ(queue.flatIndices(),
              (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    const auto& b = queue.flatBatches();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].indexCount, 6u);
    EXPECT_EQ(b[1].texture, atlas.get());
    EXPECT_EQ(b[1].indexCount, 6u);
    const auto& v = queue.flatVertices();
    EXPECT_EQ(v[6].greyscale, 0);
    EXPECT_EQ(v[9].greyscale, 1);
}

TEST_F(RenderQueueTest, CamerasSortByDepthKeepingEnableOrderAmongEquals) {
    std::vector<Camera*> cameras;
    const float depths[] = {2, 0, 1, 0};
    for (float d : depths) {
        cameras.push_back(&GameObject::Create("Cam")->AddComponent<Camera>());
        cameras.back()->depth = d;
    }
    const std::vector<Camera*> made = cameras;
    RenderQueue::SortByDepth(cameras);
    EXPECT_EQ(cameras, (std::vector<Camera*>{made[1], made[3], made[2], made[0]}));
}

}  // namespace
