#pragma once
// Brings an X11 window to the front with the focus, as a desktop program does when a second
// start hands it its work: the window manager is asked to activate it (_NET_ACTIVE_WINDOW, which
// also restores a minimised window), with the time of the start that asked (from its startup
// notification id, else the X server's time now), so a manager that prevents focus stealing
// sees a request the user just made; a manager that still refuses marks the window as asking
// for attention. Without a window manager the window is raised and focused directly. The start's
// startup notification, if any, is ended.

#include <string>

struct SDL_Window;

namespace X11Activation {

// False where the window is no X11 window (nothing was done).
bool activate(SDL_Window* window, const std::string& startupId);

// The X server time of a startup notification id ("..._TIME<time>"); 0 when it holds none.
unsigned long startupTime(const std::string& startupId);

}  // namespace X11Activation
