#pragma once
// Another program can take the window away: destroy it (a window manager's kill, `xdotool
// windowclose`) or cut the program's connection to the display (`xkill`). SDL leaves both to
// Xlib, whose handlers end the program at once from inside whatever call met them, so nothing of
// the program's end runs and a note being typed is lost. While the watch lives:
// - the window destroyed (its DestroyNotify, or an X error saying it is no window) is noted for
//   the loop, which ends as when the window is closed; the errors that follow pass;
// - a lost connection cannot be gone back to (Xlib exits once its handler returns): the program's
//   end is run there, on the main thread, without touching the window system again, and the
//   program exits with the status that end gives.
// Other X errors end the program as before.

#include <functional>

union SDL_Event;
struct SDL_Window;

class X11WindowLoss {
public:
    // Installs the handlers. Made before SDL starts its video: SDL puts back the handler it found
    // when its video ends, so ours stays while SDL closes its connections, which is when the
    // errors of its last requests on a destroyed window come.
    X11WindowLoss();
    // Xlib's handlers again; after SDL's video has ended.
    ~X11WindowLoss();
    X11WindowLoss(const X11WindowLoss&) = delete;
    X11WindowLoss& operator=(const X11WindowLoss&) = delete;

    // Watches `window`, once SDL will not make it again; nothing where it is no X11 window.
    void watch(SDL_Window* window);

    // The program's end once the connection is lost (main thread; never the window system):
    // returns the status to exit with. Without one, Xlib ends the program as it would.
    void setEndWithoutDisplay(std::function<int()> end);
    // Takes one of SDL's window-system events (SDL_SYSWMEVENT, which the watch turns on).
    void take(const SDL_Event& event);

    static bool windowLost();
    // The connection is gone: nothing may call into SDL's video (clipboard, screen saver) now.
    static bool displayLost();

private:
    bool watching_ = false;
};
