#pragma once
// Input: the primary pointer and the keyboard, as seen by this frame.
//
// Screen convention (shared with Camera and the UI): pointer positions are in pixels of the
// render target, origin at the top-left corner, x to the right, y DOWN.
//
// The mouse's left button and touches are one primary pointer. A touch becomes the primary
// pointer when it goes down while no other touch is down; further fingers are counted in
// TouchCount only while multi-touch is enabled, and never move the pointer.
//
// Every source of input - the window's events, the headless runner, tests, scripts - goes
// through the same queue: the Inject* calls queue an event, and at the start of each frame
// (FramePhase::Input) the queue is applied. Each button or key changes state at most once per
// frame: a press and release that arrive within one frame are seen as pressed in this frame and
// released in the next, so a quick tap is never lost. Events behind such a second change wait
// for the next frame, in order.
//
// Queries do not allocate.
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

class Input {
public:
    // Primary pointer: went down in this frame / is held / went up in this frame.
    static bool GetPointerDown();
    static bool GetPointer();
    static bool GetPointerUp();
    // Last known pointer position (the mouse hovers; a touch keeps its last position after
    // lifting).
    static glm::vec2 PointerPosition();

    // Mouse-style queries: button 0 is the primary pointer (left mouse button or a touch);
    // 1 and 2 are the right and middle mouse buttons.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 MousePosition() { return PointerPosition(); }

    // Fingers down now (at most 1 while multi-touch is disabled; 0 for the mouse).
    static int TouchCount();
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // Keys by name, case-insensitive: letters and digits ("F", "7"), "Escape", "Space", "Tab",
    // "Return", "Backspace", "Left", "Right", "Up", "Down", "Left Shift", "F1"... (the names the
    // window layer reports). Went down in this frame / is held / went up in this frame.
    // Whether `name` is one of those names: a letter, a digit, F1 to F12, or a named key.
    static bool IsKeyName(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKey(std::string_view name);
    static bool GetKeyUp(std::string_view name);

    // --- Injection: the platform backends, the headless runner, tests and scripts. ---
    // Applied at the next FramePhase::Input, in call order.
    static void InjectPointerDown(glm::vec2 position);
    static void InjectPointerMove(glm::vec2 position);
    static void InjectPointerUp(glm::vec2 position);
    static void InjectMouseButton(MouseButton button, bool down, glm::vec2 position);
    static void InjectTouch(long long fingerId, bool down, glm::vec2 position);
    static void InjectTouchMove(long long fingerId, glm::vec2 position);
    static void InjectKey(std::string_view name, bool down);
    // Releases everything held (the window lost focus): queued like any other event.
    static void InjectReleaseAll();

    // Applies the queue now; the frame loop does this in FramePhase::Input. Exposed for
    // engine code that runs its own loop.
    static void BeginFrame();
};

}  // namespace engine
