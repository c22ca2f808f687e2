// A note of 300,000 Arabic letters without a blank: the options panel of its verse opens and
// previews the start of the note.

#include "tests/Classes/Reading/panel/PanelFixture.h"

#include "Classes/Bookmarks/DTNotePadView.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/hosting/UITextView.h"
#include "tests/support/TextPicture.h"

namespace {

std::string longArabicNote() {
    const std::string piece = "بسماللهالرحمنالرحيم";
    std::string note;
    for (size_t length = 0; length < 300000; length += str::utf16Length(piece)) note += piece;
    return note;
}

// The verse's bookmark is this test's alone: none before, none left after.
class LongNoteTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        (void)ChapterInfo::deleteBookmark(app->dbConnection(), 2, 3, false);
    }
    void TearDown() override {
        (void)ChapterInfo::deleteBookmark(app->dbConnection(), 2, 3, false);
        PanelTest::TearDown();
    }
};

TEST_F(LongNoteTest, ALongNoteIsPreviewedByItsStart) {
    const std::string note = longArabicNote();
    ASSERT_TRUE(ChapterInfo::insertBookmark(app->dbConnection(), 2, 3, false, 0, note));
    open(2, 1, 3);
    pressVerse(3);
    ASSERT_TRUE(hud().showingDialControl());
    ASSERT_FALSE(hud().txtHUDNotesPreview->isHidden());
    const std::string shown = hud().txtHUDNotesPreview->textView()->text();
    ASSERT_TRUE(str::hasSuffix(shown, "\u2026")) << "the whole note went into the preview";
    const std::string start = shown.substr(0, shown.size() - 3);
    EXPECT_EQ(note.rfind(start, 0), 0u);
    EXPECT_GE(str::utf16Length(start), 200u);  // more than the preview's lines hold
    EXPECT_LE(str::utf16Length(start), 2000u);
    // The preview's first lines are drawn, from the right.
    UITextView& preview = *hud().txtHUDNotesPreview->textView();
    const CGRect frame = preview.convertRectToView(preview.bounds(), nullptr);
    text_picture::Picture p(backend, CGRectIntersection(frame, window->bounds()));
    const auto bands = p.inkBands(2);
    ASSERT_FALSE(bands.empty()) << "nothing of the note is drawn";
    const auto first = p.columnsWith(text_picture::darkInk, bands.front().first, bands.front().second);
    ASSERT_TRUE(first);
    EXPECT_GT(first->second, p.width() - 20);
}

}  // namespace
