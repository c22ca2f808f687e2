/*
 * Turns a text script of touch, keyboard, rotation, wait and screenshot commands into a list of
 * ShellScriptCommand values, then plays that list on a ScriptDriver. parseLine looks up each
 * command word in the forms() table, reads its numbers or its text and checks their ranges.
 * parse() adds a rule across lines: move and up need a finger put down by an earlier down. run()
 * keeps one finger's position and down state from command to command, and advances the driver's
 * clock in small steps while fingers move. Between commands the app is let run to idle only while
 * no finger rests, and wait and shot first let worker threads and network transfers finish.
 */
#include "Classes/App/ShellScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/backends/ScriptDriver.h"
#include "platform/foundation/QuotedText.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Thread.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIResponder.h"

namespace {

using Kind = ShellScriptCommand::Kind;

// Longest time a command may take: one day.
constexpr double kMaxSeconds = 24 * 60 * 60;
// How long a script waits in real time for worker threads before it goes on.
constexpr double kWorkerWaitSeconds = 120;
// Bytes of bad text an error message quotes.
constexpr size_t kQuotedBytes = 24;
// How far apart two fingers may be, and how far apart drag2 holds them.
constexpr double kMinSpread = 1, kMaxSpread = 10000, kDrag2Spread = 40;

// Keys by name; -1 stands for the delete-backward key.
const std::map<std::string, int>& keyNames() {
    // Built once on first use. Lookups lowercase the script's text first, so every name here is
    // lowercase; usage() lists them in the map's sorted order.
    static const std::map<std::string, int> m = {
        {"return", UIResponder::KeyReturn}, {"enter", UIResponder::KeyReturn}, {"escape", UIResponder::KeyEscape},
        {"tab", UIResponder::KeyTab},       {"left", UIResponder::KeyLeft},    {"right", UIResponder::KeyRight},
        {"up", UIResponder::KeyUp},         {"down", UIResponder::KeyDown},    {"home", UIResponder::KeyHome},
        {"end", UIResponder::KeyEnd},       {"pageup", UIResponder::KeyPageUp}, {"pagedown", UIResponder::KeyPageDown},
        {"delete", UIResponder::KeyDelete}, {"backspace", -1},             {"space", UIResponder::KeySpace},
        {"selectall", UIResponder::KeySelectAll}, {"copy", UIResponder::KeyCopy}, {"cut", UIResponder::KeyCut},
        {"paste", UIResponder::KeyPaste},
    };
    return m;
}

// Accepts a token only when from_chars consumes all of it and the value is finite: "3px" stops
// early, "1e999" is out of range, "nan" is not finite, and a leading "+" is not accepted by
// from_chars.
bool number(const std::string& word, double* out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, *out);
    return !word.empty() && ec == std::errc() && ptr == end && std::isfinite(*out);
}

struct Form {
    Kind kind;
    size_t numbers;  // how many numbers follow the command word
};

// A count of 0 sends the command down the text path in parseLine, where the rest of the line is
// kept in text; up and quit take that path too and must have nothing after the word.
const std::map<std::string, Form>& forms() {
    static const std::map<std::string, Form> m = {
        {"tap", {Kind::Tap, 2}},   {"hold", {Kind::Hold, 3}}, {"drag", {Kind::Drag, 5}},
        {"down", {Kind::Down, 2}}, {"move", {Kind::Move, 3}}, {"up", {Kind::Up, 0}},
        {"pinch", {Kind::Pinch, 5}}, {"drag2", {Kind::Drag2, 5}}, {"wheel", {Kind::Wheel, 3}},
        {"type", {Kind::Type, 0}}, {"key", {Kind::Key, 0}},   {"rotate", {Kind::Rotate, 0}},
        {"wait", {Kind::Wait, 1}}, {"shot", {Kind::Shot, 0}}, {"quit", {Kind::Quit, 0}},
    };
    return m;
}

std::string quote(const std::string& text) { return str::quoteForMessage(text, kQuotedBytes); }

// Only used to name the command in parse()'s finger error.
std::string commandWord(const std::string& line) { return line.substr(0, line.find_first_of(" \t")); }

