#pragma once
// A hidden SDL window with a GL 3.3 core context for tests that draw (Xvfb under ./run test).
// Tests call REQUIRE_GL() first; without a display they are skipped, not failed.
#include <SDL.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace test {

class GlTestContext {
public:
    static bool Available() {
        static GlTestContext context;
        return context.ok_;
    }

private:
    GlTestContext() {
#if defined(__SANITIZE_ADDRESS__)
        // The window system's libraries keep a few allocations for the whole process.
        __lsan::ScopedDisabler systemLibraries;
#endif
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) return;
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return;
        ok_ = engine::Graphics::Initialize();
        if (ok_) WarmUp();
    }
    // The GL driver compiles its own variants of our programs at first use and keeps them for
    // the process; drawing each kind of pass once here keeps that out of the leak report.
    static void WarmUp() {
        using namespace engine;
        FrameLoop::Reset();
        GameObject* cam = GameObject::Create("WarmUpCamera");
        cam->transform().SetPosition({0, 0, -5});
        cam->AddComponent<Camera>();
        auto mesh = Mesh::Box();
        for (float opacity : {1.0f, 0.5f}) {
            for (const Shader* shader :
                 {&Shader::Get(ShaderKind::Lit), &Shader::Get(ShaderKind::Unlit)}) {
                auto& r = GameObject::Create("WarmUp")->AddComponent<MeshRenderer>(
                    mesh, std::make_shared<Material>(*shader));
                MaterialPropertyBlock block;
                block.SetFloat("_Opacity", opacity);
                r.SetPropertyBlock(block);
            }
        }
        GameObject::Create("WarmUpSprite")->AddComponent<SpriteRenderer>();
        Graphics::RenderOffscreen(64, 64);
        FrameLoop::Reset();
    }
    ~GlTestContext() {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler systemLibraries;
#endif
        engine::Graphics::Shutdown();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool ok_ = false;
};

}  // namespace test

#define REQUIRE_GL()                                                              \
    do {                                                                          \
        if (!::test::GlTestContext::Available()) GTEST_SKIP() << "no GL display"; \
    } while (0)
