#pragma once
// The windowed platform: SDL2 window and events, GL context, OpenAL sound, controller rumble.
#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlWindow.h"

namespace engine {

class SdlPlatform final : public Platform {
public:
    // Throws engine::Error when the window or the renderer cannot start.
    explicit SdlPlatform(const PlatformOptions& options);
    ~SdlPlatform() override;

    void PumpEvents() override;
    double FrameDeltaSeconds() const override { return delta_; }
    void Present() override;
    bool QuitRequested() const override { return quit_; }
    void RequestQuit() override { quit_ = true; }
    bool IsHeadless() const override { return false; }
    bool CanRender() const override { return true; }
    // The play area's size (the whole drawable when its shape is not bounded).
    int PixelWidth() const override { return area_.width; }
    int PixelHeight() const override { return area_.height; }
    bool Screenshot(const std::string& path) override;

private:
    void UpdateSize();
    glm::vec2 ToPixels(int x, int y) const;
    // A drawable pixel as a pixel of the play area.
    glm::vec2 ToArea(glm::vec2 drawable) const;

    std::unique_ptr<SdlWindow> window_;
    Subscription render_;
    bool quit_ = false;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    float minAspect_ = 0, maxAspect_ = 0;
    PlayArea area_;
    float pixelsPerPointX_ = 1, pixelsPerPointY_ = 1;
    std::uint64_t lastPump_ = 0;
    double delta_ = 0;
};

}  // namespace engine
