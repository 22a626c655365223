#include "engine/platform/sdl/X11Watch.h"

#include <dlfcn.h>
#include <unistd.h>

#include <SDL.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstring>

namespace engine::x11 {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using IoErrorHandler = int (*)(Display*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

std::atomic<bool> windowLost{false};
std::function<void()> lastWords;
SetErrorHandler setError = nullptr;
SetIoErrorHandler setIoError = nullptr;
ErrorHandler previousError = nullptr;
IoErrorHandler previousIoError = nullptr;
bool watching = false;

int OnError(Display*, XErrorEvent* event) {
    // A window destroyed by someone else: every later request on it fails. Anything else is
    // not ours to end the game over.
    if (event->error_code == BadWindow || event->error_code == BadDrawable) windowLost = true;
    return 0;
}

int OnIoError(Display*) {
    if (lastWords) lastWords();
    _exit(0);
}

}  // namespace

void Watch(std::function<void()> words) {
    lastWords = std::move(words);
    if (watching) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // SDL opened Xlib itself; take its functions from the library already loaded, so the game
    // needs no link to it.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return;
    setError = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    setIoError = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (!setError || !setIoError) return;
    previousError = setError(OnError);
    previousIoError = setIoError(OnIoError);
    watching = true;
}

void Unwatch() {
    if (!watching) return;
    setError(previousError);
    setIoError(previousIoError);
    watching = false;
    lastWords = nullptr;
}

bool WindowLost() {
    return windowLost;
}

}  // namespace engine::x11
