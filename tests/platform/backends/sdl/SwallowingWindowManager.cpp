// A window manager that loses map requests, as one starting at the same moment as a program
// can: it takes the root's redirection, prints "ready", then leaves the first map request of
// each window unanswered (with --never, every one) and maps the others. Ends when killed or
// when the display goes.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace {
bool gRedirectRefused = false;
int refuseRedirect(Display*, XErrorEvent*)
{
    gRedirectRefused = true;
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    const bool never = argc > 1 && std::strcmp(argv[1], "--never") == 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "swallowing-wm: no display\n");
        return 1;
    }
    XSetErrorHandler(refuseRedirect);
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    if (gRedirectRefused) {
        std::fprintf(stderr, "swallowing-wm: another window manager runs\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::set<Window> asked;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest) {
            const Window w = event.xmaprequest.window;
            if (!never && !asked.insert(w).second) XMapWindow(display, w);
        } else if (event.type == ConfigureRequest) {
            XWindowChanges changes{};
            changes.x = event.xconfigurerequest.x;
            changes.y = event.xconfigurerequest.y;
            changes.width = event.xconfigurerequest.width;
            changes.height = event.xconfigurerequest.height;
            XConfigureWindow(display, event.xconfigurerequest.window,
                             static_cast<unsigned>(event.xconfigurerequest.value_mask) & (CWX | CWY | CWWidth | CWHeight),
                             &changes);
        }
    }
}
