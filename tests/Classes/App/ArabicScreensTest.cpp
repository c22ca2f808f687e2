// The last screens that read from the left in the Arabic interface, on the phone and the tablet,
// upright and turned: what each shows, read from its render.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/Audio/AyaRepeatController.h"
#include "Classes/Audio/PlayNextAyasController.h"
#include "Classes/App/VerseHeading.h"
#include "Classes/Audio/ManageSurahAudioController.h"
#include "Classes/Bookmarks/BookmarkCell.h"
#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Reading/PickTranslationController.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Index/IndexTableViewCell.h"
#include "Classes/Index/SurahCellView.h"
#include "Classes/Search/SavedSearchCell.h"
#include "Classes/Search/SavedSearchesViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/MFMessageComposeViewController.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/hosting/UIScrollView.h"
#include "platform/ui/hosting/UIKeyboard.h"
#include "platform/ui/hosting/UISearchBar.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/support/LabelInk.h"
#include "tests/support/ScreenPixels.h"

namespace {

// The display columns a label's text inks, from its first to its last.
struct InkSpan {
    double left = 0, right = 0;
    double width() const { return right - left; }
};
InkSpan inkSpanOf(HeadlessBackend& backend, UILabel& label) {
    const std::vector<bool> ink = label_ink::inkColumns(backend, label);
    const int first = label_ink::firstInk(ink), last = label_ink::lastInk(ink);
    EXPECT_LT(first, static_cast<int>(ink.size())) << label.text() << " draws nothing";
    const CGRect r = screen_touches::displayRect(label);
    return {r.origin.x + first, r.origin.x + last + 1};
}

struct Device {
    const char* name;
    bool tablet;
    bool landscape;
};

class ArabicScreensTest : public InterfaceLanguageTest, public testing::WithParamInterface<Device> {
protected:
    bool tablet() const override { return GetParam().tablet; }
    void SetUp() override {
        InterfaceLanguageTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (GetParam().landscape) backend->rotate(UIDeviceOrientationLandscapeLeft);
        settle();
    }

