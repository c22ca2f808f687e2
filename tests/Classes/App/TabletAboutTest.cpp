// About on the tablet, in both interface languages: the frame's rules keep clear of the title,
// and the two name bands are laid out across the screen's width like the rest of the page.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Classes/Settings/AboutViewController.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/support/LabelInk.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

using screen_touches::displayRect;

using TabletAboutTest = TabletInterfaceTest;

TEST_P(TabletAboutTest, TheTitleStandsClearOfTheFrameAndTheBandsSpanThePage) {
    fromMore(7);
    settle();
    auto* about = dynamic_cast<AboutViewController*>(front());
    ASSERT_NE(about, nullptr);
    const CGRect page = displayRect(*about->view());

    // The rows of the title's rectangle where the frame draws a rule right across the page.
    UILabel& title = *about->lblAbout;
    const CGRect area = CGRectMake(page.origin.x + 150, displayRect(title).origin.y, page.size.width - 300,
                                   displayRect(title).size.height);
    const std::string text = title.text();
    title.setText("");
    const screen_pixels::Pixels bare = screen_pixels::grab(*backend, area);
    title.setText(text);
    const screen_pixels::Pixels withTitle = screen_pixels::grab(*backend, area);
    const int w = static_cast<int>(area.size.width), h = static_cast<int>(bare.size() / w);
    const auto paper = bare[static_cast<size_t>((h - 1) * w + w / 2)];
    int titleTop = h, titleBottom = -1;
    for (int y = 0; y < h; ++y) {
        int differing = 0;
        for (int x = 0; x < w; ++x) differing += screen_pixels::distance(withTitle[static_cast<size_t>(y * w + x)], bare[static_cast<size_t>(y * w + x)]) > 60;
        if (differing) titleTop = std::min(titleTop, y), titleBottom = y;
    }
    ASSERT_LE(titleTop, titleBottom) << "no title drawn";
    for (int y = titleTop; y <= titleBottom; ++y) {
        int ruled = 0;
        for (int x = 0; x < w; ++x) ruled += screen_pixels::distance(bare[static_cast<size_t>(y * w + x)], paper) > 40;
        EXPECT_LT(ruled, w / 2) << "a rule runs through the title at row " << y;
    }

    // Each band is drawn across the page, centred on it as the texts are.
    for (UIButton* band : {about->btnDeveloped.get(), about->btnCorvel.get()}) {
        const CGRect r = displayRect(*band);
        const screen_pixels::Pixels row = screen_pixels::grab(*backend, CGRectMake(page.origin.x, CGRectGetMidY(r), page.size.width, 1));
        int first = -1, last = -1;
        for (int x = 0; x < static_cast<int>(row.size()); ++x)
            if (screen_pixels::distance(row[static_cast<size_t>(x)], paper) > 40 && x > 20 && x < page.size.width - 20) {
                if (first < 0) first = x;
                last = x;
            }
        ASSERT_GE(first, 0);
        EXPECT_GT(last - first, page.size.width * 0.8) << "band from " << first << " to " << last;
        EXPECT_NEAR((first + last) / 2.0, page.size.width / 2, 6);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TabletAboutTest, testing::Values("en", "ar"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
