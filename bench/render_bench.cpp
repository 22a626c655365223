// The renderer's cost for a full battle: 400 unit-like figures of 8 parts each and 400
// world-space health bars. Reported per frame: draw calls, triangles, the time of a whole frame
// (building, submitting and the driver's work) and build_ms, the renderer's own CPU work. The
// baseline is the same scene with a copy of its mesh on every part, which no batching can merge,
// measured in the same run. The same battle is also drawn with 400 of the game's own fighters
// (the bodies the cards' templates build, at merge levels 0 to 2 in turn, standing), with the
// heap allocations a frame makes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "designdata/ContentPaths.h"
#include "designdata/GameDesignSO.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "scene/GameScene.h"
#include "units/UnitGraphics.h"
#include "units/UnitNumber.h"

#include "Verdict.h"
#include "engine/AllocationCounter.h"  // counts every heap allocation of the binary

namespace {

using namespace engine;

constexpr int kUnits = 400;
constexpr int kParts = 8;

std::unique_ptr<Platform>& TheContext() {
    static std::unique_ptr<Platform> platform = [] {
        Log::SetQuiet(true);
        PlatformOptions o;
        o.headless = true;
        o.width = 540;
        o.height = 960;
        o.audio = AudioOutput::Silent;
        return Platform::Create(o);
    }();
    return platform;
}

// Own meshes: a copy of its mesh on every part, the baseline no batching can merge.
enum class FigureKind { OwnMeshes, SharedMeshes, GameFighters };

glm::vec3 PlaceOf(int u) {
    return {(u % 20) * 1.5f - 15, 0, (u / 20) * 1.5f};
}

void AddHealthBar(Transform& unit, int u) {
    static const auto bar = Sprites::White();
    GameObject* healthBar = GameObject::Create("HealthBar", &unit);
    healthBar->transform().SetLocalPosition({0, 2.3f, 0});
    healthBar->transform().SetLocalScale(glm::vec3(0.01f));
    Canvas& canvas = healthBar->AddComponent<Canvas>();
    canvas.SetRenderMode(Canvas::RenderMode::WorldSpace);
    canvas.rectTransform().SetSizeDelta({100, 14});
    for (int i = 0; i < 3; ++i) {  // border, trailing damage, fill
        GameObject* layer = GameObject::Create("Layer", &healthBar->transform());
        layer->AddComponent<RectTransform>().Stretch(i == 0 ? 0 : 2);
        Image& image = layer->AddComponent<Image>();
        image.SetSprite(bar);
        image.SetColor(i == 0   ? glm::vec4(0, 0, 0, 1)
                       : i == 1 ? glm::vec4(1, 1, 1, 1)
                                : glm::vec4(0, 1, 0, 1));
        image.type = Image::Type::Filled;
        image.SetFillAmount(i == 0 ? 1 : 0.3f + (u % 10) * 0.07f);
    }
}

// The body of the first unit of a card's group at `level`, moved under `unit`; the group stays
// asleep under an inactive holder, so nothing but the body wakes.
void PoseFighter(const game::UnitSO& card, int level, Transform& unit, Transform& sleeping) {
    GameObject* group = Instantiate(card.template_, &sleeping);
    GameObject* arrangement = group;
    if (auto* number = group->GetComponent<game::UnitNumber>())
        arrangement = number->Arrangement(level);
    auto* graphics = arrangement->GetComponentInChildren<game::UnitGraphics>(true);
    if (!graphics) return;
    graphics->OnSetLevel(level);
    const std::vector<Transform*> parts = graphics->transform().Children();
    for (Transform* part : parts)
        if (part->gameObject().ActiveSelf()) part->SetParent(&unit, false);
}

void BuildBattle(FigureKind figures) {
    FrameLoop::Reset();
    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 25, -30});
    cam->transform().LookAt({0, 0, 10});
    cam->AddComponent<Camera>();

    if (figures == FigureKind::GameFighters) {
        game::SetContentRoot(std::filesystem::path(BANNERFALL_SOURCE_DIR) / "content");
        const game::GameDesignSO& design = game::LoadedGameDesign();
        GameObject* sleeping = GameObject::Create("Sleeping");
        sleeping->SetActive(false);
        for (int u = 0; u < kUnits; ++u) {
            GameObject* unit = GameObject::Create("Unit");
            unit->transform().SetPosition(PlaceOf(u));
            const game::UnitSO& card =
                *design.allCards[static_cast<std::size_t>(u) % design.allCards.size()];
            PoseFighter(card, u % 3, unit->transform(), sleeping->transform());
            AddHealthBar(unit->transform(), u);
        }
        return;
    }

    struct Part {
        std::shared_ptr<Mesh> mesh;
        glm::vec3 offset;
    };
    const Part parts[kParts] = {
        {Mesh::Capsule(0.3f, 1), {0, 0.8f, 0}},
        {Mesh::Sphere(0.22f), {0, 1.5f, 0}},
        {Mesh::Cylinder(0.08f, 0.6f), {-0.4f, 0.9f, 0}},
        {Mesh::Cylinder(0.08f, 0.6f), {0.4f, 0.9f, 0}},
        {Mesh::Box({0.15f, 0.5f, 0.15f}), {-0.15f, 0.25f, 0}},
        {Mesh::Box({0.15f, 0.5f, 0.15f}), {0.15f, 0.25f, 0}},
        {Mesh::Box({0.06f, 0.9f, 0.06f}), {0.5f, 1.1f, 0.1f}},
        {Mesh::Cone(0.25f, 0.35f), {0, 1.8f, 0}},
    };
    std::vector<std::shared_ptr<Material>> shared;
    for (int p = 0; p < kParts; ++p)
        shared.push_back(Material::Lit({0.2f + 0.1f * p, 0.5f, 0.8f, 1}));

    for (int u = 0; u < kUnits; ++u) {
        GameObject* unit = GameObject::Create("Unit");
        unit->transform().SetPosition(PlaceOf(u));
        for (int p = 0; p < kParts; ++p) {
            GameObject* go = GameObject::Create("Part", &unit->transform());
            go->transform().SetLocalPosition(parts[p].offset);
            std::shared_ptr<Mesh> mesh = parts[p].mesh;
            if (figures == FigureKind::OwnMeshes) {
                mesh = std::make_shared<Mesh>();
                mesh->vertices = parts[p].mesh->vertices;
                mesh->indices = parts[p].mesh->indices;
            }
            MeshRenderer& r =
                go->AddComponent<MeshRenderer>(mesh, shared[static_cast<std::size_t>(p)]);
            MaterialPropertyBlock block;
            block.SetFloat(Shader::FlashId(), (u % 7) * 0.1f);
            r.SetPropertyBlock(block);
        }
        AddHealthBar(unit->transform(), u);
    }
}

