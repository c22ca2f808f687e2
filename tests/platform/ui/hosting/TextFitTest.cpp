// Texts in table rows, section headers and the navigation bar as drawn: every script keeps its
// ink inside the label that draws it, pinned headers hide the rows under them, a drag that
// begins on a header's button scrolls its table, and a long title uses the bar's room.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/foundation/Localization.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UISearchBar.h"
#include "platform/ui/hosting/UISwitch.h"
#include "platform/ui/hosting/UITableView.h"
#include "tests/platform/ui/UITestSupport.h"
#include "tests/support/DrawnLine.h"
#include "tests/support/LabelInk.h"
#include "tests/platform/ui/hosting/HostingTestSupport.h"

namespace {

class TextFitTest : public UITest {
protected:
    double scale() const override { return 2; }
    label_ink::Ink inkOf(UILabel& label, const std::function<void()>& layout) { return label_ink::inkOf(backend, label, layout); }
};

// One row of a settings table, in the cell styles the screens use.
class OneRow : public UITableViewDataSource, public UITableViewDelegate {
public:
    UITableViewCellStyle style = UITableViewCellStyleSubtitle;
    std::string title, detail;
    UITableViewCellPtr cell;
    int numberOfRowsInSection(UITableView*, int) override { return 1; }
    UITableViewCellPtr cellForRowAtIndexPath(UITableView*, const NSIndexPath&) override {
        cell = std::make_shared<UITableViewCell>(style, "Row");
        cell->textLabel()->setFont(UIFont::boldSystemFontOfSize(15));
        cell->textLabel()->setText(title);
        if (cell->detailTextLabel()) {
            cell->detailTextLabel()->setFont(UIFont::fontWithName("Helvetica", 13));
            cell->detailTextLabel()->setText(detail);
        }
        cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
        return cell;
    }
};

TEST_F(TextFitTest, RowLabelsHoldTheWholeInkOfEveryScript) {
    struct Case {
        UITableViewCellStyle style;
        const char* title;
        const char* detail;
    } cases[] = {
        {UITableViewCellStyleSubtitle, "العربية", ""},
        {UITableViewCellStyleSubtitle, "التجويد", ""},
        {UITableViewCellStyleSubtitle, "English", ""},
        {UITableViewCellStyleSubtitle, "تذكير الكهف", "أيام الجمعة"},
        {UITableViewCellStyleSubtitle, "Al-Kahf reminders", "On Fridays"},
        {UITableViewCellStyleSubtitle, "Saheeh International", "لا يتوفر نص"},
        {UITableViewCellStyleSubtitle, "اردو", "اللہ کے نام سے جو بڑا مہربان"},
        {UITableViewCellStyleSubtitle, "বাংলা", "পরম করুণাময় অসীম দয়ালু"},
        {UITableViewCellStyleValue1, "النسخ الاحتياطي", "عادي"},
        {UITableViewCellStyleDefault, "ملاحظاتي", ""},
    };
    for (UITableViewStyle tableStyle : {UITableViewStyleGrouped, UITableViewStylePlain})
        for (const Case& c : cases) {
            OneRow row;
            row.style = c.style;
            row.title = c.title;
            row.detail = c.detail;
            auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 200), tableStyle);
            table->setDataSource(&row);
            table->setDelegate(&row);
            window->addSubview(table);
            table->reloadData();
            auto layout = [&] { table->layoutIfNeeded(); row.cell->layoutIfNeeded(); };
            layout();
            std::vector<UILabel*> labels = {row.cell->textLabel()};
            if (*c.detail) labels.push_back(row.cell->detailTextLabel());
            for (UILabel* label : labels) {
                label_ink::Ink ink = inkOf(*label, layout);
                SCOPED_TRACE(std::string(label->text()) + (tableStyle == UITableViewStyleGrouped ? " grouped" : " plain"));
                EXPECT_GT(ink.whole, 50);
                EXPECT_EQ(ink.shown, ink.whole);
            }
            table->removeFromSuperview();
        }
}

TEST_F(TextFitTest, WrappedArabicLabelShowsEveryLineItsHeightHolds) {
    auto label = addView<UILabel>(*window, CGRectMake(40, 100, 240, 44));
    label->setFont(UIFont::fontWithName("Helvetica", 11));
    label->setNumberOfLines(2);
    label->setTextAlignment(UITextAlignmentCenter);
    label->setText("اضغط أيقونة العين لإظهار نتائج البحث هذه أو إخفائها في أثناء القراءة في شاشة السورة");
    // Two lines of this text need less than the 44 points: the whole text shows, in two lines.
    ASSERT_LE(sizeWithFont(label->text(), *label->font(), CGSizeMake(240, 1000)).height, 44);
    ASSERT_EQ(linesOfText(label->text(), *label->font(), CGSizeMake(240, 1000), UILineBreakModeWordWrap).size(), 2u);
    label_ink::Ink ink = inkOf(*label, [] {});
    EXPECT_GT(ink.whole, 100);
    EXPECT_EQ(ink.shown, ink.whole);
}

