// Where the reader comes back at the next start, and where Play starts: at the verse the reader
// sees at the top of the verses, on the phone and the tablet alike. The recitations are verse
// clips in the user database, heard through the silent output; which verse plays is read from
// the render (the playing verse's rows are drawn green).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Reading/SurahVerseView.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/media/AVAudioSession.h"
#include "platform/ui/UIResponder.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/Classes/App/ReadingScreenShown.h"
#include "tests/Classes/Audio/PlaybackFixture.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

using screen_touches::displayRect;

class WherePlayStartsTest : public InterfaceLanguageTest, public testing::WithParamInterface<bool> {
protected:
    std::string language() const override { return "en"; }
    bool tablet() const override { return GetParam(); }
    void SetUp() override {
        AudioOutput::setShared(output);
        InterfaceLanguageTest::SetUp();
    }
    void TearDown() override {
        if (shell && shell->getIndexViewController()) screen().stopIfPlaying();
        InterfaceLanguageTest::TearDown();
        AudioOutput::setShared(nullptr);
        AVAudioSession::sharedInstance().resetForTesting();
    }
    SurahViewController& screen() {
        return *dynamic_cast<IndexViewController*>(shell->getIndexViewController())->thisSurahController();
    }
    // The clips of the reciter a new reader hears.
    void installRecitation(int surah) {
        sqlite3* db = shell->dbConnection();
        const int reciter = static_cast<int>(NSUserDefaults::standardUserDefaults().integerForKey("CurrentReciterv22"));
        installVerseClips(db, surah, ChapterInfo::getResolvedReciterCode(db, reciter, surah));
    }
    SurahViewController& openAt(int surah, int verse) {
        LumenoSDKAppDelegate::GetInstance()->showSurahView(surah, verse, false, false);
        settle(3000);
        return screen();
    }
    void touch(UIView& control) {
        backend->tap(screen_touches::inkCentre(*backend, control));
        settle(500);
    }
    // The verse area as drawn, once the scroll indicator has faded.
    screen_pixels::Pixels versesShown() {
        settle(3000);
        return screen_pixels::grab(*backend, displayRect(*screen().viewSurahDisplay));
    }
    // The verses whose Arabic rows on screen are drawn as playing: a strip of the row's paper
    // right of its number column, down the part of the row in view (a line's ink crosses it).
    std::vector<int> versesDrawnPlaying() {
        SurahViewController& s = screen();
        backend->frame();
        std::vector<int> verses;
        const CGRect shown = displayRect(*s.viewSurahDisplay);
        for (int row = 0; row < s.numberOfVerseRows(); ++row) {
            SurahVerseView* view = s.isTranslationRow(row) ? nullptr : s.rowViewAt(row);
            if (!view) continue;
            const CGRect r = displayRect(*view);
            const CGRect strip = CGRectIntersection(
                shown, CGRectMake(r.origin.x + SurahVerseView::kColumnWidth + 2, r.origin.y, 10, r.size.height));
            if (strip.size.height < 4) continue;
            int green = 0;
            const screen_pixels::Pixels px = screen_pixels::grab(*backend, strip);
            for (const auto& p : px) green += p.g > p.r + 8 && p.g > p.b + 20 ? 1 : 0;
            if (green * 3 > static_cast<int>(px.size())) verses.push_back(s.rowToVerse(row));
        }
        return verses;
    }
    // Play pressed: the one verse drawn playing.
    int verseThatPlays() {
        touch(*screen().btnPlay);
        EXPECT_TRUE(screen().IsInPlayMode());
        const std::vector<int> playing = versesDrawnPlaying();
        return playing.size() == 1 ? playing[0] : -100 - static_cast<int>(playing.size());
    }

    // Chapter 18 recited from verse 20, paused there, then End to the chapter's end.
    void pauseAt18_20ThenEnd() {
        installRecitation(18);
        SurahViewController& s = openAt(18, 20);
        touch(*s.btnPlay);
        touch(*s.btnBottomAudioPause);
        ASSERT_TRUE(s.isPaused());
        ASSERT_EQ(versesDrawnPlaying(), std::vector<int>{20});
        backend->pressKey(UIResponder::KeyEnd);
        settle();
        ASSERT_GT(reading_shown::topVerse(s), 100) << "End did not reach the chapter's end";
    }

