#pragma once
// Whether a single-line label shows its whole text: its width holds the text at the smallest
// size the label may shrink it to.

#include <algorithm>

#include "platform/text/StringDrawing.h"
#include "platform/ui/UILabel.h"

namespace label_fit {

inline double neededWidth(const UILabel& label) {
    const double size = label.adjustsFontSizeToFitWidth() && label.minimumFontSize() > 0
                            ? std::min(label.minimumFontSize(), label.font()->pointSize())
                            : label.font()->pointSize();
    return sizeWithFont(label.text(), *label.font()->fontWithSize(size)).width;
}

inline bool readsWhole(const UILabel& label) { return neededWidth(label) <= label.bounds().size.width; }

}  // namespace label_fit