// Pinned plain headers are opaque: what scrolls under them does not show.
TEST_F(TextFitTest, PinnedHeaderHidesTheRowsUnderIt) {
    struct Titled : NumberSource {
        std::string titleForHeaderInSection(UITableView*, int s) override { return s == 0 ? "Surah Options" : "Grouped verses"; }
    } src;
    src.sections = {NumberSource::range(3), NumberSource::range(14)};
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 300), UITableViewStylePlain);
    table->setDataSource(&src);
    table->setDelegate(&src);
    window->addSubview(table);
    table->reloadData();
    auto headerPixels = [&](double offset) {
        table->setContentOffset(CGPointMake(0, offset));
        backend.frame();
        std::vector<HeadlessBackend::Pixel> out;
        for (double y = 0.5; y < 22; y += 1)
            for (double x = 0.5; x < 320; x += 1) out.push_back(backend.pixelAt(CGPointMake(x, y)));
        return out;
    };
    // Section 1's header pinned at the top, over different rows of its section each time.
    const double start = table->rectForSection(1).origin.y;
    auto a = headerPixels(start + 30), b = headerPixels(start + 52), c = headerPixels(start + 75);
    int differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) +
                     (a[i].r != c[i].r || a[i].g != c[i].g || a[i].b != c[i].b);
    EXPECT_EQ(differing, 0);
    table->removeFromSuperview();
}

// A section header made of one button (tapped, it folds its section) passes drags to its table;
// a tap on it still reaches the button, and a switch in a row still slides sideways.
TEST_F(TextFitTest, DragFromAHeaderButtonScrollsItsTable) {
    struct ButtonHeaders : NumberSource {
        std::vector<std::shared_ptr<UIButton>> headers;
        int taps = 0;
        std::shared_ptr<UIView> viewForHeaderInSection(UITableView*, int s) override {
            while (headers.size() <= static_cast<size_t>(s)) {
                auto b = std::make_shared<UIButton>(CGRectMake(0, 0, 320, 44));
                b->setBackgroundColor(UIColor::grayColor());
                b->addAction([this](UIControl*, UIEvent*) { ++taps; }, UIControlEventTouchUpInside);
                headers.push_back(b);
            }
            return headers[static_cast<size_t>(s)];
        }
        double heightForHeaderInSection(UITableView*, int) override { return 44; }
        UITableViewCellPtr cellForRowAtIndexPath(UITableView* tv, const NSIndexPath& p) override {
            auto cell = NumberSource::cellForRowAtIndexPath(tv, p);
            if (p.section == 0 && p.row == 0) cell->setAccessoryView(rowSwitch);
            return cell;
        }
        std::shared_ptr<UISwitch> rowSwitch = std::make_shared<UISwitch>(CGRectMake(0, 0, 94, 27));
    } src;
    src.sections = {NumberSource::range(10), NumberSource::range(10), NumberSource::range(10)};
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 440), UITableViewStylePlain);
    table->setDataSource(&src);
    table->setDelegate(&src);
    window->addSubview(table);
    table->reloadData();
    table->layoutIfNeeded();
    // Section 1's header in the middle of the screen.
    table->setContentOffset(CGPointMake(0, 300));
    table->layoutIfNeeded();
    const CGPoint onHeader = CGPointMake(160, CGRectGetMidY(table->rectForHeaderInSection(1)) - 300);
    ASSERT_EQ(window->hitTest(onHeader, nullptr), src.headers.at(1).get());
    backend.drag(onHeader, CGPointMake(160, onHeader.y - 150));
    backend.advance(2000);
    EXPECT_GT(table->contentOffset().y, 400);
    EXPECT_EQ(src.taps, 0);

    table->setContentOffset(CGPointZero);
    table->layoutIfNeeded();
    backend.tap(CGPointMake(160, CGRectGetMidY(table->rectForHeaderInSection(0))));
    EXPECT_EQ(src.taps, 1);

    ASSERT_TRUE(src.rowSwitch->window());
    const CGRect s = src.rowSwitch->convertRectToView(src.rowSwitch->bounds(), nullptr);
    src.rowSwitch->setOn(false);
    backend.drag(CGPointMake(s.origin.x + 15, CGRectGetMidY(s)), CGPointMake(CGRectGetMaxX(s) + 20, CGRectGetMidY(s)));
    backend.advance(500);
    EXPECT_TRUE(src.rowSwitch->isOn());
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);
    table->removeFromSuperview();
}

