#include "platform/backends/sdl/X11MapWatch.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>

#include "platform/foundation/Log.h"

namespace {
// A window manager maps a window well within this on a loaded machine; only then is the map
// asked for again.
constexpr auto kAskAgainAfter = std::chrono::milliseconds(1500);
// Past this the program goes on whether or not the window was mapped.
constexpr auto kGoOnAfter = std::chrono::seconds(10);
}  // namespace

X11MapWatch::X11MapWatch(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // Opened here rather than on the watching thread: only that thread uses it afterwards.
    display_ = XOpenDisplay(DisplayString(info.info.x11.display));
    const Window id = info.info.x11.window;
    if (display_) thread_ = std::thread([this, id] { watch(id); });
}

X11MapWatch::~X11MapWatch()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        done_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(display_);
}

void X11MapWatch::watch(unsigned long window)
{
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> hold(lock_);
    if (changed_.wait_for(hold, kAskAgainAfter, [this] { return done_; })) return;
    bool told = false;
    while (!done_) {
        XWindowAttributes attributes{};
        const bool mapped = XGetWindowAttributes(display_, window, &attributes) && attributes.map_state != IsUnmapped;
        if (!mapped && std::chrono::steady_clock::now() - start >= kGoOnAfter) {
            // Mapped past the window manager, which then leaves it alone: shown all the same.
            NSLog("window: the window manager does not show it; shown without it");
            XSetWindowAttributes unmanaged{};
            unmanaged.override_redirect = True;
            XChangeWindowAttributes(display_, window, CWOverrideRedirect, &unmanaged);
            XMapRaised(display_, window);
        } else if (!mapped) {
            if (!told) NSLog("window: not mapped yet; asking the window manager again");
            told = true;
            XMapRaised(display_, window);
        }
        XFlush(display_);
        changed_.wait_for(hold, std::chrono::milliseconds(500), [this] { return done_; });
    }
}