// Expects *reason to be empty on entry; it is set only when the line is refused, and the text path
// relies on that to tell failure from success.
std::optional<ShellScriptCommand> parseLine(const std::string& raw, int lineNumber, std::string* reason) {
    std::string line = str::trim(raw);
    size_t space = line.find_first_of(" \t");
    std::string word = line.substr(0, space);
    std::string rest = space == std::string::npos ? "" : str::trim(line.substr(space + 1));
    auto form = forms().find(word);
    if (form == forms().end()) {
        *reason = "unknown command " + quote(word);
        return std::nullopt;
    }
    ShellScriptCommand c;
    c.kind = form->second.kind;
    c.line = lineNumber;
    if (form->second.numbers > 0) {
        std::istringstream in(rest);
        std::vector<double> values;
        std::string token;
        while (in >> token) {
            double v = 0;
            if (!number(token, &v)) {
                *reason = quote(token) + " is not a number";
                return std::nullopt;
            }
            values.push_back(v);
        }
        // The count must match exactly, so extra numbers fail as well: "tap 1 2 3" is refused.
        if (values.size() != form->second.numbers) {
            *reason = word + " takes " + std::to_string(form->second.numbers) + " numbers";
            return std::nullopt;
        }
        switch (c.kind) {
        case Kind::Tap:
        case Kind::Down: c.x1 = values[0], c.y1 = values[1]; break;
        case Kind::Wheel: c.x1 = values[0], c.y1 = values[1], c.y2 = values[2]; break;
        case Kind::Hold:
        case Kind::Move: c.x1 = values[0], c.y1 = values[1], c.seconds = values[2]; break;
        case Kind::Drag:
            c.x1 = values[0], c.y1 = values[1], c.x2 = values[2], c.y2 = values[3], c.seconds = values[4];
            break;
        case Kind::Drag2:
            c.x1 = values[0], c.y1 = values[1], c.x2 = values[2], c.y2 = values[3], c.seconds = values[4];
            c.spread1 = c.spread2 = kDrag2Spread;
            break;
        // The centre is stored as both start and end, so moveFingerPair keeps it still while only
        // the spread changes. For "pinch 100 200 50 150 1" the fingers start at x 75 and 125 and
        // end at x 25 and 175.
        case Kind::Pinch:
            c.x1 = c.x2 = values[0], c.y1 = c.y2 = values[1];
            c.spread1 = values[2], c.spread2 = values[3], c.seconds = values[4];
            if (std::min(c.spread1, c.spread2) < kMinSpread || std::max(c.spread1, c.spread2) > kMaxSpread) {
                *reason = "pinch fingers lie between 1 and 10000 points apart";
                return std::nullopt;
            }
            break;
        // Only wait reaches this case; its single number is the time.
        default: c.seconds = values[0]; break;
        }
        // Tap, down and wheel never set seconds, so it stays 0 and passes both checks.
        if (c.seconds < 0) {
            *reason = "a time cannot be negative";
            return std::nullopt;
        }
        if (c.seconds > kMaxSeconds) {
            *reason = "a time cannot be longer than a day (86400 seconds)";
            return std::nullopt;
        }
        return c;
    }
    c.text = rest;
    switch (c.kind) {
    case Kind::Type:
        if (rest.empty()) *reason = "type needs the text to type";
        break;
    case Kind::Key:
        // Key names match in any case, while rotate's words below must be lowercase.
        if (!keyNames().count(str::lowercase(rest))) *reason = "unknown key " + quote(rest);
        break;
    case Kind::Rotate:
        if (rest != "left" && rest != "right" && rest != "portrait") *reason = "rotate takes left, right or portrait";
        break;
    case Kind::Shot:
        // A length of 4 or less would be ".png" alone, and a "/" would put the file outside
        // shotsDir.
        if (!str::hasSuffix(rest, ".png") || rest.find('/') != std::string::npos || rest.size() <= 4)
            *reason = "shot takes a file name ending in .png";
        break;
    case Kind::Quit:
    case Kind::Up:
        if (!rest.empty()) *reason = word + " takes nothing";
        break;
    default: break;
    }
    if (!reason->empty()) return std::nullopt;
    return c;
}

// Lets the workers end and their results run on the main loop.
void settleWorkers(ScriptDriver& driver) {
    if (runningWorkerCount() == 0) return;
    waitForWorkers(kWorkerWaitSeconds);
    driver.runUntilIdle();
}

