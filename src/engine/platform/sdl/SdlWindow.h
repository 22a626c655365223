#pragma once
// A window with a GL context: GL 3.3 core, or GLES 3.0 when the driver refuses core.
// Shared by the windowed platform and by headless runs that draw offscreen (hidden window).
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class SdlWindow {
public:
    struct Settings {
        int width = 540;
        int height = 960;
        std::string title;
        bool visible = true;
        bool vsync = true;
    };

    // Needs SDL's video subsystem. nullptr with the reason in `error` when no window or
    // context can be had.
    static std::unique_ptr<SdlWindow> Open(const Settings& settings, std::string& error);
    ~SdlWindow();

    SDL_Window* Handle() const { return window_; }
    // Drawable pixels (differs from the window's points on high-density displays).
    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
    void Swap();
    bool VsyncOn() const { return vsync_; }
    // Refresh rate of the window's display, 0 when unknown.
    int RefreshRate() const;

private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
};

}  // namespace engine
