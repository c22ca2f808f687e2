#pragma once
// Whether a view shows a given text, read from the render: its pixels now against its pixels once
// the text is set by hand (and against none, so that the text has ink to compare).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace drawn_text {

// `retitle` sets the view's text; `shown` is put back after.
inline ::testing::AssertionResult drawnWith(HeadlessBackend& backend, UIView& view,
                                            const std::function<void(const std::string&)>& retitle,
                                            const std::string& shown, const std::string& expected) {
    const CGRect r = screen_touches::displayRect(view);
    const screen_pixels::Pixels now = screen_pixels::grab(backend, r);
    retitle("");
    const screen_pixels::Pixels bare = screen_pixels::grab(backend, r);
    retitle(expected);
    const screen_pixels::Pixels want = screen_pixels::grab(backend, r);
    retitle(shown);
    if (screen_pixels::differing(bare, want) == 0) return ::testing::AssertionFailure() << "no ink for " << expected;
    const double off = screen_pixels::differing(now, want);
    if (off > 0.002) return ::testing::AssertionFailure() << "drawn unlike \"" << expected << "\" (" << off << ")";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult labelDrawnWith(HeadlessBackend& backend, UILabel& label, const std::string& expected) {
    return drawnWith(backend, label, [&label](const std::string& t) { label.setText(t); }, label.text(), expected);
}

// The title of the normal state, which a button at rest shows.
inline ::testing::AssertionResult buttonDrawnWith(HeadlessBackend& backend, UIButton& button, const std::string& expected) {
    auto retitle = [&button](const std::string& t) {
        button.setTitle(t, UIControlStateNormal);
        button.setTitle(t, UIControlStateHighlighted);
    };
    return drawnWith(backend, button, retitle, button.titleForState(UIControlStateNormal), expected);
}

}  // namespace drawn_text