    std::shared_ptr<HeadlessAudioOutput> output = HeadlessAudioOutput::create();
};

// Paused at 18:20, then End: the next start comes back at the chapter's end as End left it, and
// Play starts at the verse at the top of it, not at the paused verse out of sight.
TEST_P(WherePlayStartsTest, EndWithARecitationPausedIsThePlaceAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(pauseAt18_20ThenEnd());
    const screen_pixels::Pixels left = versesShown();

    restart();
    EXPECT_LT(screen_pixels::differing(versesShown(), left), 0.002)
        << "not as left: verse " << reading_shown::topVerse(screen()) << " is at the top";
    EXPECT_EQ(verseThatPlays(), reading_shown::topVerse(screen()));
}

// Paused at 18:20, then End, then Play again, which stops: the next Play starts at the verse at
// the top of the chapter's end, where the reader is, not back at 18:20.
TEST_P(WherePlayStartsTest, PlayAfterAStopStartsWhereTheReaderScrolledTo) {
    ASSERT_NO_FATAL_FAILURE(pauseAt18_20ThenEnd());
    SurahViewController& s = screen();
    touch(*s.btnPlay);
    ASSERT_FALSE(s.IsInPlayMode());
    const screen_pixels::Pixels stopped = versesShown();
    EXPECT_EQ(verseThatPlays(), reading_shown::topVerse(s));
    s.stopIfPlaying();
    EXPECT_LT(screen_pixels::differing(versesShown(), stopped), 0.002) << "Play moved the verses";
}

// The verse held for its options (1:3), then the next start: the phone brings 1:3 to the top;
// the tablet shows the whole chapter from 1:1, and Play starts there, at the top of what shows.
TEST_P(WherePlayStartsTest, PlayAfterANewStartStartsAtTheTopOfWhatShows) {
    installRecitation(1);
    SurahViewController& before = openAt(1, 1);
    const int row = before.verseToRow(3);
    before.tblVerses->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0), UITableViewScrollPositionNone, false);
    settle();
    backend->longPress(screen_touches::displayCentre(*before.rowViewAt(row)), 1.0);
    settle(1000);
    ASSERT_TRUE(before.showingDialControl());
    before.hideDialControl();
    settle(1000);

    restart();
    const int top = reading_shown::topVerse(screen());
    EXPECT_EQ(top, tablet() ? 1 : 3);
    EXPECT_EQ(verseThatPlays(), top);
}

// The recitation ran to the chapter's end; a flick back up is still gliding when Play is
// pressed: the glide stops there, and Play starts at the verse it has brought to the top.
TEST_P(WherePlayStartsTest, PlayDuringAGlideStartsAtTheVerseItBroughtUp) {
    installRecitation(78);
    SurahViewController& s = openAt(78, 30);
    touch(*s.btnPlay);
    for (int i = 0; i < 60 && s.IsInPlayMode(); ++i) settle(500);
    ASSERT_FALSE(s.IsInPlayMode()) << "the recitation did not reach the chapter's end";

    const CGRect verses = displayRect(*s.viewSurahDisplay);
    const double x = CGRectGetMidX(verses);
    backend->swipe(CGPointMake(x, verses.origin.y + verses.size.height * 0.2),
                   CGPointMake(x, verses.origin.y + verses.size.height * 0.7));
    backend->advance(300);
    ASSERT_TRUE(s.tblVerses->isDecelerating()) << "the flick does not glide";
    backend->tap(screen_touches::inkCentre(*backend, *s.btnPlay));
    settle(200);
    const int top = reading_shown::topVerse(s);
    EXPECT_GT(top, 1) << "Play took the chapter's top";
    const std::vector<int> playing = versesDrawnPlaying();
    EXPECT_EQ(playing, std::vector<int>{top});
}

INSTANTIATE_TEST_SUITE_P(Devices, WherePlayStartsTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Tablet" : "Phone"; });

}  // namespace
