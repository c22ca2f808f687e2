/*
 * Turns command-line words into BackendOptions and applies them to the screen, device and
 * application singletons. Parsing walks the words once: known flags set fields, flags with a value
 * take the next word with them, and every other word is kept in order in `remaining`. The first
 * missing or wrong value ends the parse with a message and no options. apply() uses only the
 * idiom, scale and landscape fields; the headless, zoom and shots settings are left to the caller.
 */
#include "platform/ui/BackendOptions.h"

#include <cstdlib>

#include "platform/foundation/QuotedText.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

std::optional<BackendOptions> BackendOptions::parse(const std::vector<std::string>& args, std::string* error)
{
    BackendOptions o;
    // The message is written only when the caller gave somewhere to put it; the result is always
    // empty.
    auto fail = [&](const std::string& message) -> std::optional<BackendOptions> {
        if (error) *error = message;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word and moves the loop past it, so a value is never read again as a
        // flag; at the last word it gives null without moving. "--scale" as the last word thus
        // fails.
        auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--landscape") {
            o.landscape = true;
        } else if (a == "--device") {
            const std::string* v = value();
            if (!v) return fail("--device needs phone or tablet");
            if (*v == "phone")
                o.idiom = UIUserInterfaceIdiomPhone;
            else if (*v == "tablet")
                o.idiom = UIUserInterfaceIdiomPad;
            else
                return fail("--device must be phone or tablet, not " + str::quoteForMessage(*v));
        } else if (a == "--scale") {
            const std::string* v = value();
            // Only the exact words "1" and "2" count; "2.0" is rejected.
            if (!v || (*v != "1" && *v != "2")) return fail("--scale must be 1 or 2");
            o.scale = *v == "2" ? 2 : 1;
        } else if (a == "--zoom") {
            const std::string* v = value();
            char* end = nullptr;
            double z = v ? std::strtod(v->c_str(), &end) : 0;
            // The whole word must be a number: no digits read, or trailing text as in "2x", fails,
            // and the range test written with ! also rejects NaN. "0.5" passes, "5" fails.
            if (!v || end == v->c_str() || *end || !(z >= 0.25 && z <= 4)) return fail("--zoom must be a number from 0.25 to 4");
            o.zoom = z;
        } else if (a == "--shots") {
            const std::string* v = value();
            if (!v || v->empty()) return fail("--shots needs a folder");
            o.shotsDir = *v;
        } else {
            // A word that follows a flag taking a value is consumed as its value, so "--shots
            // --headless" sets the folder to "--headless" and leaves headless off.
            o.remaining.push_back(a);
        }
    }
    return o;
}

std::optional<BackendOptions> BackendOptions::parse(int argc, char** argv, std::string* error)
{
    std::vector<std::string> args;
    // Starts at 1 to skip the program's own name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args, error);
}

const char* BackendOptions::usage()
{
    return "  --headless              run without a window (offscreen)\n"
           "  --device phone|tablet   screen size of a phone (320x480) or tablet (768x1024)\n"
           "  --scale 1|2             pixels per point\n"
           "  --landscape             start in landscape\n"
           "  --zoom N                window zoom, 0.25 to 4 (window only): the window's size, even\n"
           "                          where it is larger than the desktop; without it, a screen\n"
           "                          larger than the desktop is shrunk to fit, and the log says so\n"
           "  --shots DIR             write a screenshot into DIR (in a window: then quit)\n"
           "In the window: Ctrl+R or F11 turns the device, Home scrolls to the top,\n"
           "media keys play, pause, stop and skip.\n";
}

void BackendOptions::apply() const
{
    UIScreen::mainScreen().configure(idiom, scale);
    UIDevice::currentDevice().setUserInterfaceIdiom(idiom);
    // The device is set turned left and the status bar's interface orientation right; the
    // compositor reads the status bar orientation to turn the display.
    if (landscape) {
        UIDevice::currentDevice().setOrientation(UIDeviceOrientationLandscapeLeft);
        UIApplication::sharedApplication().setStatusBarOrientation(UIInterfaceOrientationLandscapeRight);
    }
}