    using Span = InkSpan;
    Span inkOf(UILabel& label) { return inkSpanOf(*backend, label); }
    // An alert's message shows a path as one left-to-right run on lines of its own: the ink of
    // the path drawn alone in the message, moved down to where it stands in the message, is the
    // message's ink there, with nothing of the sentence around it broken into it.
    void expectShowsAsOneRun(UIAlertView& alert, const std::string& run) {
        std::vector<UIView*> views;
        collectViews(&alert, views);
        UILabel* message = nullptr;
        for (UIView* v : views)
            if (auto* label = dynamic_cast<UILabel*>(v); label && label->text() == alert.message()) message = label;
        ASSERT_NE(message, nullptr);
        // What shows of the message in its scroll view, on whole points so that rows line up.
        const CGRect shown = CGRectIntersection(screen_touches::displayRect(*message),
                                                screen_touches::displayRect(*message->superview()));
        const CGRect area = CGRectMake(std::ceil(shown.origin.x), std::ceil(shown.origin.y), std::floor(shown.size.width) - 1,
                                       std::floor(shown.size.height) - 1);
        const std::string text = message->text();
        // A long path (a deep folder) makes the message scroll: the path alone is drawn in a label
        // no taller than what shows, and the message is read at each scroll that shows a part of it,
        // so that the path stands whole in one of them.
        auto* scroll = dynamic_cast<UIScrollView*>(message->superview());
        const CGRect frame = message->frame();
        auto inkWith = [&](const std::string& drawn, const screen_pixels::Pixels& none) {
            message->setText(drawn);
            const screen_pixels::Pixels with = screen_pixels::grab(*backend, area);
            std::vector<bool> ink(with.size());
            for (size_t i = 0; i < with.size() && i < none.size(); ++i) ink[i] = screen_pixels::distance(with[i], none[i]) > 60;
            return ink;
        };
        auto scrollTo = [&](double y) {
            if (scroll) scroll->setContentOffset(CGPointMake(scroll->contentOffset().x, y));
        };
        message->setText("");
        const screen_pixels::Pixels none = screen_pixels::grab(*backend, area);
        message->setFrame(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width,
                                     std::min(frame.size.height, shown.size.height)));
        const std::vector<bool> path = inkWith("\u2066" + run + "\u2069", none);
        message->setFrame(frame);
        const int width = static_cast<int>(area.size.width), rows = static_cast<int>(path.size()) / width;
        int first = rows, last = -1, inked = 0;
        for (int i = 0; i < static_cast<int>(path.size()); ++i)
            if (path[i]) first = std::min(first, i / width), last = std::max(last, i / width), ++inked;
        ASSERT_GT(inked, 0);
        // The best place for the path's ink in the message: the fewest inked pixels of either with no
        // ink of the other within a pixel. The path's lines may sit a fraction of a pixel lower or
        // further along in the message, which moves the edges of its ink but never a word.
        auto inkNear = [&](const std::vector<bool>& ink, int y, int x) {
            for (int ny = std::max(0, y - 1); ny <= std::min(rows - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx)
                    if (ink[ny * width + nx]) return true;
            return false;
        };
        const double end = scroll ? std::max(0.0, scroll->contentSize().height - scroll->bounds().size.height) : 0;
        int fewest = inked;
        for (double offset = 0;; offset = std::min(end, offset + 4)) {
            scrollTo(offset);
            const std::vector<bool> whole = inkWith(text, none);
            ASSERT_EQ(whole.size(), path.size());
            for (int dy = -first; last + dy < rows; ++dy) {
                int differing = 0;
                for (int y = first; y <= last; ++y)
                    for (int x = 0; x < width; ++x) {
                        if (path[y * width + x] && !inkNear(whole, y + dy, x)) ++differing;
                        if (whole[(y + dy) * width + x] && !inkNear(path, y, x)) ++differing;
                    }
                fewest = std::min(fewest, differing);
            }
            if (offset >= end) break;
        }
        scrollTo(0);
        message->setText(text);
        EXPECT_LE(fewest, inked / 50) << "of the path's " << inked << " inked pixels";
    }
    // The text stands nearer the area's right edge than its left one.
    void expectReadsFromTheRight(UILabel& label, const UIView& area) {
        const Span ink = inkOf(label);
        const CGRect a = screen_touches::displayRect(area);
        EXPECT_LT(CGRectGetMaxX(a) - ink.right, ink.left - a.origin.x) << label.text();
    }
    // A progress bar's fill (its blue) lies in its right half only.
    void expectFillsFromTheRight(UIProgressView& bar) {
        const CGRect r = screen_touches::displayRect(bar);
        auto blue = [](const HeadlessBackend::Pixel& p) { return p.b > 180 && p.r < 90 && p.g > 80 && p.g < 150; };
        auto count = [&](CGRect part) {
            int n = 0;
            for (const auto& p : screen_pixels::grab(*backend, part)) n += blue(p);
            return n;
        };
        const double third = r.size.width / 3;
        EXPECT_EQ(count(CGRectMake(r.origin.x, r.origin.y, third, r.size.height)), 0) << "fill at the left";
        EXPECT_GT(count(CGRectMake(CGRectGetMaxX(r) - third, r.origin.y, third, r.size.height)), 0) << "no fill at the right";
    }
};

// The play options read from the right, as the verse-repeat picker beside them does.
TEST_P(ArabicScreensTest, PlayPickersRowsReadFromTheRight) {
    SurahViewController& reading = this->reading();
    for (bool playOptions : {true, false}) {
        SCOPED_TRACE(playOptions ? "play options" : "verse repeat");
        if (playOptions) reading.btnPlayNextPressed();
        else reading.btnAyahRepeatPressed();
        settle();
        PlayOptionsSheet* picker = playOptions ? static_cast<PlayOptionsSheet*>(reading.optionsview().get())
                                               : static_cast<PlayOptionsSheet*>(reading.ayahOptionsView().get());
        ASSERT_NE(picker, nullptr);
        int rows = 0;
        for (UITableViewCell* cell : picker->table->visibleCells()) {
            if (!CGRectContainsRect(screen_touches::displayRect(*picker->table), screen_touches::displayRect(*cell))) continue;
            ++rows;
            expectReadsFromTheRight(*cell->textLabel(), *cell);
        }
        EXPECT_GT(rows, 2);
        if (playOptions) reading.dismissNextAyahOptionSheet();
        else reading.dismissAyahRepeatOptionSheet();
        settle();
    }
}

TEST_P(ArabicScreensTest, DownloadDisplaysReadFromTheRightAndThePanelHidesTheVerse) {
    SurahViewController& reading = this->reading();
    reading.didBeginDownloading();
    reading.didUpdateDownloadProgress(0.3f);
    settle();
    ASSERT_TRUE(reading.viewDownloadAudioProgress && !reading.viewDownloadAudioProgress->isHidden());
    expectReadsFromTheRight(*reading.lblAudioDownloadDetails, *reading.viewDownloadAudioProgress);
    expectFillsFromTheRight(*reading.downloadAudioProgressBar);
    // The panel's paper below its bar: its own dark brown, with nothing of the verse through it.
    const CGRect panel = screen_touches::displayRect(*reading.viewDownloadAudioProgress);
    for (const auto& p : screen_pixels::grab(*backend, CGRectMake(panel.origin.x + 2, CGRectGetMaxY(panel) - 8,
                                                                  panel.size.width - 4, 4))) {
        EXPECT_NEAR(p.r, 26, 3);
        EXPECT_NEAR(p.g, 20, 3);
        EXPECT_NEAR(p.b, 13, 3);
        if (HasFailure()) break;
    }
    reading.didEndDownloading();
    settle();

    tapTab(0);
    tab(0)->popToRootViewControllerAnimated(false);
    settle();
    auto* index = dynamic_cast<IndexViewController*>(tab(0)->topViewController());
    ASSERT_NE(index, nullptr);
    index->didBeginDownloading();
    index->didUpdateDownloadProgress(0.3f);
    settle();
    expectReadsFromTheRight(*index->lblIndexDownload, *index->viewIndexDownloadContainer);
    expectFillsFromTheRight(*index->progressIndexDownload);
    index->didEndDownloading();
    settle();
}

TEST_P(ArabicScreensTest, ComposersLabelTheirFieldsFromTheRight) {
    MFMailComposeViewController::setCanSendMailForTesting(true);
    MFMessageComposeViewController::setCanSendTextForTesting(true);
    UIViewController* presenter = front();
    auto mail = std::make_shared<MFMailComposeViewController>();
    mail->setSubject("Sura 1");
    presenter->presentModalViewController(mail, false);
    settle();
    std::vector<UIView*> views;
    collectViews(mail->view(), views);
    int captions = 0;
    for (UIView* v : views)
        if (auto* label = dynamic_cast<UILabel*>(v); label && !label->text().empty() && label->text().back() == ':') {
            ++captions;
            expectReadsFromTheRight(*label, *mail->topViewController()->view());
        }
    EXPECT_EQ(captions, 3);   // To, Cc, Subject
    presenter->dismissModalViewControllerAnimated(false);
    settle();

    auto sms = std::make_shared<MFMessageComposeViewController>();
    sms->setBody("Sura 1");
    presenter->presentModalViewController(sms, false);
    settle();
    views.clear();
    collectViews(sms->view(), views);
    captions = 0;
    for (UIView* v : views)
        if (auto* label = dynamic_cast<UILabel*>(v); label && !label->text().empty() && label->text().back() == ':') {
            ++captions;
            expectReadsFromTheRight(*label, *sms->topViewController()->view());
        }
    EXPECT_EQ(captions, 1);
    presenter->dismissModalViewControllerAnimated(false);
    settle();
    MFMailComposeViewController::setCanSendMailForTesting(std::nullopt);
    MFMessageComposeViewController::setCanSendTextForTesting(std::nullopt);
}

TEST_P(ArabicScreensTest, PartsListHeadersReadFromTheRightClearOfTheirStar) {
    tapTab(0);
    tab(0)->popToRootViewControllerAnimated(false);
    settle();
    auto* index = dynamic_cast<IndexViewController*>(tab(0)->topViewController());
    ASSERT_NE(index, nullptr);
    index->btnSectionsPressed();
    settle();
    std::vector<UIView*> views;
    collectViews(index->surahListTable.get(), views);
    UILabel* header = nullptr;
    for (UIView* v : views)
        if (auto* label = dynamic_cast<UILabel*>(v); label && label->text() == "جزء ١") header = label;
    ASSERT_NE(header, nullptr);
    const Span ink = inkOf(*header);
    const CGRect row = screen_touches::displayRect(*header->superview());
    EXPECT_LT(CGRectGetMaxX(row) - ink.right, ink.left - row.origin.x);
    // The star stands 44 to 60 points from the header's left: the digit keeps well clear of it.
    EXPECT_GT(ink.left - row.origin.x, 60 + 20);
    index->btnSectionsPressed();
    settle();
}

TEST_P(ArabicScreensTest, SearchHistoryCountsShowBesideTheDeleteBadges) {
    SavedSearchesViewController* history = historyAfterASearch();
    ASSERT_NE(history, nullptr);
    history->btnEditPressed();
    settle();
    int counts = 0;
    for (UITableViewCell* cell : history->tblSavedSearches->visibleCells()) {
        auto* saved = dynamic_cast<SavedSearchCell*>(cell);
        if (!saved || saved->lblResults->text().empty() ||
            !CGRectContainsRect(screen_touches::displayRect(*history->tblSavedSearches), screen_touches::displayRect(*cell)))
            continue;
        ++counts;
        const Span count = inkOf(*saved->lblResults);
        // The delete badge: the round control the editing row shows beside its content.
        const UIView* badge = nullptr;
        for (const auto& part : cell->subviews())
            if (part.get() != cell->contentView() && !part->isHidden() && part->frame().size.width == 24 &&
                part->frame().size.height == 24)
                badge = part.get();
        ASSERT_NE(badge, nullptr);
        const CGRect b = screen_touches::displayRect(*badge);
        const double apart = std::max(b.origin.x - count.right, count.left - CGRectGetMaxX(b));
        EXPECT_GE(apart, 8) << saved->lblResults->text() << ": ink " << count.left << "-" << count.right << ", badge "
                            << b.origin.x << "-" << CGRectGetMaxX(b);
    }
    EXPECT_GT(counts, 0);
    history->btnEditPressed();
    settle();
}

bool holdsLatinLetter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

TEST_P(ArabicScreensTest, TheseScreensShowNoEnglish) {
    {
        SCOPED_TRACE("search history and its keyboard");
        SavedSearchesViewController* history = historyAfterASearch();
        ASSERT_NE(history, nullptr);
        int badges = 0;
        for (UITableViewCell* cell : history->tblSavedSearches->visibleCells())
            if (auto* saved = dynamic_cast<SavedSearchCell*>(cell)) {
                ++badges;
                const std::string badge = saved->btnTrans->titleForState(UIControlStateDisabled);
                EXPECT_FALSE(badge.empty());
                EXPECT_FALSE(holdsLatinLetter(badge)) << badge;
            }
        EXPECT_GT(badges, 0);
        history->btnSearchPressed();
        settle();
        auto* search = dynamic_cast<SearchViewController*>(tab(2)->topViewController());
        ASSERT_NE(search, nullptr);
        search->txtSearchBar->becomeFirstResponder();
        settle();
        UIKeyboardPanel* keys = UIKeyboard::shared().panel();
        ASSERT_NE(keys, nullptr);
        // The first key of the first row is the Arabic keyboard's: ض.
        EXPECT_EQ(keys->keyAt(CGPointMake(keys->bounds().size.width / 20, keys->bounds().size.height / 8)), "ض");
        for (const char* key : {"space", "return", "123"}) EXPECT_FALSE(holdsLatinLetter(keys->caption(key))) << key;
        keys->pressKey("latin");
        EXPECT_EQ(keys->keyAt(CGPointMake(keys->bounds().size.width / 20, keys->bounds().size.height / 8)), "q");
        keys->pressKey("arabic");
        search->txtSearchBar->resignFirstResponder();
        tab(2)->popToRootViewControllerAnimated(false);
        settle();
    }
    SurahViewController& reading = this->reading();
    {
        SCOPED_TRACE("translation picker");
        reading.btnTranslatorPressed();
        settle();
        // The picker's list, in a popover on the tablet.
        std::vector<UIView*> all, views;
        for (UIWindow* w : UIApplication::sharedApplication().windows()) collectViews(w, all);
        for (UIView* v : all)
            if (auto* table = dynamic_cast<UITableView*>(v);
                table && dynamic_cast<PickTranslationController*>(table->dataSource()))
                collectViews(table, views);
        int labels = 0;
        for (UIView* v : views)
            if (auto* label = dynamic_cast<UILabel*>(v); label && !label->isHidden() && !label->text().empty()) {
                ++labels;
                EXPECT_FALSE(holdsLatinLetter(label->text())) << label->text();
            }
        EXPECT_GT(labels, 5);
        dismissDialogs();
        if (UIViewController* top = front(); top && top->parentViewController())
            top->parentViewController()->dismissModalViewControllerAnimated(false);
        settle();
    }
    {
        SCOPED_TRACE("chapter information");
        reading.surahNameButtonPressed();
        settle();
        std::vector<UIView*> views;
        collectViews(reading.tblSurahInfo.get(), views);
        bool name = false;
        for (UIView* v : views)
            if (auto* label = dynamic_cast<UILabel*>(v); label && !label->text().empty()) {
                EXPECT_FALSE(holdsLatinLetter(label->text())) << label->text();
                name |= label->text() == "البقرة";   // the meaning: the chapter's own name
            }
        EXPECT_TRUE(name);
        reading.surahNameButtonPressed();
        settle();
    }
    {
        SCOPED_TRACE("installed audio");
        auto installed = std::make_shared<ManageSurahAudioController>(1);
        installed->view();
        EXPECT_EQ(installed->btnBack->titleForState(UIControlStateNormal), Language::get("More", "More"));
    }
    // The mail's verse heading: Arabic punctuation, no Latin full stop after the chapter's number.
    EXPECT_EQ(verseHeadingWithName(2, 5).find('.'), std::string::npos) << verseHeadingWithName(2, 5);
    // The login page's title.
    EXPECT_FALSE(holdsLatinLetter(platformLocalizedString("Log in")));
}

// The reading screen's translation button names translations 1 to 4 in Arabic, as the picker
// does; the information of every chapter with another name shows that name's row in Arabic.
TEST_P(ArabicScreensTest, TranslationButtonAndOtherNamesShowNoEnglish) {
    SurahViewController& reading = this->reading();
    for (int translation : {1, 2, 3, 4}) {
        NSUserDefaults::standardUserDefaults().setInteger(translation, "CurrentTranslationv22");
        NSNotificationCenter::defaultCenter().postNotificationName("TranslationDidChange");
        settle();
        const std::string title = reading.btnTranslation->titleLabel()->text();
        EXPECT_FALSE(title.empty()) << translation;
        EXPECT_FALSE(holdsLatinLetter(title)) << translation << ": " << title;
    }
    for (int chapter : {9, 17, 35, 40, 41, 47, 68, 76, 83, 96, 99, 111}) {
        SCOPED_TRACE(chapter);
        const std::set<std::string> texts = chapterInformationTexts(chapter);
        EXPECT_TRUE(texts.contains(Language::get("Other Meaning", "Other Meaning")));
        for (const std::string& text : texts) EXPECT_FALSE(holdsLatinLetter(text)) << text;
    }
}

// With a translation that reads from the right (Urdu), a bookmark row's translation and verse
// are kept apart: between the translation's ink and the verse's ink a band of the row's paper
// with a rule down its middle, in either interface.
// The list of all bookmarks after the given verses were bookmarked, opened upright (the reading
// screen turned sideways hides the tab bar), then turned as the case asks.
BookmarksViewController* bookmarkListOf(InterfaceLanguageTest& t, HeadlessBackend& backend, bool landscape,
                                        const std::vector<std::pair<int, int>>& verses) {
    backend.rotate(UIDeviceOrientationPortrait);
    t.settle();
    for (const auto& [surah, verse] : verses)
        EXPECT_TRUE(ChapterInfo::insertBookmark(LumenoSDKAppDelegate::GetInstance()->dbConnection(), surah, verse, false, 0,
                                                std::nullopt));
    NSNotificationCenter::defaultCenter().postNotificationName("BookmarkDidChange");
    t.groups();
    auto* groups = dynamic_cast<BookmarkGroupsViewController*>(t.tab(1)->topViewController());
    if (!groups || !groups->tblGroups) return nullptr;
    t.tapRow(*groups->tblGroups, NSIndexPath{0, 0});
    auto* list = dynamic_cast<BookmarksViewController*>(t.tab(1)->topViewController());
    if (!list) return nullptr;
    // Loaded, with no later load that could lay the rows out anew while they are read.
    auto loaded = [&] { return list->tblBookmarks->numberOfSections() > 0 && !list->loadingBookmarks(); };
    RunLoop::main().runUntil(loaded, 30);
    if (landscape) backend.rotate(UIDeviceOrientationLandscapeLeft);
    t.settle();
    RunLoop::main().runUntil(loaded, 30);
    return list;
}

void expectBookmarkRowKeepsTheTextsApart(InterfaceLanguageTest& t, HeadlessBackend& backend, bool landscape) {
    NSUserDefaults::standardUserDefaults().setInteger(15, "CurrentTranslationv22");   // Urdu: Maududi
    NSNotificationCenter::defaultCenter().postNotificationName("TranslationDidChange");
    BookmarksViewController* list = bookmarkListOf(t, backend, landscape, {{2, 255}});
    ASSERT_NE(list, nullptr);
    std::vector<UIView*> views;
    collectViews(list->tblBookmarks.get(), views);
    UILabel *verse = nullptr, *translation = nullptr;
    for (UIView* v : views) {
        auto* label = dynamic_cast<UILabel*>(v);
        if (!label || label->isHidden() || label->text().empty()) continue;
        if (label->text() == ChapterInfo::getArabicVerseFor(screen_support::contentDb(), 2, 255)) verse = label;
        else if (label->text() == ChapterInfo::getTranslationFor(screen_support::contentDb(), 15, 2, 255)) translation = label;
    }
    ASSERT_NE(verse, nullptr);
    ASSERT_NE(translation, nullptr);
    const std::vector<bool> verseInk = label_ink::inkColumns(backend, *verse);
    const std::vector<bool> translationInk = label_ink::inkColumns(backend, *translation);
    const double verseLeft = screen_touches::displayRect(*verse).origin.x + label_ink::firstInk(verseInk);
    const double translationRight = screen_touches::displayRect(*translation).origin.x + label_ink::lastInk(translationInk) + 1;
    EXPECT_GE(verseLeft - translationRight, 12) << "translation ends at " << translationRight << ", verse starts at "
                                                << verseLeft;
    // A rule in the band: some column of it darker than the paper.
    const CGRect row = screen_touches::displayRect(*verse);
    const auto band = screen_pixels::grab(backend, CGRectMake(translationRight + 1, CGRectGetMidY(row) - 2,
                                                              std::max(1.0, verseLeft - translationRight - 2), 4));
    EXPECT_TRUE(std::any_of(band.begin(), band.end(), [](const HeadlessBackend::Pixel& p) { return p.r < 235; }));
}

// A bookmark row shares the room of its texts by halves: each keeps its half unless it needs
// less, and what one does not need goes to the other; a translation without text leaves the
// verse the whole room. Where a text is cut, its ink ends in "…" at the cut, clear of the other
// text. English, Urdu and a translation without text, beside short, middling and long verses.
void expectBookmarkRowsShareTheirRoom(InterfaceLanguageTest& t, HeadlessBackend& backend, bool landscape) {
    const std::vector<std::pair<int, int>> verses{{1, 1}, {1, 2}, {112, 1}, {2, 255}};
    constexpr int kUrdu = 15;
    // The cut's "…" stands at the room's edge, less than a letter from it.
    constexpr double kSlack = 9;
    bool bookmarked = false;
    for (int translation : {3, kUrdu, 1}) {
        SCOPED_TRACE("translation " + std::to_string(translation));
        NSUserDefaults::standardUserDefaults().setInteger(translation, "CurrentTranslationv22");
        NSNotificationCenter::defaultCenter().postNotificationName("TranslationDidChange");
        BookmarksViewController* list =
            bookmarkListOf(t, backend, landscape, bookmarked ? std::vector<std::pair<int, int>>{} : verses);
        bookmarked = true;
        ASSERT_NE(list, nullptr);
        UITableView& table = *list->tblBookmarks;
        std::set<std::pair<int, int>> seen;
        for (int section = 0; section < table.numberOfSections(); ++section)
            for (int r = 0; r < table.numberOfRowsInSection(section); ++r) {
                table.scrollToRowAtIndexPath(NSIndexPath{section, r}, UITableViewScrollPositionNone, false);
                t.settle();
                auto* cell = dynamic_cast<BookmarkCell*>(table.cellForRowAtIndexPath(NSIndexPath{section, r}));
                BookmarkCellView* row = cell ? cell->cellView() : nullptr;
                if (!row || !row->ThisBookmark() || row->ThisBookmark()->IsSurahSection() || !row->lblArabicVerse) continue;
                const int surah = row->ThisBookmark()->surah(), number = row->ThisBookmark()->verse();
                SCOPED_TRACE(std::to_string(surah) + ":" + std::to_string(number));
                seen.insert({surah, number});
                UILabel &verse = *row->lblArabicVerse, &meaning = *row->lblTranslation;
                const bool hasText =
                    !ChapterInfo::getTranslationFor(screen_support::contentDb(), translation, surah, number).empty();
                const bool meaningFromRight = translation == kUrdu;
                // The texts' room: 50 points in from the row's content, 107 points narrower, in halves.
                const CGRect content = screen_touches::displayRect(*row->contentView);
                const double room = content.size.width - 107, meaningHalf = std::trunc(room / 2);
                const double verseHalf = room - meaningHalf;
                // A text alone across the whole room: as much of it as the row can show.
                auto alone = [&](UILabel& label, UILabel& other) {
                    other.setHidden(true);
                    label.setFrame(CGRectMake(50, label.frame().origin.y, room, label.frame().size.height));
                    const InkSpan whole = inkSpanOf(backend, label);
                    other.setHidden(false);
                    row->placeRowTexts();
                    backend.frame();
                    return whole.width();
                };
                const double verseWhole = alone(verse, meaning);
                const double meaningWhole = hasText ? alone(meaning, verse) : 0;
                const InkSpan verseShown = inkSpanOf(backend, verse);
                // Its half, or more where the translation needs less (all of the room without text).
                const double verseRoom = hasText ? std::max(verseHalf, room - meaningWhole - 16) : room;
                EXPECT_GE(verseShown.width(), std::min(verseWhole, verseRoom - kSlack - 1))
                    << "the verse shows " << verseShown.width() << " of " << verseWhole << " in a room of " << room;
                if (verseShown.width() < verseWhole - 1) {
                    EXPECT_TRUE(label_ink::endsInEllipsis(label_ink::inkMap(backend, verse), true)) << "verse cut without …";
                }
                if (!hasText) continue;
                const InkSpan meaningShown = inkSpanOf(backend, meaning);
                const double gap = meaningFromRight ? 16 : 8;
                const double meaningRoom = std::max(meaningHalf, room - verseWhole) - gap;
                EXPECT_GE(meaningShown.width(), std::min(meaningWhole, meaningRoom - kSlack - 1))
                    << "the translation shows " << meaningShown.width() << " of " << meaningWhole << " in a room of " << room;
                if (meaningShown.width() < meaningWhole - 1) {
                    EXPECT_TRUE(label_ink::endsInEllipsis(label_ink::inkMap(backend, meaning), meaningFromRight))
                        << "translation cut without …";
                }
                EXPECT_GE(verseShown.left - meaningShown.right, 6)
                    << "translation ends at " << meaningShown.right << ", verse starts at " << verseShown.left;
            }
        EXPECT_EQ(seen, (std::set<std::pair<int, int>>(verses.begin(), verses.end())));
    }
}

TEST_P(ArabicScreensTest, BookmarkRowsKeepAnUrduTranslationApartFromTheVerse) {
    expectBookmarkRowKeepsTheTextsApart(*this, *backend, GetParam().landscape);
}

TEST_P(ArabicScreensTest, BookmarkRowsShareTheirRoomByHalvesAndEndACutInAnEllipsis) {
    expectBookmarkRowsShareTheirRoom(*this, *backend, GetParam().landscape);
}

// A translation is drawn in its language's face whatever letters a verse's text holds: Maududi's
// 2:1 ("alif lam mim", none of the letters only Urdu uses) inks the columns of the same label in
// the Nastaliq face, on the reading screen and in the bookmark list.
void expectUrduDrawnInNastaliq(InterfaceLanguageTest& t, HeadlessBackend& backend, bool landscape) {
    NSUserDefaults::standardUserDefaults().setInteger(15, "CurrentTranslationv22");   // Urdu: Maududi
    NSNotificationCenter::defaultCenter().postNotificationName("TranslationDidChange");
    const std::string urdu = ChapterInfo::getTranslationFor(screen_support::contentDb(), 15, 2, 1);
    auto expectNastaliq = [&](UIView* shown, const char* screen) {
        SCOPED_TRACE(screen);
        std::vector<UIView*> views;
        collectViews(shown, views);
        UILabel* label = nullptr;
        for (UIView* v : views)
            if (auto* l = dynamic_cast<UILabel*>(v); l && !l->isHidden() && l->text() == urdu) label = l;
        ASSERT_NE(label, nullptr);
        const std::vector<bool> drawn = label_ink::inkColumns(backend, *label);
        const UIFontPtr font = label->font();
        label->setFont(UIFont::fontWithName("Noto Nastaliq Urdu", font->pointSize(), "ur"));
        const std::vector<bool> nastaliq = label_ink::inkColumns(backend, *label);
        label->setFont(font);
        ASSERT_EQ(drawn.size(), nastaliq.size());
        ASSERT_LT(label_ink::firstInk(nastaliq), static_cast<int>(nastaliq.size())) << "nothing drawn";
        int differing = 0;
        for (size_t x = 0; x < drawn.size(); ++x) differing += drawn[x] != nastaliq[x];
        EXPECT_EQ(differing, 0) << "drawn from column " << label_ink::firstInk(drawn) << " to "
                                << label_ink::lastInk(drawn) << ", in Nastaliq from " << label_ink::firstInk(nastaliq)
                                << " to " << label_ink::lastInk(nastaliq);
    };
    t.reading();
    expectNastaliq(UIApplication::sharedApplication().keyWindow(), "reading screen");
    BookmarksViewController* list = bookmarkListOf(t, backend, landscape, {{2, 1}});
    ASSERT_NE(list, nullptr);
    expectNastaliq(list->tblBookmarks.get(), "bookmark list");
}

TEST_P(ArabicScreensTest, AnUrduTranslationIsDrawnInNastaliqWhateverItsLetters) {
    expectUrduDrawnInNastaliq(*this, *backend, GetParam().landscape);
}

// The backup alert names its folder as one left-to-right run on lines of its own.
TEST_P(ArabicScreensTest, TheBackupAlertShowsItsFolderAsOneRun) {
    // Opened upright (the reading screen turned sideways hides the tab bar), then turned.
    backend->rotate(UIDeviceOrientationPortrait);
    settle();
    SettingsViewController& page = settings();
    tapRow(*page.myTableView, NSIndexPath{3, 0});
    ASSERT_NE(page.shownAlert(), nullptr);
    if (GetParam().landscape) backend->rotate(UIDeviceOrientationLandscapeLeft);
    settle();
    expectShowsAsOneRun(*page.shownAlert(), Paths::documents());
    page.shownAlert()->clickButtonAtIndex(0);
    settle();
}

// Mail that no mail program takes is kept in the Outbox, and the alert names the file as one
// left-to-right run on lines of its own, not broken into the Arabic sentence around it.
TEST_P(ArabicScreensTest, TheOutboxAlertShowsItsFileAsOneRun) {
    MFMailComposeViewController::setCanSendMailForTesting(true);
    shell->tellAFriend();
    settle();
    auto* mail = dynamic_cast<MFMailComposeViewController*>(front());
    ASSERT_NE(mail, nullptr);
    // Held here: a Send that ends in the Outbox closes and releases the composer.
    const auto keep = mail->shared_from_this();
    UIView* send = mail->navigationBar()->rightButton();
    ASSERT_NE(send, nullptr);
    backend->tap(screen_touches::displayCentre(*send));
    settle(100);
    RunLoop::main().runUntil([&] { return !mail->isSending(); }, 20);
    settle();
    MFMailComposeViewController::setCanSendMailForTesting(std::nullopt);
    const auto alerts = dialogs<UIAlertView>();
    ASSERT_FALSE(alerts.empty());
    UIAlertView& alert = *alerts.back();
    EXPECT_EQ(alert.title(), userLocalizedString("Mail Kept in the Outbox"));
    expectShowsAsOneRun(alert, mail->writtenPath());
    alert.clickButtonAtIndex(0);
    settle();
}

// The chapter names of the index share one size: the alef that every one of these names begins
// with (its first letter, at its right end) stands as tall in the names of chapters 5 and 8 as in
// the names around them.
TEST_P(ArabicScreensTest, IndexChapterNamesShareOneSize) {
    tapTab(0);
    tab(0)->popToRootViewControllerAnimated(false);
    settle();
    auto* index = dynamic_cast<IndexViewController*>(tab(0)->topViewController());
    ASSERT_NE(index, nullptr);
    UITableView& table = *index->surahListTable;
    std::map<int, int> alefs;
    for (int chapter : {1, 2, 4, 5, 6, 7, 8, 9}) {
        const NSIndexPath path{0, chapter - 1};
        table.scrollToRowAtIndexPath(path, UITableViewScrollPositionMiddle, false);
        settle();
        auto* cell = dynamic_cast<IndexTableViewCell*>(table.cellForRowAtIndexPath(path));
        auto* row = cell ? dynamic_cast<SurahCellView*>(cell->cellView()) : nullptr;
        ASSERT_TRUE(row && row->nameImage() && !row->nameImage()->isHidden()) << chapter;
        UIImageView& name = *row->nameImage();
        const CGRect area = screen_touches::displayRect(name);
        const screen_pixels::Pixels with = screen_pixels::grab(*backend, area);
        name.setHidden(true);
        const screen_pixels::Pixels without = screen_pixels::grab(*backend, area);
        name.setHidden(false);
        const int width = static_cast<int>(with.size() / static_cast<size_t>(std::ceil(area.size.height)));
        auto inked = [&](int x, int y) {
            const size_t i = static_cast<size_t>(y * width + x);
            return i < with.size() && screen_pixels::distance(with[i], without[i]) > 60;
        };
        const int rows = static_cast<int>(with.size()) / width;
        int right = -1;
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < rows; ++y)
                if (inked(x, y)) right = x;
        ASSERT_GE(right, 0) << chapter << " draws nothing";
        // The alef's height: the longest unbroken run of ink down its columns.
        int tallest = 0;
        for (int x = std::max(0, right - 2); x <= right; ++x)
            for (int y = 0, run = 0; y < rows; ++y) tallest = std::max(tallest, run = inked(x, y) ? run + 1 : 0);
        alefs[chapter] = tallest;
    }
    for (int chapter : {5, 8})
        for (int other : {1, 2, 4, 6, 7, 9})
            EXPECT_NEAR(alefs[chapter], alefs[other], 1) << "chapter " << chapter << " against " << other;
}

