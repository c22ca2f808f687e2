#pragma once
// SDL's X11 driver shows a window by asking for its map and then waiting, without a bound, for
// the MapNotify. A window manager starting at the same moment (an autostart list at log-in) can
// take that request and never map the window, and the wait never ends. While a window is being
// shown, the watch asks again for its map on a connection of its own, and past a bound maps it
// past the window manager, so the program goes on with its window shown.

#include <condition_variable>
#include <mutex>
#include <thread>

struct _XDisplay;
struct SDL_Window;

class X11MapWatch {
public:
    // Watches the window until destroyed; does nothing where it is no X11 window or no second
    // connection to its display opens.
    explicit X11MapWatch(SDL_Window* window);
    ~X11MapWatch();
    X11MapWatch(const X11MapWatch&) = delete;
    X11MapWatch& operator=(const X11MapWatch&) = delete;

private:
    void watch(unsigned long window);

    _XDisplay* display_ = nullptr;
    std::mutex lock_;
    std::condition_variable changed_;
    bool done_ = false;  // guarded by lock_
    std::thread thread_;
};
