/*
 * Runs the game in an SDL window, from start-up to teardown. PumpEvents measures the frame time
 * and turns SDL events into Input calls, a Render-phase system draws, and Present swaps and may
 * sleep to hold the target rate. UpdateSize keeps the drawable size, the play area and the
 * point-to-pixel scale together, and both drawing and pointer positions depend on them. Present
 * times its wait from the last PumpEvents, so the two belong once each in a frame, in that order.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include "engine/analytics/Analytics.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/audio/Audio.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/io/SaveWriter.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/platform/SystemLibraries.h"
#include "engine/platform/sdl/SdlRumbleHaptics.h"
#include "engine/platform/sdl/X11Watch.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

namespace engine {

SdlPlatform::SdlPlatform(const PlatformOptions& options) {
    SystemLibraryScope systemLibraries;
    minAspect_ = options.minAspect;
    maxAspect_ = options.maxAspect;
    // Touches are handled as touches: no mouse events made up from them, nor the reverse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
        throw Error(std::string("cannot start the window system: ") + SDL_GetError());
    std::string error;
    window_ =
        SdlWindow::Open({options.width, options.height, options.title, true, options.vsync}, error);
    // A constructor that throws never reaches the destructor, so each failure from here undoes the
    // earlier steps itself. The window goes before SDL_Quit, as it still needs the video
    // subsystem.
    if (!window_) {
        SDL_Quit();
        throw Error(error);
    }
    if (!Graphics::Initialize()) {
        window_.reset();
        SDL_Quit();
        throw Error("the renderer could not start on this OpenGL driver");
    }
    // The first frame needs a play area, and no resize event may have come by then.
    UpdateSize();
    // The callback holds `this` and reads the sizes at each draw, so a resize shows in the next
    // frame. It must be unsubscribed before the members it uses go away.
    render_ = FrameLoop::AddSystem(FramePhase::Render, [this] {
        SystemLibraryScope driver;  // the GL driver compiles and keeps variants as it draws
        Graphics::Render(drawableWidth_, drawableHeight_,
                         {area_.x, area_.y, area_.width, area_.height});
    });
    // Taken away from outside, the window ends the game as a quit; if the X connection itself
    // breaks, the saves and analytics still queued are written before the process ends.
    x11::Watch(window_->Handle(), [] {
        SaveWriter::FlushAll();
        Analytics::UseClient(nullptr);
    });
    SelectAudio(options.audio, false);
    Haptics::UseBackend(std::make_unique<SdlRumbleHaptics>());
    // Starts the clock after the slow set-up, which keeps that time out of the first frame's
    // delta.
    lastPump_ = SDL_GetPerformanceCounter();
}

// Drawing stops first. The haptics backend closes its controller while SDL is still up, and
// Graphics shuts down while the window's GL context still exists.
SdlPlatform::~SdlPlatform() {
    SystemLibraryScope systemLibraries;
    render_.Unsubscribe();
    Audio::Shutdown();
    Haptics::UseBackend(nullptr);
    Graphics::Shutdown();
    window_.reset();
    x11::Unwatch();
    SDL_Quit();
}

// A 540x960 window with a 1080x1920 drawable gives 2 pixels per point on both axes; a window of
// zero size falls back to 1. Cameras without a target texture take their size from Screen, so it
// has to change along with area_.
void SdlPlatform::UpdateSize() {
    int pointsW = 0, pointsH = 0;
    window_->DrawableSize(drawableWidth_, drawableHeight_);
    window_->WindowSize(pointsW, pointsH);
    pixelsPerPointX_ = pointsW > 0 ? static_cast<float>(drawableWidth_) / pointsW : 1;
    pixelsPerPointY_ = pointsH > 0 ? static_cast<float>(drawableHeight_) / pointsH : 1;
    area_ = FitPlayArea(drawableWidth_, drawableHeight_, minAspect_, maxAspect_);
    Screen::SetSize(area_.width, area_.height);
}

// With area_.x at 60, drawable x 100 becomes 40. Nothing is clamped: a point in the border left of
// the area comes out negative.
glm::vec2 SdlPlatform::ToArea(glm::vec2 drawable) const {
    return drawable - glm::vec2(area_.x, area_.y);
}

// SDL reports the mouse in window points, so scaling comes before the shift: at 2 pixels per point
// and area_.x 60, x 50 becomes 100, then 40.
glm::vec2 SdlPlatform::ToPixels(int x, int y) const {
    return ToArea({x * pixelsPerPointX_, y * pixelsPerPointY_});
}

void SdlPlatform::PumpEvents() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // Counter ticks over ticks per second give seconds. The value is not capped, so a long stall
    // shows up in full.
    delta_ =
        static_cast<double>(now - lastPump_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastPump_ = now;

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                // Key and button releases made in another window may never arrive here, and
                // without this they would stay held.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::InjectReleaseAll();
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                break;
            case SDL_MOUSEMOTION:
                // Mouse events made from touches carry this id; skipping them keeps one touch from
                // being reported twice.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::InjectPointerMove(ToPixels(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                MouseButton button;
                // Other buttons leave the switch at the last `break`, so `button` is always set
                // when it is injected.
                if (e.button.button == SDL_BUTTON_LEFT)
                    button = MouseButton::Left;
                else if (e.button.button == SDL_BUTTON_RIGHT)
                    button = MouseButton::Right;
                else if (e.button.button == SDL_BUTTON_MIDDLE)
                    button = MouseButton::Middle;
                else
                    break;
                Input::InjectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                                         ToPixels(e.button.x, e.button.y));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Finger positions are fractions of the window.
                const glm::vec2 p =
                    ToArea({e.tfinger.x * drawableWidth_, e.tfinger.y * drawableHeight_});
                if (e.type == SDL_FINGERMOTION)
                    Input::InjectTouchMove(e.tfinger.fingerId, p);
                else
                    Input::InjectTouch(e.tfinger.fingerId, e.type == SDL_FINGERDOWN, p);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat of a held key would otherwise look like new presses.
                if (e.key.repeat) break;
                // The phone's back key is the desktop's Escape.
                const SDL_Keycode key =
                    e.key.keysym.sym == SDLK_AC_BACK ? SDLK_ESCAPE : e.key.keysym.sym;
                // Keys go to Input under SDL's names, such as "Escape".
                Input::InjectKey(SDL_GetKeyName(key), e.type == SDL_KEYDOWN);
                break;
            }
            default:
                break;
        }
    }
    // The X error handler only raises a flag; it becomes a quit here, on the next pump.
    if (x11::WindowLost()) quit_ = true;
}

void SdlPlatform::Present() {
    window_->Swap();
    // A target of 0 or less means no cap. With vsync on, a target of 59 or 60 on a 60 Hz display
    // returns early, while 30 goes on to wait.
    const int target = Time::TargetFrameRate();
    const int refresh = window_->RefreshRate();
    // Vsync already holds frames to the display; wait only when the target is slower.
    if (target <= 0 || (window_->VsyncOn() && (refresh <= 0 || target + 1 >= refresh))) return;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastPump_) / frequency;
    // At a target of 60 with 10 ms already spent, about 6.7 ms remain and SDL_Delay gets 6.
    // Rounding down avoids asking for more than is left, and waits of 1 ms or less are skipped.
    const double wait = 1.0 / target - elapsed;
    if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
}

// Draws the scene again, since the back buffer's contents are undefined after a swap.
bool SdlPlatform::Screenshot(const std::string& path) {
    SystemLibraryScope driver;
    Graphics::Render(drawableWidth_, drawableHeight_,
                     {area_.x, area_.y, area_.width, area_.height});
    return Graphics::SaveScreenshot(path);
}

}  // namespace engine
