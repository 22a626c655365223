#pragma once
// Graphics: the renderer's entry point. The platform creates a GL 3.3 core (or GLES 3.0)
// context, calls Initialize once, then Render once per frame (FramePhase::Render). Without a
// context (headless with no display) nothing is drawn and every call here is a harmless no-op.
//
// A frame: every camera without a target texture, in depth order, draws
//   1. opaque mesh renderers, grouped by mesh and material, one instanced draw per group;
//   2. transparent renderers (opacity < 1, transparent materials, sprites, lines, particles)
//      back to front, and world-space canvases;
//   then screen-space canvases are drawn over everything. Cameras with a target texture are
//   drawn first, into their textures.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct FrameStats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int batches = 0;  // instanced opaque groups
    // CPU time spent deciding what to draw and building instance and vertex data (gathering,
    // sorting, UI layout), without the time inside GL calls.
    double buildMilliseconds = 0;
};

class Graphics {
public:
    // Needs a current GL context. Returns false (and logs one line) when the context is too old
    // or a shader does not compile.
    static bool Initialize();
    static bool IsInitialized();
    // Drops every GPU object (before the context goes away).
    static void Shutdown();

    // Draws the frame into the window's framebuffer of that pixel size (sets Screen's size).
    static void Render(int width, int height);
    // A rectangle of pixels, origin top left, y down.
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // Draws the frame into `area` of a window framebuffer of windowWidth x windowHeight pixels
    // and fills the rest black: Screen's size is the area's, so the scene and its UI lay out in
    // the area alone.
    static void Render(int windowWidth, int windowHeight, PixelRect area);
    // Draws the frame into an offscreen framebuffer of that size, for screenshots and tests;
    // read it back with ReadPixels.
    static void RenderOffscreen(int width, int height);
    // RGBA8 pixels of the last rendered frame (offscreen or window), top row first; empty
    // without a context.
    static std::vector<std::uint8_t> ReadPixels(int& width, int& height);
    // Writes the last frame as a PNG, atomically. Returns false and logs one line on failure.
    static bool SaveScreenshot(const std::string& path);

    // What the last frame cost.
    static const FrameStats& LastFrameStats();
    // What compiling and linking the built-in programs took in Initialize (start-up's share).
    static double ProgramSetupMilliseconds();
    // A hash of the built-in programs' sources: pictures drawn and kept (card icons) are drawn
    // again when it changes.
    static std::uint64_t ProgramsFingerprint();
};

}  // namespace engine
