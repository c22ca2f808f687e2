// A hit's row shows the verse around its match, whichever way its translation reads: a match
// inside a longer word is found by the blank before or after it, and the row is cut around it.

#include <cmath>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Search/SearchViewCell.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/StringUtils.h"
#include "platform/text/StringDrawing.h"
#include "tests/Classes/Search/SearchFixture.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace {

const std::string kEllipsis = "\u2026";

struct Case {
    int translation;
    const char* query;
    int surah, verse;
};

class SearchMatchWindowTest : public SearchTest {
protected:
    // The row of a hit, scrolled into view; none when the verse is not among the hits.
    SearchCellView* rowOf(SearchViewController& screen, int surah, int verse) {
        const auto& sections = screen.sections();
        for (size_t s = 0; s < sections.size(); ++s) {
            if (sections[s]->surah() != surah) continue;
            const auto& hits = sections[s]->AllResults();
            for (size_t r = 0; r < hits.size(); ++r) {
                if (hits[r]->verse() != verse) continue;
                const NSIndexPath path{static_cast<int>(s), static_cast<int>(r)};
                screen.tblSearchResults->scrollToRowAtIndexPath(path, UITableViewScrollPositionMiddle, false);
                settle();
                auto* cell = dynamic_cast<SearchViewCell*>(screen.tblSearchResults->cellForRowAtIndexPath(path));
                return cell ? cell->cellView() : nullptr;
            }
        }
        return nullptr;
    }
};

