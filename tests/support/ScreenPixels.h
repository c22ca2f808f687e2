#pragma once
// Pixels of a headless render, read back for comparison.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"

namespace screen_pixels {

using Pixels = std::vector<HeadlessBackend::Pixel>;

// Every pixel of a display rectangle, row by row, from one fresh frame (a screen that keeps
// changing, as one playing does, is not drawn again for each pixel).
inline Pixels grab(HeadlessBackend& backend, CGRect r) { return backend.pixelsIn(r); }

inline int distance(const HeadlessBackend::Pixel& a, const HeadlessBackend::Pixel& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Share of the pixels that differ plainly (more than a tint seen through a translucent view).
inline double differing(const Pixels& a, const Pixels& b) {
    if (a.size() != b.size() || a.empty()) return 1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += distance(a[i], b[i]) > 90 ? 1 : 0;
    return static_cast<double>(n) / a.size();
}

// The contrast ratio of two colours (1 to 21) from their relative luminances, as legibility
// guidelines measure it.
inline double contrast(const HeadlessBackend::Pixel& a, const HeadlessBackend::Pixel& b) {
    auto luminance = [](const HeadlessBackend::Pixel& p) {
        auto channel = [](int v) {
            const double c = v / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(p.r) + 0.7152 * channel(p.g) + 0.0722 * channel(p.b);
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

}  // namespace screen_pixels
