#pragma once
// A rectangle of a headless render read back point by point, with what text tests look for in
// it: dark glyph ink, the text caret's blue, and rows of a given colour (rules).

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/ui/Compositor.h"
#include "tests/support/ScreenTouches.h"

namespace text_picture {

using Pixel = HeadlessBackend::Pixel;

inline bool darkInk(const Pixel& p) { return p.r < 110 && p.g < 110 && p.b < 110; }
// The caret's blue (0.26, 0.42, 0.95).
inline bool caretBlue(const Pixel& p) { return p.b > 200 && p.r < 110 && p.g > 70 && p.g < 150; }

class Picture {
public:
    // A fresh frame's pixels of the rectangle (display points, one sample a point).
    Picture(HeadlessBackend& backend, CGRect rect)
        : left_(static_cast<int>(rect.origin.x)), top_(static_cast<int>(rect.origin.y)),
          width_(static_cast<int>(rect.size.width)), height_(static_cast<int>(rect.size.height)) {
        pixels_ = backend.pixelsIn(CGRectMake(left_, top_, width_, height_));
    }
    // A rectangle of a view (in the view's own points) read upright, one sample a point, however
    // the display turns it.
    Picture(HeadlessBackend& backend, const UIView& view, CGRect rect)
        : Picture(backend, screen_touches::displayRect(view, rect)) {
        std::vector<Pixel> upright;
        const int width = static_cast<int>(rect.size.width), height = static_cast<int>(rect.size.height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const CGPoint d = Compositor::displayPointFromScreenPoint(view.convertPointToView(
                    CGPointMake(rect.origin.x + x + 0.5, rect.origin.y + y + 0.5), nullptr));
                upright.push_back(at(std::clamp(static_cast<int>(d.x) - left_, 0, width_ - 1),
                                     std::clamp(static_cast<int>(d.y) - top_, 0, height_ - 1)));
            }
        width_ = width, height_ = height;
        pixels_ = std::move(upright);
    }
    int width() const { return width_; }
    int height() const { return height_; }
    // In the picture's own coordinates.
    const Pixel& at(int x, int y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }

    // The rows (picture coordinates) in which some point passes the test.
    std::vector<int> rowsWith(const std::function<bool(const Pixel&)>& test) const {
        std::vector<int> rows;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (test(at(x, y))) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
    // The leftmost and rightmost column passing the test in rows [top, bottom), if any.
    std::optional<std::pair<int, int>> columnsWith(const std::function<bool(const Pixel&)>& test, int top,
                                                   int bottom) const {
        int lo = width_, hi = -1;
        for (int y = std::max(0, top); y < std::min(bottom, height_); ++y)
            for (int x = 0; x < width_; ++x)
                if (test(at(x, y))) lo = std::min(lo, x), hi = std::max(hi, x);
        if (hi < 0) return std::nullopt;
        return std::make_pair(lo, hi);
    }
    // The widest run of columns with no dark ink between inked ones in rows [top, bottom): its
    // first and last column. In a line of two words, the space between them.
    std::optional<std::pair<int, int>> widestGap(int top, int bottom) const {
        std::vector<bool> inked(static_cast<size_t>(width_), false);
        for (int y = std::max(0, top); y < std::min(bottom, height_); ++y)
            for (int x = 0; x < width_; ++x)
                if (darkInk(at(x, y))) inked[static_cast<size_t>(x)] = true;
        std::optional<std::pair<int, int>> widest;
        int lastInk = -1;
        for (int x = 0; x < width_; ++x) {
            if (!inked[static_cast<size_t>(x)]) continue;
            if (lastInk >= 0 && x - lastInk > 1 && (!widest || x - lastInk - 1 > widest->second - widest->first + 1))
                widest = std::make_pair(lastInk + 1, x - 1);
            lastInk = x;
        }
        return widest;
    }
    // Rows more than `share` of whose points pass the test (a rule across the picture).
    std::vector<int> rowsMostly(const std::function<bool(const Pixel&)>& test, double share) const {
        std::vector<int> rows;
        for (int y = 0; y < height_; ++y) {
            int n = 0;
            for (int x = 0; x < width_; ++x) n += test(at(x, y)) ? 1 : 0;
            if (n > share * width_) rows.push_back(y);
        }
        return rows;
    }
    // Bands of rows that hold some ink, [top, bottom), across gaps of at most `gap` bare rows
    // (marks over Arabic letters stand a row or two apart from them).
    std::vector<std::pair<int, int>> inkBands(int gap = 0) const {
        std::vector<std::pair<int, int>> bands;
        for (int y : rowsWith(darkInk)) {
            if (!bands.empty() && y - bands.back().second <= gap) bands.back().second = y + 1;
            else bands.emplace_back(y, y + 1);
        }
        return bands;
    }

private:
    int left_, top_, width_, height_;
    std::vector<Pixel> pixels_;
};

// On the display, the start of the second of two words on the last line of text drawn in a view:
// the first ink right of the space between them in Latin, the last ink left of it in Arabic
// (which runs from the right). Nothing when no such space is drawn.
inline std::optional<CGPoint> secondWordStart(HeadlessBackend& backend, const UIView& view, bool rightToLeft) {
    const CGRect frame = screen_touches::displayRect(view);
    const Picture p(backend, frame);
    const auto bands = p.inkBands(2);
    if (bands.empty()) return std::nullopt;
    const auto gap = p.widestGap(bands.back().first, bands.back().second);
    if (!gap) return std::nullopt;
    const int column = rightToLeft ? gap->first - 1 : gap->second + 1;
    return CGPointMake(frame.origin.x + column + 0.5, frame.origin.y + (bands.back().first + bands.back().second) / 2.0);
}

}  // namespace text_picture