class EnglishScreensTest : public InterfaceLanguageTest {
protected:
    std::string language() const override { return "en"; }
};

TEST_F(EnglishScreensTest, BookmarkRowsKeepAnUrduTranslationApartFromTheVerse) {
    expectBookmarkRowKeepsTheTextsApart(*this, *backend, false);
}

TEST_F(EnglishScreensTest, BookmarkRowsShareTheirRoomByHalvesAndEndACutInAnEllipsis) {
    expectBookmarkRowsShareTheirRoom(*this, *backend, false);
}

class EnglishTabletScreensTest : public EnglishScreensTest {
protected:
    bool tablet() const override { return true; }
};

TEST_F(EnglishTabletScreensTest, BookmarkRowsShareTheirRoomByHalvesAndEndACutInAnEllipsis) {
    expectBookmarkRowsShareTheirRoom(*this, *backend, true);
}

TEST_F(EnglishScreensTest, AnUrduTranslationIsDrawnInNastaliqWhateverItsLetters) {
    expectUrduDrawnInNastaliq(*this, *backend, false);
}

// The English meanings of chapter names as they are known, not as an old table spelled them.
TEST_F(EnglishScreensTest, ChapterInformationGivesTheMeaningsAsKnown) {
    const struct {
        int chapter;
        const char* shown;
        const char* notShown;
    } cases[] = {{35, "The Angels", "The Owner of the Worlds"},  // its other name, Al-Malaika
                 {55, "The Beneficent", "The Beneficient"},
                 {83, "Fraudulent", "Fraudulant"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chapter);
        const std::set<std::string> texts = chapterInformationTexts(c.chapter);
        EXPECT_TRUE(texts.contains(c.shown));
        EXPECT_FALSE(texts.contains(c.notShown));
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, ArabicScreensTest,
                         testing::Values(Device{"PhonePortrait", false, false}, Device{"PhoneLandscape", false, true},
                                         Device{"TabletPortrait", true, false}, Device{"TabletLandscape", true, true}),
                         [](const testing::TestParamInfo<Device>& info) { return std::string(info.param.name); });

}  // namespace
