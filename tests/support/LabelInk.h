#pragma once
// A label's ink as the screen shows it, against the whole ink of its text: the same label made 20
// points taller above and below (its text stays in place) and free to take the lines it needs, so
// that nothing of the text can be cut. Equal counts: no glyph lost a dot or a stroke at the edge.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace label_ink {

struct Ink {
    int shown = 0, whole = 0;
};

// Every device pixel of a display area, row by row, read from the display image as it stands.
inline std::vector<HeadlessBackend::Pixel> devicePixels(HeadlessBackend& backend, CGRect area) {
    cairo_surface_t* s = backend.surface();
    cairo_surface_flush(s);
    const double scale = UIScreen::mainScreen().scale();
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<HeadlessBackend::Pixel> out;
    for (int y = static_cast<int>(area.origin.y * scale); y < static_cast<int>(CGRectGetMaxY(area) * scale); ++y)
        for (int x = static_cast<int>(area.origin.x * scale); x < static_cast<int>(CGRectGetMaxX(area) * scale); ++x) {
            HeadlessBackend::Pixel p;
            if (x >= 0 && y >= 0 && x < w && y < h) {
                const uint32_t v = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
                p.r = static_cast<int>((v >> 16) & 0xff), p.g = static_cast<int>((v >> 8) & 0xff), p.b = static_cast<int>(v & 0xff);
            }
            out.push_back(p);
        }
    return out;
}

inline bool differs(const HeadlessBackend::Pixel& a, const HeadlessBackend::Pixel& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
}

// layout() lays the screen out again after the label changed (a table's row, say).
inline Ink inkOf(HeadlessBackend& backend, UILabel& label, const std::function<void()>& layout = [] {}) {
    const CGRect frame = label.frame();
    const std::string text = label.text();
    const long lines = label.numberOfLines();
    const CGRect area = screen_touches::displayRect(label, CGRectInset(label.bounds(), 0, -20));
    auto render = [&] {
        layout();
        return devicePixels(backend, area);
    };
    const auto shown = render();
    label.setFrame(CGRectInset(frame, 0, -20));
    label.setNumberOfLines(lines == 1 ? 1 : 0);
    const auto whole = render();
    label.setText("");
    const auto none = render();
    label.setText(text);
    label.setFrame(frame);
    label.setNumberOfLines(lines);
    layout();
    auto count = [&](const std::vector<HeadlessBackend::Pixel>& with) {
        int n = 0;
        for (size_t i = 0; i < with.size() && i < none.size(); ++i)
            n += differs(with[i], none[i]);
        return n;
    };
    return {count(shown), count(whole)};
}

// The height in device pixels of the tallest unbroken upright stroke of a view's text (an alef,
// a capital's stem): how large its letters look, whatever dots and tails lie around them.
// show(false) takes the text away, show(true) puts it back.
inline int tallestStroke(HeadlessBackend& backend, UIView& view, const std::function<void(bool)>& show) {
    const CGRect area = view.convertRectToView(view.bounds(), nullptr);
    const int w = static_cast<int>(area.size.width * UIScreen::mainScreen().scale());
    show(false);
    const auto none = devicePixels(backend, area);
    show(true);
    const auto with = devicePixels(backend, area);
    int tallest = 0;
    for (int x = 0; x < w; ++x)
        for (size_t i = x, run = 0; i < with.size(); i += w) {
            run = differs(with[i], none[i]) ? run + 1 : 0;
            tallest = std::max(tallest, static_cast<int>(run));
        }
    return tallest;
}

// The display points of a label that its text inks (true), row by row over its display
// rectangle, against the same label emptied; rows of `width` points.
struct InkMap {
    std::vector<bool> ink;
    size_t width = 1;
};
inline InkMap inkMap(HeadlessBackend& backend, UILabel& label) {
    const CGRect area = screen_touches::displayRect(label);
    const std::string text = label.text();
    const screen_pixels::Pixels shown = screen_pixels::grab(backend, area);
    label.setText("");
    const screen_pixels::Pixels none = screen_pixels::grab(backend, area);
    label.setText(text);
    backend.frame();
    InkMap map{std::vector<bool>(shown.size()), std::max<size_t>(1, static_cast<size_t>(std::ceil(area.size.width)))};
    for (size_t i = 0; i < shown.size() && i < none.size(); ++i)
        map.ink[i] = screen_pixels::distance(shown[i], none[i]) > 60;
    return map;
}