// Urdu (right to left) and English (left to right), upright and turned: each snippet is one
// window of the verse that holds the match where the rule finds it, grown evenly on both sides to
// the row's width, with "…" on each side where the verse goes on.
TEST_F(SearchMatchWindowTest, EachRowShowsTheVerseAroundItsMatchInBothDirections) {
    const Case cases[] = {
        {15, "\u067E\u06CC\u063A\u0645\u0628\u0631", 2, 61},  // پیغمبر in پیغمبروں near the end
        {15, "\u067E\u06CC\u063A\u0645\u0628\u0631", 2, 91},
        {15, "\u067E\u06CC\u063A\u0645\u0628\u0631", 2, 136},
        {15, "\u067E\u06CC\u063A\u0645\u0628\u0631", 2, 177},
        {15, "\u0645\u06C1\u0631\u0628\u0627\u0646", 4, 83},  // مہربان in مہربانی
        {3, "forgiv", 4, 110},                                // in "forgiveness"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.surah) + ":" + std::to_string(c.verse));
        NSUserDefaults::standardUserDefaults().setInteger(c.translation, "CurrentTranslationv22");
        NSNotificationCenter::defaultCenter().postNotificationName("TranslationDidChange");
        if (!window) launchIntoSearch();
        auto& screen = *dynamic_cast<SearchViewController*>(nav->topViewController());
        search(screen, c.query);
        ASSERT_EQ(screen.foundInTrans(), c.translation);

        const std::string verse = ChapterInfo::getTranslationFor(content(), c.translation, c.surah, c.verse);
        const std::string token = c.query;
        // Inside a longer word only: the rule falls back on the token after a blank.
        const size_t hit = verse.find(" " + token);
        ASSERT_NE(hit, std::string::npos);
        const size_t at = hit + 1;

        inEachOrientation(screen, [&](bool) {
            SearchCellView* found = rowOf(screen, c.surah, c.verse);
            ASSERT_TRUE(found && found->ThisSearchResult()) << "not among the hits";
            SearchCellView& row = *found;
            const bool rtl = ChapterInfo::isTranslationRTL(c.translation);
            std::string shown = row.ThisSearchResult()->VerseText();
            if (!rtl) {  // the match boxed in the mark-up; its plain text is the window
                const std::string open = "<span class=\"yellowBox\">", close = "</span>";
                const size_t box = shown.find(open);
                ASSERT_NE(box, std::string::npos) << shown;
                EXPECT_EQ(shown.compare(box + open.size(), token.size() + close.size(), token + close), 0) << shown;
                shown = shown.substr(0, box) + token + shown.substr(box + open.size() + token.size() + close.size());
            }
            const bool lead = str::hasPrefix(shown, kEllipsis), trail = str::hasSuffix(shown, kEllipsis);
            const std::string window =
                shown.substr(lead ? kEllipsis.size() : 0,
                             shown.size() - (lead ? kEllipsis.size() : 0) - (trail ? kEllipsis.size() : 0));
            const size_t from = verse.find(window);
            ASSERT_NE(from, std::string::npos) << "not one piece of the verse: " << shown;
            EXPECT_LE(from, at) << shown;
            EXPECT_GE(from + window.size(), at + token.size()) << "the match is not in the row: " << shown;
            EXPECT_EQ(lead, from > 0) << shown;
            EXPECT_EQ(trail, from + window.size() < verse.size()) << shown;
            // Grown one character a side per pass: as many on each side of the match unless a side ran out.
            const size_t left = str::utf16Length(verse.substr(from, at - from));
            const size_t right =
                str::utf16Length(verse.substr(at + token.size(), from + window.size() - at - token.size()));
            if (from > 0 && trail) {
                EXPECT_EQ(left, right) << shown;
            }
            // Grown until it reached the row's width less two ellipses (Helvetica 13's), and by no
            // more than one pass: measured in the face the row draws it in, Urdu in Nastaliq.
            const UIFontPtr helvetica = UIFont::fontWithName("Liberation Sans", 13);
            const UIFontPtr face = rtl ? UIFont::fontWithName("Noto Nastaliq Urdu", 13, "ur") : helvetica;
            const double limit = std::floor(screen.view()->bounds().size.width - 78) -
                                 2 * std::floor(sizeWithFont(kEllipsis, *helvetica).width);
            EXPECT_GE(std::floor(sizeWithFont(window, *face).width), limit) << shown;
            if ((lead || trail) && std::max(left, right) > 0) {  // one pass less: a character fewer on each side that had one to give
                const std::u16string chars = str::toUtf16(verse);
                const size_t start = str::utf16Length(verse.substr(0, at)), length = str::utf16Length(token);
                const size_t passes = std::max(left, right) - 1;
                const size_t fewerLeft = std::min(passes, start), fewerRight = std::min(passes, chars.size() - start - length);
                const std::string smaller = str::fromUtf16(chars.substr(start - fewerLeft, fewerLeft + length + fewerRight));
                EXPECT_LT(std::floor(sizeWithFont(smaller, *face).width), limit) << "grown past the width: " << shown;
            }

            // Drawn: a right-to-left row shows its window plainly on one line from the right edge; a
            // left-to-right one draws the match's white box.
            const CGRect area = screen_touches::displayRect(row);
            UIView& label =
                rtl ? static_cast<UIView&>(*row.lblTranslation) : static_cast<UIView&>(*row.lblTranslationHighlighted);
            ASSERT_FALSE(label.isHidden());
            const screen_pixels::Pixels with = screen_pixels::grab(backend, area);
            label.setHidden(true);
            const screen_pixels::Pixels without = screen_pixels::grab(backend, area);
            label.setHidden(false);
            backend.frame();
            const int width = static_cast<int>(area.size.width);
            int leftInk = width, rightInk = -1, white = 0;
            for (size_t i = 0; i < with.size() && i < without.size(); ++i) {
                if (screen_pixels::distance(with[i], without[i]) <= 60) continue;
                const int x = static_cast<int>(i % width);
                leftInk = std::min(leftInk, x), rightInk = std::max(rightInk, x);
                white += with[i].r == 255 && with[i].g == 255 && with[i].b == 255;
            }
            const CGRect text = label.frame();
            if (rtl) {
                EXPECT_EQ(row.lblTranslation->text(), shown);
                EXPECT_GE(rightInk, CGRectGetMaxX(text) - 4) << "not from the right edge";
                EXPECT_GE(leftInk, CGRectGetMinX(text)) << "cut at the left";
                EXPECT_LT(leftInk, CGRectGetMidX(text)) << "the window does not fill the row";
            } else {
                EXPECT_GT(white, 8 * static_cast<int>(token.size())) << "no box around the match";
            }
        });
    }
    backend.rotate(UIDeviceOrientationPortrait);
    settle();
}

}  // namespace
