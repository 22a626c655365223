#pragma once
// Platform: the window (or its headless twin), the OS event pump, frame timing and the devices
// behind input, audio and haptics. The game code is the same on both.
//
//   engine::PlatformOptions options;
//   options.headless = headless;                  // from --headless
//   options.width = 540; options.height = 960;    // from --window WxH
//   std::unique_ptr<engine::Platform> platform = engine::Platform::Create(options);
//   while (!platform->QuitRequested()) {
//       platform->PumpEvents();                   // OS events -> engine::Input, quit, resize
//       engine::FrameLoop::Step(platform->FrameDeltaSeconds());  // draws in FramePhase::Render
//       platform->Present();                      // swap, keep the target frame rate
//   }
//   // platform's destructor closes sound, GL and window, in that order
//
// Windowed: a resizable portrait window with a GL 3.3 core context (GLES 3.0 when core is
// refused), vsync, and frames paced to Time::TargetFrameRate. The mouse's left button and
// touches drive the primary pointer (Input.h); pointer positions are drawable pixels, origin
// top-left, y down. Closing the window requests quit. Sound goes to the default OpenAL device;
// haptics rumble the first game controller.
//
// Headless: no visible window; a fixed clock of 1 / Time::TargetFrameRate seconds per frame;
// input only from Input::Inject* (tests, scripts). When a display is available (Xvfb), a
// hidden window and GL context let the renderer draw offscreen for screenshots; without one the
// game runs without drawing. Sound is silent, haptics are recorded.
//
// One Platform exists at a time.
#include <memory>
#include <string>

namespace engine {

enum class AudioOutput {
    Automatic,  // the sound device when windowed, silent when headless
    Device,     // the default sound device; silent (one log line) when it cannot open
    Silent,
};

struct PlatformOptions {
    bool headless = false;
    int width = 540;  // window size in screen points; headless: the offscreen frame's pixels
    int height = 960;
    std::string title = "Bannerfall";
    bool vsync = true;
    AudioOutput audio = AudioOutput::Automatic;
    // Shape of the play area, as width over height. When set (above 0), a window of another shape
    // shows the largest centred area within these bounds, black around it; Screen's size, the
    // pointer positions and what is drawn are all the area's.
    float minAspect = 0;
    float maxAspect = 0;
    // Headless only: draw every frame offscreen (when there is a GL context). Off, frames are
    // drawn only for Screenshot.
    bool renderEveryFrame = false;
};

// The largest area of a width x height window whose width / height lies within
// [minAspect, maxAspect] (0 for no bound), centred; whole pixels, at least 1 x 1.
struct PlayArea {
    int x = 0, y = 0, width = 0, height = 0;
};
PlayArea FitPlayArea(int width, int height, float minAspect, float maxAspect);

class Platform {
public:
    // Throws engine::Error (one line) when a window is asked for and none can be opened.
    static std::unique_ptr<Platform> Create(const PlatformOptions& options);
    virtual ~Platform() = default;

    // Handles what the OS sent since the last call: input goes into engine::Input's queue,
    // window close sets QuitRequested, resizes update Screen. Also starts the frame's clock.
    virtual void PumpEvents() = 0;
    // Seconds to step this frame: real time between the last two PumpEvents when windowed,
    // 1 / Time::TargetFrameRate headless.
    virtual double FrameDeltaSeconds() const = 0;
    // Shows the frame drawn in FramePhase::Render and waits for the next frame's turn.
    virtual void Present() = 0;

    virtual bool QuitRequested() const = 0;
    virtual void RequestQuit() = 0;
    virtual bool IsHeadless() const = 0;
    // Whether frames can be drawn (a GL context exists and the renderer started).
    virtual bool CanRender() const = 0;
    // Size of the drawable area (or offscreen frame) in pixels.
    virtual int PixelWidth() const = 0;
    virtual int PixelHeight() const = 0;
    // Draws the current scene and writes it as a PNG. False (one log line) without a GL
    // context or when the file cannot be written.
    virtual bool Screenshot(const std::string& path) = 0;
};

}  // namespace engine
