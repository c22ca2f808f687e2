/*
 * Raises and focuses the SDL window on X11. activate reads the display and window from SDL and
 * picks a timestamp: the one in the startup id, else one fetched from the server over a second
 * connection. It ends that id's startup notification. It then sends _NET_ACTIVE_WINDOW to the root
 * when a window manager announces itself there, or else maps, raises and focuses the window
 * directly.
 */
#include "platform/backends/sdl/X11Activation.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// How long the server is given to tell its time; past it the request goes without one.
constexpr auto kServerTimeBound = std::chrono::seconds(1);

// The server's time now: a property change on the window comes back with it. Asked on a
// connection of its own, so the events SDL reads are left alone.
Time serverTimeNow(Display* display, Window window) {
    Display* own = XOpenDisplay(DisplayString(display));
    // If no second connection opens, CurrentTime is returned at once and the caller sends that.
    if (!own) return CurrentTime;
    XSelectInput(own, window, PropertyChangeMask);
    const Atom mark = XInternAtom(own, "LUMENO_TIME_MARK", False);
    // Appending zero bytes leaves the property's content as it was, but the server still sends a
    // PropertyNotify stamped with its current time.
    XChangeProperty(own, window, mark, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XFlush(own);
    Time time = CurrentTime;
    const auto giveUp = std::chrono::steady_clock::now() + kServerTimeBound;
    while (time == CurrentTime) {
        XEvent event;
        if (XCheckTypedWindowEvent(own, window, PropertyNotify, &event)) {
            if (event.xproperty.atom == mark) time = event.xproperty.time;
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        // Once the bound has passed, the loop ends with time still CurrentTime, and the caller
        // sends it as is.
        if (left.count() <= 0) break;
        pollfd ready{ConnectionNumber(own), POLLIN, 0};
        ::poll(&ready, 1, static_cast<int>(left.count()));
        // poll only reports that bytes wait on the socket; this reads them into Xlib's queue so
        // the next check can find the event.
        XEventsQueued(own, QueuedAfterReading);
    }
    XDeleteProperty(own, window, mark);
    XCloseDisplay(own);
    return time;
}

bool windowManagerRuns(Display* display, Window root) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // A manager announces itself by one window id in this root property, so reading one long is
    // enough; any other type or count means no manager.
    const bool found = XGetWindowProperty(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                                          False, XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
                       type == XA_WINDOW && items == 1;
    if (data) XFree(data);
    return found;
}

// Ends the start's startup notification ("remove" with its id), in the pieces of 20 bytes the
// protocol sends.
void endStartupNotification(Display* display, Window window, Window root, const std::string& id) {
    std::string quoted = "\"";
    for (char c : id) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    // The trailing NUL ends the message. Example: id abc gives remove: ID="abc" plus NUL, 17
    // bytes, so one event; 30 bytes would take two, the second holding 10 bytes and zeros from the
    // zeroed event.
    const std::string message = "remove: ID=" + quoted + "\"" + std::string(1, '\0');
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    for (size_t at = 0; at < message.size(); at += 20) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = window;
        // The first piece is marked as the start of a message, later ones as its continuation.
        event.xclient.message_type = at == 0 ? begin : more;
        event.xclient.format = 8;
        std::memcpy(event.xclient.data.b, message.data() + at, std::min<size_t>(20, message.size() - at));
        XSendEvent(display, root, False, PropertyChangeMask, &event);
    }
}

}  // namespace

unsigned long X11Activation::startupTime(const std::string& startupId) {
    const size_t at = startupId.rfind("_TIME");
    if (at == std::string::npos) return 0;
    const char* digits = startupId.c_str() + at + 5;
    char* end = nullptr;
    const unsigned long long time = std::strtoull(digits, &end, 10);
    // The text after the last "_TIME" must be all digits and fit in 32 bits: "a_TIME4567" gives
    // 4567, while "a_TIME" and "a_TIME12x" give 0.
    if (end == digits || *end != '\0' || time > 0xFFFFFFFFull) return 0;
    return static_cast<unsigned long>(time);
}

bool X11Activation::activate(SDL_Window* sdlWindow, const std::string& startupId) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
    const Window root = DefaultRootWindow(display);
    Time time = startupTime(startupId);
    // CurrentTime is 0, so an id without a time falls back to the server's time.
    if (time == CurrentTime) time = serverTimeNow(display, window);
    if (!startupId.empty()) endStartupNotification(display, window, root, startupId);
    if (windowManagerRuns(display, root)) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1;  // asked by the program itself
        event.xclient.data.l[1] = static_cast<long>(time);
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XMapRaised(display, window);
        XSetInputFocus(display, window, RevertToParent, time);
    }
    // The requests wait in Xlib's buffer until flushed; true is returned whether or not the
    // manager grants the request.
    XFlush(display);
    return true;
}
