#pragma once
// The headless platform: fixed clock, injected input, silent sound, recorded haptics; a hidden
// window's GL context for offscreen frames when a display can be had.
#include <memory>

#include "engine/core/Event.h"
#include "engine/platform/Platform.h"

namespace engine {

class SdlWindow;

class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(const PlatformOptions& options);
    ~HeadlessPlatform() override;

    void PumpEvents() override;
    double FrameDeltaSeconds() const override;
    void Present() override {}
    bool QuitRequested() const override { return quit_; }
    void RequestQuit() override { quit_ = true; }
    bool IsHeadless() const override { return true; }
    bool CanRender() const override { return window_ != nullptr; }
    int PixelWidth() const override { return width_; }
    int PixelHeight() const override { return height_; }
    bool Screenshot(const std::string& path) override;

private:
    bool OpenGlContext(const PlatformOptions& options);

    std::unique_ptr<SdlWindow> window_;
    bool sdlStarted_ = false;
    Subscription render_;
    bool quit_ = false;
    int width_, height_;
};

}  // namespace engine