// Lets transfers in flight (the network indicator is on) go on in real time for as long as the
// script waits, since the network does not follow the virtual clock.
void settleNetwork(double seconds) {
    UIApplication& app = UIApplication::sharedApplication();
    if (!app.isNetworkActivityIndicatorVisible()) return;
    RunLoop::main().runUntil([&app] { return !app.isNetworkActivityIndicatorVisible(); }, seconds);
}

}  // namespace

// Every line counts toward lineNumber, blank and comment lines included, so an error points at the
// line in the text.
std::optional<std::vector<ShellScriptCommand>> ShellScript::parse(const std::string& text, std::string* error) {
    std::vector<ShellScriptCommand> commands;
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    bool fingerDown = false;
    while (std::getline(in, raw)) {
        ++lineNumber;
        std::string line = str::trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::string reason;
        auto command = parseLine(line, lineNumber, &reason);
        if (!command) {
            if (error) *error = "line " + std::to_string(lineNumber) + ": " + reason;
            return std::nullopt;
        }
        // "move" and "up" belong to a finger put down by "down"; any other touch lifts it.
        const Kind kind = command->kind;
        // fingerDown follows the same rules run() applies. "down 10 10", then "tap 5 5", then "up"
        // fails on the up, because tap lifts the finger. Wheel, type, key, rotate, wait and shot
        // leave it down.
        if ((kind == Kind::Move || kind == Kind::Up) && !fingerDown) {
            if (error) *error = "line " + std::to_string(lineNumber) + ": " + commandWord(line) + " needs a finger put down by down";
            return std::nullopt;
        }
        if (kind == Kind::Down) fingerDown = true;
        else if (kind == Kind::Up || kind == Kind::Tap || kind == Kind::Hold || kind == Kind::Drag ||
                 kind == Kind::Pinch || kind == Kind::Drag2)
            fingerDown = false;
        commands.push_back(*command);
    }
    return commands;
}

