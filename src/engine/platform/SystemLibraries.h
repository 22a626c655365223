#pragma once
// Internal to engine/platform. The window system's and GL driver's libraries (dbus, Mesa, X11)
// keep allocations for the whole process and never free them; in sanitizer builds the calls
// into them run inside this scope so that the leak report shows only our own leaks.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

#if defined(__SANITIZE_ADDRESS__)
using SystemLibraryScope = __lsan::ScopedDisabler;
#else
struct SystemLibraryScope {
    SystemLibraryScope() {}
};
#endif

}  // namespace engine
