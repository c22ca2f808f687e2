// The Tajweed rules page moves under a finger wherever the finger starts, its "Listen to this
// example" buttons included, so every section can be reached; a tap on a button still plays.

#include "tests/Classes/Settings/SettingsFixture.h"

#include "Classes/Reference/TajweedInfoViewController.h"
#include "platform/backends/headless/HeadlessAudioOutput.h"
#include "platform/media/AudioOutput.h"
#include "tests/support/ScreenTouches.h"

namespace {

TEST_F(SettingsTest, DragsFromTheListenButtonsScrollThePageToItsLastSection) {
    AudioOutput::setShared(HeadlessAudioOutput::create());  // the tap at the end plays
    launch();
    auto* page = dynamic_cast<TajweedInfoViewController*>(openMenuRow(0));
    ASSERT_NE(page, nullptr);
    UIScrollView& scroll = *page->viewScroll;
    const CGRect shown = screen_touches::displayRect(scroll);
    // Start every drag on whichever listen button shows lowest, as a reader paging down would.
    for (int i = 0; i < 40 && scroll.contentOffset().y < scroll.maximumContentOffset().y - 1; ++i) {
        UIButton* from = nullptr;
        for (const auto& b : page->btnListen) {
            const CGRect r = screen_touches::displayRect(*b);
            if (CGRectContainsRect(shown, r) && (!from || r.origin.y > screen_touches::displayRect(*from).origin.y)) from = b.get();
        }
        ASSERT_NE(from, nullptr) << "no listen button shows at offset " << scroll.contentOffset().y;
        const CGPoint p = screen_touches::inkCentre(backend, *from);
        const double before = scroll.contentOffset().y;
        backend.drag(p, CGPointMake(p.x, std::max(shown.origin.y + 5, p.y - 200)));
        settle(1500);
        ASSERT_GT(scroll.contentOffset().y, before + 100) << "a drag from a listen button moves the page";
        EXPECT_EQ(page->lastPlayingType(), -1) << "a drag plays nothing";
    }
    EXPECT_NEAR(scroll.contentOffset().y, scroll.maximumContentOffset().y, 1);

    // The Qalqala section shows; a tap on its button plays its example (rule number 3).
    backend.tap(screen_touches::inkCentre(backend, *page->btnListen[5]));
    settle(100);
    EXPECT_EQ(page->lastPlayingType(), 3);
    AudioOutput::setShared(nullptr);
}

}  // namespace
