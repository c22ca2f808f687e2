#pragma once
// Which line of text a view drew, read from pixels: the ink a view tree leaves in an offscreen
// render (against the same tree drawn without its text) is matched with lines the text layer
// draws alone, of the texts a test expects, at the sizes it allows.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"

namespace drawn_line {

// The inked device pixels of a render, in their tight box; `box` is that box in points, relative
// to the drawn view's origin.
struct Ink {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<bool> on;
    CGRect box = CGRectNull;
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && on[static_cast<size_t>(y * width + x)];
    }
};

using Draw = std::function<void(CGContext&)>;

// Pixels (premultiplied ARGB) of a drawing into a transparent surface of `size` points.
inline std::vector<uint32_t> render(CGSize size, double scale, const Draw& draw) {
    const int w = static_cast<int>(std::ceil(size.width * scale)), h = static_cast<int>(std::ceil(size.height * scale));
    CairoSurface surface = createImageSurface(CAIRO_FORMAT_ARGB32, w, h);
    {
        CGContext ctx(surface.get(), scale);
        draw(ctx);
    }
    cairo_surface_flush(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride), w, &pixels[y * static_cast<size_t>(w)]);
    return pixels;
}

// The ink of `with` against `without`: pixels that differ by more than half the largest
// difference, so white on dark paper and dark on clear are read alike.
inline Ink inkBetween(const std::vector<uint32_t>& with, const std::vector<uint32_t>& without, int pixelWidth,
                      double scale, CGPoint origin) {
    auto channelDistance = [](uint32_t a, uint32_t b) {
        int d = 0;
        for (int shift : {24, 16, 8, 0}) d += std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff));
        return d;
    };
    std::vector<int> distance(with.size());
    int largest = 0;
    for (size_t i = 0; i < with.size(); ++i) largest = std::max(largest, distance[i] = channelDistance(with[i], without[i]));
    Ink ink;
    if (largest == 0) return ink;
    const int h = static_cast<int>(with.size()) / pixelWidth;
    int x0 = pixelWidth, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < pixelWidth; ++x)
            if (distance[y * static_cast<size_t>(pixelWidth) + x] * 2 > largest)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    ink.left = x0, ink.top = y0, ink.width = x1 - x0 + 1, ink.height = y1 - y0 + 1;
    ink.on.resize(static_cast<size_t>(ink.width) * ink.height);
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            ink.on[static_cast<size_t>(y * ink.width + x)] =
                distance[(y + y0) * static_cast<size_t>(pixelWidth) + x + x0] * 2 > largest;
    ink.box = CGRectMake(x0 / scale - origin.x, y0 / scale - origin.y, ink.width / scale, ink.height / scale);
    return ink;
}

// The ink of a view tree's text: the tree drawn offscreen as the screen draws it, with a margin
// around it so that ink outside it is caught, once with the text (show(true)) and once without.
inline Ink inkOfTree(UIView& tree, const std::function<void(bool)>& show, double margin = 20) {
    const double scale = UIScreen::mainScreen().scale();
    const CGSize size = CGSizeMake(tree.bounds().size.width + 2 * margin, tree.bounds().size.height + 2 * margin);
    auto draw = [&](bool text) {
        show(text);
        return render(size, scale, [&](CGContext& ctx) {
            ctx.translateCTM(margin, margin);
            UIApplication::sharedApplication().compositor().renderViewTree(tree, ctx, false);
        });
    };
    const std::vector<uint32_t> without = draw(false), with = draw(true);
    return inkBetween(with, without, static_cast<int>(std::ceil(size.width * scale)), scale, CGPointMake(margin, margin));
}

// The ink of a line as the text layer alone draws it.
inline Ink inkOfLine(const std::string& text, const UIFont& font) {
    const double scale = UIScreen::mainScreen().scale();
    const CGSize line = sizeWithFont(text, font);
    const double margin = font.pointSize();
    const CGSize size = CGSizeMake(line.width + 2 * margin, line.height + 2 * margin);
    auto draw = [&](bool inked) {
        return render(size, scale, [&](CGContext& ctx) {
            ctx.setRGBFillColor(0, 0, 0, 1);
            if (inked) drawInRect(ctx, text, CGRectMake(margin, margin, line.width, line.height), font, UILineBreakModeClip, UITextAlignmentLeft);
        });
    };
    return inkBetween(draw(true), draw(false), static_cast<int>(std::ceil(size.width * scale)), scale, CGPointMake(margin, margin));
}

// The same ink: boxes two device pixels apart at most in size, and, at the best placement, at
// least 90 % of the pixels of either ink beside (within a pixel of) one of the other's, so that a
// line drawn a fraction of a pixel aside still matches while another letter or size does not.
inline bool sameInk(const Ink& a, const Ink& b) {
    if (a.on.empty() || b.on.empty() || std::abs(a.width - b.width) > 2 || std::abs(a.height - b.height) > 2) return false;
    auto near = [](const Ink& ink, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (ink.at(x + dx, y + dy)) return true;
        return false;
    };
    // The share of `from`'s ink beside `to`'s, with `to` moved by (dx, dy).
    auto covered = [&](const Ink& from, const Ink& to, int dx, int dy) {
        int inked = 0, beside = 0;
        for (int y = 0; y < from.height; ++y)
            for (int x = 0; x < from.width; ++x)
                if (from.at(x, y)) ++inked, beside += near(to, x - dx, y - dy);
        return static_cast<double>(beside) / inked;
    };
    double best = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            best = std::max(best, std::min(covered(a, b, dx, dy), covered(b, a, -dx, -dy)));
    return best >= 0.9;
}

// The first size of `sizes` at which `font` draws one of `texts` as `drawn` shows it, with the text.
struct Match {
    std::string text;
    double size = 0;
};
inline std::optional<Match> lineDrawn(const Ink& drawn, const std::vector<std::string>& texts, const UIFont& font,
                                      const std::vector<double>& sizes) {
    for (double size : sizes) {
        UIFontPtr sized = font.fontWithSize(size);
        for (const std::string& text : texts) {
            // A line an em wider or narrower than the ink is not the one drawn.
            if (std::abs(sizeWithFont(text, *sized).width - drawn.box.size.width) > size) continue;
            if (sameInk(inkOfLine(text, *sized), drawn)) return Match{text, size};
        }
    }
    return std::nullopt;
}

}  // namespace drawn_line
