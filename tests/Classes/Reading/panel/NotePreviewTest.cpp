// The verse's note in the options panel's preview: Arabic drawn as large as the Latin beside it.

#include "tests/Classes/Reading/panel/PanelFixture.h"

#include "Classes/Bookmarks/DTNotePadView.h"
#include "Classes/Core/Language.h"
#include "platform/foundation/Paths.h"
#include "tests/support/TextPicture.h"
#include "tests/support/WordStrokes.h"

namespace {

struct Device {
    const char* name;
    const char* language;
    bool landscape;
    bool tablet;
};

void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }

class NotePreviewTest : public PanelTest, public ::testing::WithParamInterface<Device> {
protected:
    void TearDown() override {
        Language::setLanguage("en");
        LumenoSDKAppDelegate::ResetArabicCheck();
        PanelTest::TearDown();
    }
    // The device's reading screen at 2:3, which has the note, turned as the device is, with the
    // verse's options panel open and its note preview shown.
    void openPreview(const std::string& note) {
        const Device& d = GetParam();
        Language::setLanguage(d.language);
        LumenoSDKAppDelegate::ResetArabicCheck();
        if (d.tablet) useTablet();
        screen = std::make_shared<CountingSurahViewController>();  // made in the language, on the device
        ASSERT_TRUE(ChapterInfo::insertBookmark(userDb(), 2, 3, false, 0, note));
        open(2, 1, 3);
        if (d.landscape) {
            backend.rotate(UIDeviceOrientationLandscapeLeft);
            backend.advance(600);
            backend.runUntilIdle();
        }
        pressVerse(3);
        ASSERT_TRUE(hud().showingDialControl());
        ASSERT_FALSE(hud().txtHUDNotesPreview->isHidden());
    }
    // The part of the preview the notes area shows on the screen, read upright (a turned phone
    // shows it turned).
    text_picture::Picture shownPreview() {
        const DTNotePadView& pad = *hud().txtHUDNotesPreview;
        const CGRect shown = CGRectIntersection(
            CGRectIntersection(pad.bounds(), pad.convertRectFromView(hud().viewHUDNotesContainer->bounds(),
                                                                     hud().viewHUDNotesContainer.get())),
            pad.convertRectFromView(window->bounds(), window.get()));
        return text_picture::Picture(backend, pad, shown);
    }
};

// An alef stands as tall as a capital's stem (within 15%) in a line holding both, and in a line
// of each where the preview has room for them.
TEST_P(NotePreviewTest, ArabicIsAsLargeAsTheLatinBesideIt) {
    ASSERT_NO_FATAL_FAILURE(openPreview("HIT دار\nدار\nHIT"));
    const text_picture::Picture preview = shownPreview();
    EXPECT_TRUE(backend.screenshot(Paths::temp() + "/note-preview-" + GetParam().name + ".png"));
    auto lines = preview.inkBands(2);
    // A line cut by the area's foot is not measured.
    while (!lines.empty() && lines.back().second >= preview.height()) lines.pop_back();
    ASSERT_FALSE(lines.empty()) << "the note's first line is not shown whole";
    const word_strokes::Strokes mixed = word_strokes::strokesIn(preview, lines[0]);
    EXPECT_GE(mixed.left, 9) << "the capitals are not drawn at the note's size";
    EXPECT_NEAR(mixed.right, mixed.left, 0.15 * mixed.left) << "alef " << mixed.right << ", capital " << mixed.left;
    if (lines.size() >= 3) {
        const int arabic = word_strokes::strokesIn(preview, lines[1]).left;
        const int latin = word_strokes::strokesIn(preview, lines[2]).left;
        EXPECT_NEAR(arabic, latin, 0.15 * latin) << "line by line: alef " << arabic << ", capital " << latin;
    }
}

// The preview shows the lines of a long note it has room for, whole: none is cut by the notes
// area's foot.
TEST_P(NotePreviewTest, OnlyWholeLinesShow) {
    ASSERT_NO_FATAL_FAILURE(openPreview("First thoughts\nA second line\nAnd a third\nFourth\nFifth\nSixth"));
    const text_picture::Picture preview = shownPreview();
    const auto lines = preview.inkBands(2);
    ASSERT_FALSE(lines.empty()) << "the note's first line is not shown";
    EXPECT_LT(lines.back().second, preview.height()) << "a line cut by the foot of the notes area shows";
}

INSTANTIATE_TEST_SUITE_P(Devices, NotePreviewTest,
                         ::testing::Values(Device{"phone_en", "en", false, false}, Device{"phone_ar", "ar", false, false},
                                           Device{"phone_en_landscape", "en", true, false},
                                           Device{"phone_ar_landscape", "ar", true, false},
                                           Device{"tablet_en", "en", false, true},
                                           Device{"tablet_ar_landscape", "ar", true, true}),
                         [](const ::testing::TestParamInfo<Device>& info) { return std::string(info.param.name); });

}  // namespace
