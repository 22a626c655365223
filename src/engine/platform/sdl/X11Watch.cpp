#include "engine/platform/sdl/X11Watch.h"

#include <dlfcn.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstring>

namespace engine::x11 {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using IoErrorHandler = int (*)(Display*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using SyncDisplay = int (*)(Display*, Bool);

std::atomic<bool> windowLost{false};
std::function<void()> lastWords;
SetErrorHandler setError = nullptr;
SetIoErrorHandler setIoError = nullptr;
SyncDisplay sync = nullptr;
Display* display = nullptr;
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

void Watch(SDL_Window* window, std::function<void()> words) {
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
    sync = reinterpret_cast<SyncDisplay>(dlsym(xlib, "XSync"));
    if (!setError || !setIoError) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        display = info.info.x11.display;
    previousError = setError(OnError);
    previousIoError = setIoError(OnIoError);
    watching = true;
}

void Unwatch() {
    if (!watching) return;
    // The errors of the requests already sent (destroying a window someone else destroyed
    // fails) arrive while the handlers are still ours.
    if (sync && display) sync(display, False);
    setError(previousError);
    setIoError(previousIoError);
    watching = false;
    display = nullptr;
    lastWords = nullptr;
}

bool WindowLost() {
    return windowLost;
}

}  // namespace engine::x11