// The display columns of a label that its text inks, one a point from the label's left edge.
inline std::vector<bool> inkColumns(HeadlessBackend& backend, UILabel& label) {
    const InkMap map = inkMap(backend, label);
    std::vector<bool> ink(map.width);
    for (size_t i = 0; i < map.ink.size(); ++i)
        if (map.ink[i]) ink[i % map.width] = true;
    return ink;
}

// The display rows of a label that its text inks, one a point from the label's top edge.
inline std::vector<bool> inkRows(HeadlessBackend& backend, UILabel& label) {
    const InkMap map = inkMap(backend, label);
    std::vector<bool> ink((map.ink.size() + map.width - 1) / map.width);
    for (size_t i = 0; i < map.ink.size(); ++i)
        if (map.ink[i]) ink[i / map.width] = true;
    return ink;
}

// The blank points between a label's ink and its left and right edges: which side its text
// starts from. Both -1 when it inks nothing.
struct InkMargins {
    int left = -1, right = -1;
};
inline InkMargins inkMargins(HeadlessBackend& backend, UILabel& label) {
    const std::vector<bool> ink = inkColumns(backend, label);
    const auto first = std::find(ink.begin(), ink.end(), true);
    if (first == ink.end()) return {};
    const auto last = std::find(ink.rbegin(), ink.rend(), true);
    return {static_cast<int>(first - ink.begin()), static_cast<int>(last - ink.rbegin())};
}

// The edge a label's text starts from: the side whose margin is narrower by more than `slack`.
enum class InkStart { none, left, right, middle };
inline InkStart inkStart(HeadlessBackend& backend, UILabel& label, int slack) {
    const InkMargins m = inkMargins(backend, label);
    if (m.left < 0) return InkStart::none;
    if (m.left + slack < m.right) return InkStart::left;
    if (m.right + slack < m.left) return InkStart::right;
    return InkStart::middle;
}

// Whether the ink ends, on the side given, in "…": its outermost mark on that side (a separate
// piece of ink) is a dot, and the next one inwards, a few points on, stands on the same line as
// high (the next dot, or the last two touching each other). A letter's own dot lies over or
// under its letter, never beyond it on the same line.
inline bool endsInEllipsis(const InkMap& map, bool atLeft) {
    const int width = static_cast<int>(map.width), rows = static_cast<int>(map.ink.size()) / width;
    struct Mark {
        int left, right, top, bottom;
    };
    std::vector<Mark> marks;
    std::vector<bool> seen(map.ink.size());
    for (int start = 0; start < width * rows; ++start) {
        if (!map.ink[start] || seen[start]) continue;
        Mark m{width, -1, rows, -1};
        std::vector<int> todo{start};
        seen[start] = true;
        while (!todo.empty()) {
            const int at = todo.back();
            todo.pop_back();
            const int x = at % width, y = at / width;
            m = {std::min(m.left, x), std::max(m.right, x), std::min(m.top, y), std::max(m.bottom, y)};
            for (int ny = std::max(0, y - 1); ny <= std::min(rows - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx)
                    if (const int n = ny * width + nx; map.ink[n] && !seen[n]) seen[n] = true, todo.push_back(n);
        }
        marks.push_back(m);
    }
    if (marks.size() < 3) return false;
    // From the end side inwards.
    std::sort(marks.begin(), marks.end(), [atLeft](const Mark& a, const Mark& b) {
        return atLeft ? a.left < b.left : a.right > b.right;
    });
    const Mark &outer = marks[0], &next = marks[1];
    const bool dot = outer.right - outer.left < 5 && outer.bottom - outer.top < 5;
    const bool sameLine = std::abs(next.top - outer.top) <= 1 && std::abs(next.bottom - outer.bottom) <= 1;
    const int gap = atLeft ? next.left - outer.right - 1 : outer.left - next.right - 1;
    return dot && sameLine && gap >= 0 && gap <= 3;
}

inline int firstInk(const std::vector<bool>& ink) {
    return static_cast<int>(std::find(ink.begin(), ink.end(), true) - ink.begin());
}

inline int lastInk(const std::vector<bool>& ink) {
    return static_cast<int>(ink.rend() - std::find(ink.rbegin(), ink.rend(), true)) - 1;
}

}  // namespace label_ink
