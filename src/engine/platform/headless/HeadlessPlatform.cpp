/*
 * Runs the game without a visible window, drawing offscreen through a hidden one when a display
 * and GL context can be had. The constructor fixes the frame size, tries for a context, then sets
 * up sound and haptics; failing to get a context is logged and the run goes on. From then on
 * window_ tells whether drawing is possible, and sdlStarted_ whether SDL needs draining and
 * closing.
 */
#include "engine/platform/headless/HeadlessPlatform.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/audio/Audio.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/haptics/HapticBackend.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/platform/SystemLibraries.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

namespace engine {
namespace {
// A variable that is set but empty counts as no display.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}
}  // namespace

HeadlessPlatform::HeadlessPlatform(const PlatformOptions& options) {
    // The offscreen frame is the play area alone: there are no bars to draw.
    const PlayArea area =
        FitPlayArea(options.width, options.height, options.minAspect, options.maxAspect);
    width_ = area.width;
    height_ = area.height;
    Screen::SetSize(width_, height_);
    if (OpenGlContext(options)) {
        // Without this option nothing is drawn per frame, and Screenshot renders on demand.
        if (options.renderEveryFrame)
            render_ = FrameLoop::AddSystem(FramePhase::Render, [this] {
                SystemLibraryScope driver;  // the GL driver compiles and keeps variants
                Graphics::RenderOffscreen(width_, height_);
            });
    }
    SelectAudio(options.audio, true);
    Haptics::UseBackend(nullptr);  // the recorder
}

bool HeadlessPlatform::OpenGlContext(const PlatformOptions& options) {
    if (!HasDisplay()) {
        Log::Info("headless: no display, so frames are not drawn");
        return false;
    }
    // A headless run is stopped like any program; SDL must not turn Ctrl-C into a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SystemLibraryScope systemLibraries;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        Log::Info("headless: no GL context ({}), so frames are not drawn", SDL_GetError());
        return false;
    }
    // Set as soon as SDL is up, so the destructor closes it even if the window or renderer fails
    // below.
    sdlStarted_ = true;
    std::string error;
    window_ = SdlWindow::Open({options.width, options.height, options.title, false, false}, error);
    if (window_ && !Graphics::Initialize()) {
        error = "the renderer could not start";
        // Dropping the window keeps window_ set only when the renderer started too, which
        // Screenshot and the destructor rely on.
        window_.reset();
    }
    if (!window_) {
        Log::Info("headless: {}, so frames are not drawn", error);
        return false;
    }
    return true;
}

// The render callback holds `this`, so it is removed first. Graphics shuts down while its window
// still exists, and SDL quits after the window is gone.
HeadlessPlatform::~HeadlessPlatform() {
    SystemLibraryScope systemLibraries;
    render_.Unsubscribe();
    Audio::Shutdown();
    if (window_) Graphics::Shutdown();
    window_.reset();
    if (sdlStarted_) SDL_Quit();
}

void HeadlessPlatform::PumpEvents() {
    // The hidden window's events are drained and ignored: headless input is injected.
    if (sdlStarted_) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
    }
}

double HeadlessPlatform::FrameDeltaSeconds() const {
    return 1.0 / Time::TargetFrameRate();
}

bool HeadlessPlatform::Screenshot(const std::string& path) {
    if (!window_) {
        Log::Error("cannot take screenshot {}: this headless run has no GL context", path);
        return false;
    }
    SystemLibraryScope driver;
    // Draws afresh, so a screenshot does not depend on renderEveryFrame.
    Graphics::RenderOffscreen(width_, height_);
    return Graphics::SaveScreenshot(path);
}

}  // namespace engine