void RenderBattle(benchmark::State& state, FigureKind figures) {
    if (!TheContext() || !TheContext()->CanRender()) {
        state.SkipWithError("no GL context (run under a display or Xvfb)");
        return;
    }
    BuildBattle(figures);
    if (Renderer::All().size() < static_cast<std::size_t>(kUnits) * 2) {
        state.SkipWithError("the figures were not built");
        FrameLoop::Reset();
        return;
    }
    Graphics::RenderOffscreen(540, 960);
    double buildMs = 0;
    long allocations = 0;
    for (auto _ : state) {
        const long before = test_alloc::count.load();
        Graphics::RenderOffscreen(540, 960);
        allocations += test_alloc::count.load() - before;
        buildMs += Graphics::LastFrameStats().buildMilliseconds;
        benchmark::ClobberMemory();
    }
    const FrameStats& stats = Graphics::LastFrameStats();
    const auto frames = static_cast<double>(state.iterations());
    // Our own CPU work per frame; the rest of the frame time is the GL driver (on a software
    // rasteriser under Xvfb, mostly vertex and pixel work).
    state.counters["build_ms"] = buildMs / frames;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["renderers"] = static_cast<double>(Renderer::All().size());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    FrameLoop::Reset();
}

void BM_BattleFrame_Unbatched(benchmark::State& state) {
    RenderBattle(state, FigureKind::OwnMeshes);
}
void BM_BattleFrame_Instanced(benchmark::State& state) {
    RenderBattle(state, FigureKind::SharedMeshes);
}
void BM_BattleFrame_GameFighters(benchmark::State& state) {
    RenderBattle(state, FigureKind::GameFighters);
}

// Baseline first, so the ratio reads Instanced / Unbatched.
BENCHMARK(BM_BattleFrame_Unbatched)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BattleFrame_Instanced)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BattleFrame_GameFighters)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv, [](const bench::Figures& f) {
        bench::Verdict("render battle of 400: draw calls",
                       f.Counter("BM_BattleFrame_Instanced", "draw_calls"), "", 30);
        bench::Verdict("render battle of 400: build time instanced / unbatched",
                       bench::Ratio(f.Counter("BM_BattleFrame_Instanced", "build_ms"),
                                    f.Counter("BM_BattleFrame_Unbatched", "build_ms")),
                       "x", 1.0);
        bench::Verdict("render battle of 400 game fighters: draw calls",
                       f.Counter("BM_BattleFrame_GameFighters", "draw_calls"), "", 30);
        bench::Verdict("render battle of 400 game fighters: allocations per frame",
                       f.Counter("BM_BattleFrame_GameFighters", "allocs_per_frame"), "", 0);
    });
}
