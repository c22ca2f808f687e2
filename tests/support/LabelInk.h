#pragma once
// A label's ink as the screen shows it, against the whole ink of its text: the same label made 20
// points taller above and below (its text stays in place) and free to take the lines it needs, so
// that nothing of the text can be cut. Equal counts: no glyph lost a dot or a stroke at the edge.

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"

namespace label_ink {

struct Ink {
    int shown = 0, whole = 0;
};

// layout() lays the screen out again after the label changed (a table's row, say).
inline Ink inkOf(HeadlessBackend& backend, UILabel& label, const std::function<void()>& layout = [] {}) {
    const CGRect frame = label.frame();
    const std::string text = label.text();
    const long lines = label.numberOfLines();
    const CGRect area = CGRectInset(label.convertRectToView(label.bounds(), nullptr), 0, -20);
    // One frame each, read from the display image as it stands (every device pixel of the area).
    auto render = [&] {
        layout();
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
            n += std::abs(with[i].r - none[i].r) + std::abs(with[i].g - none[i].g) + std::abs(with[i].b - none[i].b) > 60;
        return n;
    };
    return {count(shown), count(whole)};
}

}  // namespace label_ink
