#pragma once
// X11Watch: the X connection under the SDL window, watched so that a window taken away from
// outside ends the game as a quit instead of an X error.
//
// An X error about a window or drawable that no longer exists (another client destroyed our
// window) marks the window lost; the platform then quits normally. A connection that breaks
// (the client was killed off the server) leaves Xlib unable to go on: the last words run (they
// write what is still queued: the saves handed at the end of the last frame, the analytics) and
// the process ends with status 0. Nothing happens under other video drivers.
#include <functional>

struct SDL_Window;

namespace engine::x11 {

// Installs the handlers when SDL's video driver is x11; calling it again replaces lastWords.
void Watch(SDL_Window* window, std::function<void()> lastWords);
// Stops watching (the platform's teardown, once the window is destroyed and before SDL closes
// the connection): the errors still on their way are handled, then the previous handlers come
// back.
void Unwatch();
bool WindowLost();

}  // namespace engine::x11