// A word typed into the search bar's field shows whole in the field, in every script: the field's
// line is as tall as the word laid out (Urdu falls back to a tall font), not as its own font.
TEST_F(TextFitTest, TypedWordsShowWholeInTheSearchField) {
    const char* words[] = {"اللہ", "گھر", "کہا", "الرحمن", "پیامبر", "আল্লাহ", "真主", "Salam"};
    auto bar = addView<UISearchBar>(*window, CGRectMake(70, 20, 192, 44));
    bar->layoutIfNeeded();
    UITextField& field = *bar->textField();
    const CGRect frame = field.frame();
    // Pixels of the field's box with the text against the box empty.
    auto ink = [&](const std::string& text) {
        auto render = [&] {
            backend.frame();
            return label_ink::devicePixels(backend, screen_touches::displayRect(field));
        };
        const auto with = render();
        field.setText("");
        const auto none = render();
        field.setText(text);
        int n = 0;
        for (size_t i = 0; i < with.size(); ++i) n += label_ink::differs(with[i], none[i]);
        return n;
    };
    for (const char* word : words) {
        SCOPED_TRACE(word);
        field.setText("");
        ASSERT_TRUE(bar->becomeFirstResponder());
        backend.typeText(word);
        bar->resignFirstResponder();
        const int shown = ink(word);
        // The same field with room to spare above and below.
        field.setFrame(CGRectInset(frame, 0, -40));
        const int whole = ink(word);
        field.setFrame(frame);
        EXPECT_GT(whole, 50);
        EXPECT_EQ(shown, whole);
    }
}

// A line that shrinks to fit its width goes no smaller than its floor; past that only the part
// of its text that may give way is cut, to "…", and the rest (here the size) shows whole.
TEST_F(TextFitTest, ALineShrinksToItsFloorThenCutsOnlyThePartThatGivesWay) {
    const double full = 12, floor = 9;
    UIFontPtr font = UIFont::fontWithName("Helvetica-Bold", full);
    struct Case {
        const char* head;
        const char* part;
        const char* tail;
    } cases[] = {{"Downloading ", "Aal-e-Imran", " (11 kB)"}, {"Downloading ", "Ya Seen", " (1023 kB)"},
                 {"جارٍ تنزيل سورة ", "آل عمران", " (١١ ك.ب)"}};
    for (const Case& c : cases) {
        const std::string text = std::string(c.head) + c.part + c.tail;
        // The part cut after each of its letters (spaces before the cut dropped), then "…".
        std::vector<std::string> cut;
        const std::string part = c.part;
        for (size_t n = 0; n < part.size(); ++n) {
            if ((part[n] & 0xC0) == 0x80) continue;
            std::string kept = part.substr(0, n);
            while (!kept.empty() && kept.back() == ' ') kept.pop_back();
            cut.push_back(c.head + kept + "\u2026" + c.tail);
        }
        auto widthAt = [&](const std::string& t, double size) { return sizeWithFont(t, *font->fontWithSize(size)).width; };
        auto fitting = [&](double width) {
            std::string longest = cut.front();
            for (const std::string& t : cut)
                if (widthAt(t, floor) <= width) longest = t;
            return longest;
        };
        const struct {
            double width;
            std::vector<std::string> shown;
            std::vector<double> sizes;
        } widths[] = {{widthAt(text, full) + 1, {text}, {full}},
                      {widthAt(text, floor + 1) + 1, {text}, {11.5, 11, 10.5, 10, 9.5}},
                      {widthAt(text, floor) + 1, {text}, {floor}},
                      {widthAt(text, floor) - 12, {fitting(widthAt(text, floor) - 12)}, {floor}},
                      {widthAt(cut.front(), floor) + 1, {cut.front()}, {floor}}};
        auto label = addView<UILabel>(*window, CGRectMake(10, 20, 100, 30));
        label->setFont(font);
        label->setTextAlignment(UITextAlignmentNatural);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumFontSize(floor);
        for (const auto& w : widths) {
            SCOPED_TRACE(text + " in " + std::to_string(w.width));
            label->setFrame(CGRectMake(10, 20, w.width, 30));
            const drawn_line::Ink ink = drawn_line::inkOfTree(*label, [&](bool shown) {
                if (shown) label->setText(text, TextRange{std::strlen(c.head), part.size()});
                else label->setText("");
            });
            // Nothing drawn at another size or with another cut.
            std::vector<double> others;
            for (double size = full; size >= floor - 2; size -= 0.5)
                if (std::find(w.sizes.begin(), w.sizes.end(), size) == w.sizes.end()) others.push_back(size);
            std::vector<std::string> all = cut;
            all.push_back(text);
            const auto drawn = drawn_line::lineDrawn(ink, all, *font, others);
            EXPECT_FALSE(drawn) << "drawn as " << drawn->text << " at " << drawn->size;
            const auto match = drawn_line::lineDrawn(ink, w.shown, *font, w.sizes);
            EXPECT_TRUE(match) << "expected " << w.shown.front();
            EXPECT_GE(ink.box.origin.x, -0.5);
            EXPECT_LE(CGRectGetMaxX(ink.box), w.width + 0.5);
        }
        label->removeFromSuperview();
    }
}

class TitleFitTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        UIViewController::installPlatformHooks();
    }
    // The navigation bar's title label for a screen pushed over one titled `below`.
    UILabel* titleLabel(UINavigationController& nav) {
        UILabel* found = nullptr;
        std::function<void(UIView*)> walk = [&](UIView* v) {
            if (auto* l = dynamic_cast<UILabel*>(v); l && !l->isHidden() && l->text() == nav.topViewController()->title())
                found = l;
            for (const auto& s : v->subviews()) walk(s.get());
        };
        walk(nav.navigationBar());
        return found;
    }
};

// A title longer than the room centred between the buttons moves off the middle into the room
// the buttons leave and shrinks; one too long for a line even then takes two. Each shows whole; a
// short one stays centred on the bar.
TEST_F(TitleFitTest, LongTitleUsesTheRoomBesideTheButtonsAndShowsWhole) {
    struct Case {
        const char* title;
        bool centred;
        size_t lines;
    } cases[] = {{"Settings", true, 1},
                 {"Quranic Supplications", false, 1},
                 {"Abdul Basit Abdus Samad", false, 1},
                 {"Abdul Rahman Al-Sudais & Saud Al-Shuraim", false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto root = std::make_shared<UIViewController>();
        root->setTitle("More");
        auto page = std::make_shared<UIViewController>();
        page->setTitle(c.title);
        auto nav = std::make_shared<UINavigationController>(root);
        window->setRootViewController(nav);
        nav->pushViewController(page, false);
        backend.advance(50);
        UILabel* title = titleLabel(*nav);
        ASSERT_NE(title, nullptr);
        const CGRect r = title->frame();
        // The lines as drawn, at the size drawn: the whole title, nothing left out.
        UIFontPtr font = title->fontForWidth(r.size.width);
        const auto lines = linesOfText(c.title, *font, CGSizeMake(r.size.width, r.size.height),
                                       title->numberOfLines() == 1 ? UILineBreakModeTailTruncation : UILineBreakModeWordWrap);
        EXPECT_EQ(lines.size(), c.lines);
        // Lines break at spaces or after hyphens: put together without spaces, they are the title.
        auto unspaced = [](std::string t) {
            t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
            return t;
        };
        std::string joined;
        for (const std::string& line : lines) joined += unspaced(line);
        EXPECT_EQ(joined, unspaced(c.title));
        EXPECT_LE(sizeWithFont(c.title, *font, CGSizeMake(r.size.width, 1000)).height, r.size.height);
        if (c.centred) {
            EXPECT_NEAR(CGRectGetMidX(r), 160, 1);
        }
    }
}

// The platform's own captions go through the program's lookup.
TEST_F(TextFitTest, PlatformCaptionsGoThroughTheProgramsLookup) {
    std::vector<std::string> asked;
    setPlatformStringLookup([&](const std::string& key, const std::string& fallback) {
        asked.push_back(key);
        return fallback;
    });
    auto sw = addView<UISwitch>(*window, CGRectMake(10, 10, 94, 27));
    backend.frame();
    auto done = std::make_shared<UIBarButtonItem>(UIBarButtonSystemItemDone, nullptr);
    done->displayTitle();
    setPlatformStringLookup(nullptr);
    for (const char* key : {"ON", "OFF", "Done"}) EXPECT_NE(std::find(asked.begin(), asked.end(), key), asked.end()) << key;
}

}  // namespace
