#include "platform/backends/sdl/X11WindowLoss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/foundation/Thread.h"

namespace {

// Xlib's handlers are the process's: the watch's state is too. The handlers may run on any
// thread that talks to the server (the map watch has a connection of its own).
std::atomic<unsigned long> gWindow{0};
std::atomic<bool> gWindowLost{false};
std::atomic<bool> gDisplayLost{false};
XErrorHandler gOtherErrors = nullptr;  // the handlers found: Xlib's own
XIOErrorHandler gOtherIOErrors = nullptr;
std::function<int()> gEndWithoutDisplay;  // set and run on the main thread only

int onError(Display* display, XErrorEvent* error)
{
    const unsigned long window = gWindow.load();
    if (window == 0) return gOtherErrors(display, error);
    // Once the window is gone, what was drawn in it and asked of it fails.
    if (gWindowLost.load()) return 0;
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (!gone || error->resourceid != window) return gOtherErrors(display, error);
    if (!gWindowLost.exchange(true))
        NSLog("window: gone (X error %d of request %d.%d on it)", error->error_code, error->request_code,
              error->minor_code);
    return 0;
}

int onIOError(Display* display)
{
    gDisplayLost = true;
    // The main thread talks to the same server all the time and meets the loss itself; it ends
    // the program, which Xlib would end from here as soon as this returns.
    if (!NSThread::isMainThread())
        for (;;) pause();
    if (!gEndWithoutDisplay) return gOtherIOErrors(display);
    NSLog("window: the connection to the display is lost; the reader ends without it");
    std::exit(gEndWithoutDisplay());
}

}  // namespace

X11WindowLoss::X11WindowLoss()
{
    gWindow = 0;
    gWindowLost = false;
    gDisplayLost = false;
    gOtherErrors = XSetErrorHandler(onError);
    gOtherIOErrors = XSetIOErrorHandler(onIOError);
}

X11WindowLoss::~X11WindowLoss()
{
    if (watching_) SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    XSetErrorHandler(gOtherErrors);
    XSetIOErrorHandler(gOtherIOErrors);
    gWindow = 0;
    gEndWithoutDisplay = nullptr;
}

void X11WindowLoss::watch(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    gWindow = info.info.x11.window;
    watching_ = true;
    // SDL itself does nothing with the window's DestroyNotify: it comes to the loop this way.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void X11WindowLoss::setEndWithoutDisplay(std::function<int()> end) { gEndWithoutDisplay = std::move(end); }

void X11WindowLoss::take(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == gWindow.load() && !gWindowLost.exchange(true))
        NSLog("window: gone (destroyed)");
}

bool X11WindowLoss::windowLost() { return gWindowLost.load(); }

bool X11WindowLoss::displayLost() { return gDisplayLost.load(); }