bool ShellScript::run(const std::vector<ShellScriptCommand>& commands, ScriptDriver& driver,
                      const std::string& shotsDir, std::string* error) {
    // Where the finger is while it stays down between commands.
    CGPoint finger{};
    bool fingerIsDown = false;
    // Moves from wherever the finger is now, with 60 steps per second and at least 2. For 0.5 s
    // that is 30 steps of about 16.7 ms; for 0 s it is 2 steps that advance no time. Time advances
    // before each move, so each move event comes at a later clock time.
    auto moveFinger = [&](CGPoint to, double seconds) {
        const CGPoint from = finger;
        const int steps = std::max(2, static_cast<int>(seconds * 60));
        for (int i = 1; i <= steps; ++i) {
            driver.advance(seconds * 1000 / steps);
            const double t = static_cast<double>(i) / steps;
            finger = CGPointMake(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            driver.fingerMove(finger);
        }
    };
    auto press = [&](double x, double y) {
        finger = CGPointMake(x, y);
        fingerIsDown = true;
        driver.fingerDown(finger);
    };
    // Does nothing when no finger is down, so commands call it unconditionally before pressing
    // anew.
    auto lift = [&] {
        if (!fingerIsDown) return;
        fingerIsDown = false;
        driver.fingerUp(finger);
    };

    // Two fingers side by side about a centre, moved and spread together, then lifted.
    auto moveFingerPair = [&](const ShellScriptCommand& c) {
        auto pair = [&](double t, CGPoint* a, CGPoint* b) {
            const double x = c.x1 + (c.x2 - c.x1) * t, y = c.y1 + (c.y2 - c.y1) * t;
            const double half = (c.spread1 + (c.spread2 - c.spread1) * t) / 2;
            *a = CGPointMake(x - half, y);
            *b = CGPointMake(x + half, y);
        };
        CGPoint a, b;
        pair(0, &a, &b);
        driver.fingerPairDown(a, b);
        const int steps = std::max(2, static_cast<int>(c.seconds * 60));
        for (int i = 1; i <= steps; ++i) {
            driver.advance(c.seconds * 1000 / steps);
            pair(static_cast<double>(i) / steps, &a, &b);
            driver.fingerPairMove(a, b);
        }
        driver.fingerPairUp(a, b);
    };

    // Lets the app reach idle before the first command touches it.
    driver.runUntilIdle();
    for (const ShellScriptCommand& c : commands) {
        switch (c.kind) {
        case Kind::Tap:
        case Kind::Hold:
            lift();
            press(c.x1, c.y1);
            // A tap holds the finger for 50 ms of driver time; a hold holds it for its seconds.
            driver.advance(c.kind == Kind::Tap ? 50 : c.seconds * 1000);
            lift();
            break;
        case Kind::Drag:
            lift();
            press(c.x1, c.y1);
            moveFinger(CGPointMake(c.x2, c.y2), c.seconds);
            lift();
            break;
        case Kind::Down:
            lift();
            press(c.x1, c.y1);
            break;
        case Kind::Move:
            moveFinger(CGPointMake(c.x1, c.y1), c.seconds);
            break;
        case Kind::Up: lift(); break;
        case Kind::Pinch:
        case Kind::Drag2:
            lift();
            moveFingerPair(c);
            break;
        // The wheel scrolls vertically only; its horizontal amount is always 0.
        case Kind::Wheel: driver.wheel(CGPointMake(c.x1, c.y1), CGPointMake(0, c.y2)); break;
        case Kind::Type: driver.typeText(c.text); break;
        case Kind::Key: {
            // When the commands come from parse(), at() finds the name, because parseLine checked
            // the same lowercased name.
            int key = keyNames().at(str::lowercase(c.text));
            if (key < 0) driver.deleteBackward();
            else driver.pressKey(key);
            break;
        }
        case Kind::Rotate:
            // Any text other than "left" or "right" rotates to portrait; parse() lets only
            // "portrait" through besides those two.
            driver.rotate(c.text == "left"    ? UIDeviceOrientationLandscapeLeft
                          : c.text == "right" ? UIDeviceOrientationLandscapeRight
                                              : UIDeviceOrientationPortrait);
            break;
        case Kind::Wait:
            // Work that runs on workers finishes as it would while the user waits.
            settleNetwork(std::min(c.seconds, kWorkerWaitSeconds));
            settleWorkers(driver);
            driver.advance(c.seconds * 1000);
            settleWorkers(driver);
            break;
        case Kind::Shot: {
            settleWorkers(driver);
            driver.runUntilIdle();
            // An empty shotsDir writes into the current folder.
            std::string path = str::appendPathComponent(shotsDir.empty() ? "." : shotsDir, c.text);
            if (!driver.screenshot(path)) {
                if (error) *error = "line " + std::to_string(c.line) + ": cannot write " + str::quoteForMessage(path);
                // Lifts first so the driver is not left with a finger down when the run stops
                // early.
                lift();
                return false;
            }
            break;
        }
        // Ends the run at once, and the commands after quit are never run.
        case Kind::Quit: lift(); return true;
        }
        // While the finger rests on the screen only the script's own times pass.
        if (!fingerIsDown) driver.runUntilIdle();
        // Checked after each command, so a quit the app asks for stops the script without an
        // error.
        if (driver.quitRequested()) return true;
    }
    // A script that ends after a down still ends with the finger lifted.
    lift();
    return true;
}

const char* ShellScript::usage() {
    static const std::string text = [] {
        std::string out = "script commands, one a line (points, seconds):\n"
                          "  tap X Y | hold X Y SECONDS | drag X1 Y1 X2 Y2 SECONDS | type TEXT | key NAME\n"
                          "  down X Y | move X Y SECONDS | up | wheel X Y POINTS\n"
                          "  pinch X Y FROM TO SECONDS | drag2 X1 Y1 X2 Y2 SECONDS\n"
                          "  rotate left|right|portrait | wait SECONDS | shot NAME.png | quit\n"
                          "key names:";
        // lineStart marks where the current output line begins, counting "key names:" as its
        // start. A name that would take the line past 90 characters starts a new line indented by
        // a space.
        size_t lineStart = out.size() - 10;
        for (const auto& [name, key] : keyNames()) {
            if (out.size() - lineStart + name.size() > 90) out += "\n ", lineStart = out.size() - 2;
            out += " " + name;
        }
        return out + "\n";
    }();
    // The text is a function-local static, so the returned pointer stays valid for the rest of the
    // program.
    return text.c_str();
}
