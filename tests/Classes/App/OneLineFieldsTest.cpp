// The one-line fields of the search screen, the bookmark filter and the mail's subject, read
// from their renders in both interface languages on the phone and the tablet, upright and
// turned: a text stands at the side its own script starts from, a hint and the caret of the
// empty field at the interface's side, and the caret and a selection follow the typed text;
// typed or as the hint, a text sits in the field's middle.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/Bookmarks/BookmarkGroupsViewController.h"
#include "Classes/Bookmarks/BookmarksViewController.h"
#include "Classes/Search/SavedSearchesViewController.h"
#include "Classes/Search/SearchViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/MailComposeScreen.h"
#include "platform/ui/hosting/UISearchBar.h"
#include "platform/ui/hosting/UITextField.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/Classes/App/LanguageDevices.h"
#include "tests/support/TextPicture.h"

namespace {

// The columns of a field's text area where two renders differ: what one of them draws more.
struct InkColumns {
    int first = 0, last = 0, width = 0;
    int leftGap() const { return first; }
    int rightGap() const { return width - 1 - last; }
};

class OneLineFieldsTest : public InterfaceLanguageTest, public testing::WithParamInterface<LanguageDevice> {
protected:
    std::string language() const override { return GetParam().language; }
    bool tablet() const override { return GetParam().tablet; }
    bool arabicInterface() const { return std::string(GetParam().language) == "ar"; }
    void SetUp() override {
        InterfaceLanguageTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (GetParam().landscape) backend->rotate(UIDeviceOrientationLandscapeLeft);
        settle();
    }

    text_picture::Picture textArea(UITextField& field) {
        settle(100);
        return text_picture::Picture(*backend, field, field.textRectForBounds(field.bounds()));
    }
    static std::optional<InkColumns> differing(const text_picture::Picture& a, const text_picture::Picture& b) {
        InkColumns c{a.width(), -1, a.width()};
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const auto &p = a.at(x, y), &q = b.at(x, y);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60)
                    c.first = std::min(c.first, x), c.last = std::max(c.last, x);
            }
        if (c.last < 0) return std::nullopt;
        return c;
    }
    static std::optional<InkColumns> columnsOf(const text_picture::Picture& p,
                                            const std::function<bool(const text_picture::Pixel&)>& test) {
        const auto found = p.columnsWith(test, 0, p.height());
        if (!found) return std::nullopt;
        return InkColumns{found->first, found->second, p.width()};
    }
    static bool selectionBlue(const text_picture::Pixel& p) {
        return p.b > 230 && p.r > 150 && p.r < 200 && p.g > 180 && p.g < 225;
    }

    // The field's hint, then an Arabic and a Latin text, each where it belongs.
    void expectFieldFollowsItsText(UITextField& field) {
        field.resignFirstResponder();
        field.setText("");
        const std::string hint = field.placeholder();
        if (!hint.empty()) {
            SCOPED_TRACE("hint " + hint);
            const text_picture::Picture shown = textArea(field);
            field.setPlaceholder("");
            const text_picture::Picture bare = textArea(field);
            field.setPlaceholder(hint);
            const auto ink = differing(shown, bare);
            ASSERT_TRUE(ink);
            if (arabicInterface()) EXPECT_LT(ink->rightGap(), ink->leftGap());
            else EXPECT_LT(ink->leftGap(), ink->rightGap());

            // Focused, the empty field shows its caret where typing starts, the hint's side.
            ASSERT_TRUE(field.becomeFirstResponder());
            std::optional<InkColumns> caret;
            for (int picture = 0; picture < 20 && !caret; ++picture) caret = columnsOf(textArea(field), text_picture::caretBlue);
            ASSERT_TRUE(caret) << "no caret in the focused empty field";
            if (arabicInterface()) EXPECT_LE(caret->rightGap(), 3) << "caret from " << caret->first << " to " << caret->last;
            else EXPECT_LE(caret->leftGap(), 3) << "caret from " << caret->first << " to " << caret->last;
            field.resignFirstResponder();
            settle();
        }
        field.setPlaceholder("");
        const text_picture::Picture empty = textArea(field);
        for (const auto& [text, rightToLeft] : {std::pair{"بسم الله", true}, std::pair{"mercy", false}}) {
            SCOPED_TRACE(text);
            field.setText(text);
            const auto ink = differing(textArea(field), empty);
            ASSERT_TRUE(ink);
            if (rightToLeft) EXPECT_LT(ink->rightGap(), 8) << "ink from " << ink->first << " to " << ink->last;
            else EXPECT_LT(ink->leftGap(), 8) << "ink from " << ink->first << " to " << ink->last;

            // Typed: the caret at the end of the text (its left end in Arabic), then a selection
            // of all of it under its ink.
            field.setText("");
            ASSERT_TRUE(field.becomeFirstResponder());
            settle();
            backend->typeText(text);
            const text_picture::Picture typed = textArea(field);
            const auto caret = columnsOf(typed, text_picture::caretBlue);
            const auto letters = columnsOf(typed, text_picture::darkInk);
            ASSERT_TRUE(caret && letters);
            const int end = rightToLeft ? letters->first : letters->last;
            EXPECT_LE(std::abs(caret->first - end), 4) << "caret at " << caret->first << ", text " << letters->first
                                                       << " to " << letters->last;
            backend->pressKey(UIResponder::KeySelectAll);
            const auto selected = columnsOf(textArea(field), selectionBlue);
            ASSERT_TRUE(selected);
            EXPECT_LE(selected->first, letters->first + 2);
            EXPECT_GE(selected->last, letters->last - 2);
            field.resignFirstResponder();
            field.setText("");
            settle();
        }
        field.setPlaceholder(hint);
    }

    // The rows of the field where a render differs from the bare field: [first, last], if any.
    std::optional<std::pair<int, int>> inkRows(UITextField& field, const text_picture::Picture& bare) {
        settle(100);
        const text_picture::Picture shown(*backend, field, field.bounds());
        int first = -1, last = -1;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const auto &p = shown.at(x, y), &q = bare.at(x, y);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
            }
        if (first < 0) return std::nullopt;
        return std::make_pair(first, last);
    }

    // A text of either script sits where the same text stands as the hint, in the field's middle.
    void expectTextSitsAsItsHint(UITextField& field) {
        field.resignFirstResponder();
        field.setText("");
        const std::string hint = field.placeholder();
        field.setPlaceholder("");
        settle(100);
        const text_picture::Picture bare(*backend, field, field.bounds());
        for (const char* text : {"بسم الله", "Mercy"}) {
            SCOPED_TRACE(text);
            field.setPlaceholder(text);
            const auto asHint = inkRows(field, bare);
            field.setPlaceholder("");
            field.setText(text);
            const auto typed = inkRows(field, bare);
            field.setText("");
            ASSERT_TRUE(asHint && typed);
            EXPECT_LE(std::abs(typed->first - asHint->first), 1) << "typed from row " << typed->first << ", hint from " << asHint->first;
            EXPECT_LE(std::abs(typed->second - asHint->second), 1) << "typed to row " << typed->second << ", hint to " << asHint->second;
            const int above = asHint->first, below = bare.height() - 1 - asHint->second;
            EXPECT_LE(std::abs(above - below), 3) << "the hint's ink stands " << above << " rows from the top and " << below
                                                  << " from the bottom";
        }
        field.setPlaceholder(hint);
        settle();
    }
};

