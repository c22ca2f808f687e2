#pragma once
// How large the letters of a rendered line look: the tallest unbroken upright stroke of dark ink
// (a capital's stem, an alef) in the words either side of the line's widest blank gap, so that
// two scripts in one line ("HIT دار") are measured apart.

#include <algorithm>
#include <utility>
#include <vector>

#include "tests/support/TextPicture.h"

namespace word_strokes {

// In points of the picture; a line without a gap has the same stroke on both sides.
struct Strokes {
    int left = 0, right = 0;
};

inline Strokes strokesIn(const text_picture::Picture& p, std::pair<int, int> band) {
    std::vector<int> tallest(static_cast<size_t>(p.width()), -1);  // -1: no ink in the column
    for (int x = 0; x < p.width(); ++x)
        for (int y = band.first, run = 0; y < band.second; ++y) {
            run = text_picture::darkInk(p.at(x, y)) ? run + 1 : 0;
            if (run > 0) tallest[static_cast<size_t>(x)] = std::max(tallest[static_cast<size_t>(x)], run);
        }
    const auto inked = [&](int x) { return tallest[static_cast<size_t>(x)] > 0; };
    int first = 0, last = p.width() - 1;
    while (first <= last && !inked(first)) ++first;
    while (last >= first && !inked(last)) --last;
    if (first > last) return {};
    // The widest run of bare columns inside the line parts its words.
    int gapStart = last + 1, gapEnd = last + 1;
    for (int x = first; x <= last;) {
        if (inked(x)) {
            ++x;
            continue;
        }
        int end = x;
        while (!inked(end)) ++end;
        if (end - x > gapEnd - gapStart || gapStart > last) gapStart = x, gapEnd = end;
        x = end;
    }
    Strokes s;
    for (int x = first; x <= last; ++x) {
        if (x < gapStart) s.left = std::max(s.left, tallest[static_cast<size_t>(x)]);
        else s.right = std::max(s.right, tallest[static_cast<size_t>(x)]);
    }
    if (gapStart > last) s.right = s.left;
    return s;
}

}  // namespace word_strokes
