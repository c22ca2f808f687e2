// The note editor's ruled paper in both interface languages, on the phone and the tablet,
// upright and turned: the caret of an empty note stands where typing starts (the right in the
// Arabic interface), and follows the note once typed.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Classes/Bookmarks/AddBookmarkNote.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/Classes/App/LanguageDevices.h"
#include "tests/support/TextPicture.h"

namespace {

class NoteCaretTest : public InterfaceLanguageTest, public testing::WithParamInterface<LanguageDevice> {
protected:
    std::string language() const override { return GetParam().language; }
    bool tablet() const override { return GetParam().tablet; }
    bool arabicInterface() const { return std::string(GetParam().language) == "ar"; }

    // The caret's columns on the paper, from a few renders (it blinks).
    std::optional<std::pair<int, int>> caretOn(UIView& paper) {
        for (int picture = 0; picture < 20; ++picture) {
            settle(100);
            const text_picture::Picture p(*backend, paper, paper.bounds());
            if (auto found = p.columnsWith(text_picture::caretBlue, 0, p.height())) return found;
        }
        return std::nullopt;
    }
};

TEST_P(NoteCaretTest, AnEmptyNotesCaretStandsWhereTypingStarts) {
    SurahViewController& screen = reading();
    if (GetParam().landscape) backend->rotate(UIDeviceOrientationLandscapeLeft);
    settle();
    AddBookmarkNote* editor = noteEditor(screen, 2, 3);
    ASSERT_NE(editor, nullptr);
    UITextView& text = *editor->txtView->textView();
    ASSERT_TRUE(text.text().empty());
    ASSERT_TRUE(text.isFirstResponder());
    const double width = text.bounds().size.width;

    const auto empty = caretOn(text);
    ASSERT_TRUE(empty) << "no caret on the empty note";
    const double fromLeft = empty->first, fromRight = width - 1 - empty->second;
    const std::string where = "caret " + std::to_string(fromLeft) + " from the left, " + std::to_string(fromRight) + " from the right";
    if (arabicInterface()) EXPECT_LT(fromRight, 16) << where;
    else EXPECT_LT(fromLeft, 16) << where;

    // Typed, the caret follows the text: after Latin letters at their right, after Arabic at their left.
    for (const auto& [typed, endsLeft] : {std::pair{"patience is the key", false}, std::pair{"الصبر مفتاح الفرج", true}}) {
        SCOPED_TRACE(typed);
        text.setText("");
        text.insertText(typed);
        const auto after = caretOn(text);
        ASSERT_TRUE(after);
        if (endsLeft) EXPECT_GT(width - 1 - after->second, 16);
        else EXPECT_GT(after->first, 16);
    }
    text.setText("");
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndDevices, NoteCaretTest, testing::ValuesIn(languageDevices()), languageDeviceName);

}  // namespace
