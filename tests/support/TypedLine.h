#pragma once
// A text view's render read for a word just typed into it: its ink on the first line, and the
// caret just after it (a word running from the left).

#include <gtest/gtest.h>

#include "tests/support/TextPicture.h"

namespace text_picture {

// `firstLineFoot`: the row (picture coordinates) the first line's ink starts above.
inline ::testing::AssertionResult showsTypedWordAtTop(const Picture& p, int firstLineFoot) {
    const auto bands = p.inkBands(2);
    if (bands.empty()) return ::testing::AssertionFailure() << "no text drawn";
    if (bands.front().first >= firstLineFoot)
        return ::testing::AssertionFailure() << "the first text drawn starts at row " << bands.front().first;
    const auto letters = p.columnsWith(darkInk, bands.front().first, bands.front().second);
    const auto caret = p.columnsWith(caretBlue, 0, p.height());
    if (!caret) return ::testing::AssertionFailure() << "no caret drawn";
    if (caret->first < letters->second - 1 || caret->first > letters->second + 6)
        return ::testing::AssertionFailure() << "the caret at column " << caret->first << ", the word ends at "
                                             << letters->second;
    return ::testing::AssertionSuccess();
}

}  // namespace text_picture
