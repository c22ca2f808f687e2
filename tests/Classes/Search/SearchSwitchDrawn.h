#pragma once
// The search screen's switch (Quran | translation) read from the render: the control as drawn
// against the same control set by hand, and where a finger lands on its second segment.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/hosting/UISegmentedControl.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace search_switch {

// Whether the control is drawn with its second segment titled `title`, enabled or not, and
// segment `selected` chosen. The state is put back after.
inline ::testing::AssertionResult drawnAs(HeadlessBackend& backend, UISegmentedControl& segments,
                                          const std::string& title, bool enabled, int selected) {
    const CGRect control = screen_touches::displayRect(segments);
    const screen_pixels::Pixels shown = screen_pixels::grab(backend, control);
    const std::string wasTitle = segments.titleForSegmentAtIndex(1);
    const bool wasEnabled = segments.isEnabledForSegmentAtIndex(1);
    const int wasSelected = segments.selectedSegmentIndex();
    auto drawn = [&](bool on) {
        segments.setTitle(title, 1);
        segments.setEnabled(on, 1);
        segments.setSelectedSegmentIndex(selected);
        return screen_pixels::grab(backend, control);
    };
    const screen_pixels::Pixels want = drawn(enabled);
    const screen_pixels::Pixels other = drawn(!enabled);
    segments.setTitle(wasTitle, 1);
    segments.setEnabled(wasEnabled, 1);
    segments.setSelectedSegmentIndex(wasSelected);
    backend.frame();
    if (screen_pixels::differing(want, other) == 0)
        return ::testing::AssertionFailure() << "enabled and disabled look alike";
    if (screen_pixels::differing(shown, want) > 0)
        return ::testing::AssertionFailure() << "drawn unlike \"" << title << "\" " << (enabled ? "enabled" : "disabled")
                                             << " with segment " << selected << " chosen (the control holds \"" << wasTitle
                                             << "\", " << (wasEnabled ? "enabled" : "disabled") << ", segment "
                                             << wasSelected << ")";
    return ::testing::AssertionSuccess();
}

// A point on the ink side of the second segment, where a finger would tap it.
inline CGPoint inSecondSegment(const UISegmentedControl& segments) {
    return screen_touches::displayCentre(segments, CGRectMake(segments.bounds().size.width * 0.7, 0,
                                                              segments.bounds().size.width * 0.25,
                                                              segments.bounds().size.height));
}

}  // namespace search_switch