TEST_P(OneLineFieldsTest, TheSearchField) {
    tapTab(2);
    tab(2)->popToRootViewControllerAnimated(false);
    settle();
    auto* history = dynamic_cast<SavedSearchesViewController*>(tab(2)->topViewController());
    ASSERT_NE(history, nullptr);
    history->btnSearchPressed();
    settle();
    auto* search = dynamic_cast<SearchViewController*>(tab(2)->topViewController());
    ASSERT_NE(search, nullptr);
    expectFieldFollowsItsText(*search->txtSearchBar->textField());
    expectTextSitsAsItsHint(*search->txtSearchBar->textField());
}

TEST_P(OneLineFieldsTest, TheBookmarkFilter) {
    // The list is opened upright (a turned reading screen hides the tabs), then turned.
    backend->rotate(UIDeviceOrientationPortrait);
    settle();
    groups();
    auto* shelves = dynamic_cast<BookmarkGroupsViewController*>(tab(1)->topViewController());
    ASSERT_NE(shelves, nullptr);
    tapRow(*shelves->tblGroups, NSIndexPath{0, 0});
    auto* bookmarks = dynamic_cast<BookmarksViewController*>(tab(1)->topViewController());
    ASSERT_NE(bookmarks, nullptr);
    ASSERT_TRUE(bookmarks->txtSearchBar);
    if (GetParam().landscape) backend->rotate(UIDeviceOrientationLandscapeLeft);
    settle();
    expectFieldFollowsItsText(*bookmarks->txtSearchBar->textField());
    expectTextSitsAsItsHint(*bookmarks->txtSearchBar->textField());
}

TEST_P(OneLineFieldsTest, TheMailSubject) {
    MFMailComposeViewController::setCanSendMailForTesting(true);
    UIViewController* presenter = front();
    auto mail = std::make_shared<MFMailComposeViewController>();
    presenter->presentModalViewController(mail, false);
    settle();
    auto* screen = dynamic_cast<MailComposeScreen*>(mail->topViewController());
    ASSERT_NE(screen, nullptr);
    expectFieldFollowsItsText(*screen->subjectField());
    expectTextSitsAsItsHint(*screen->subjectField());
    presenter->dismissModalViewControllerAnimated(false);
    settle();
    MFMailComposeViewController::setCanSendMailForTesting(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Devices, OneLineFieldsTest, testing::ValuesIn(languageDevices()), languageDeviceName);

}  // namespace
