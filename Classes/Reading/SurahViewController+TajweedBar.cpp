// The Tajweed legend bar: one button per rule whose colouring is on, over the table's foot.

#include "Classes/Core/Language.h"
#include "Classes/GlyphEngine/ArabicFont.h"
#include "Classes/Core/CaptionFont.h"
#include "Classes/Reading/SurahViewController.h"
#include "Classes/Reference/TajweedInfoViewController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"

#include <cmath>

namespace {

// Builds a strip of rule buttons along the foot of the verse table and slides it into and out of
// view. kRules ties each button member to its caption, its on/off setting, its section on the
// rules screen and its glyph colour, so every method walks the same table. setupTajweedBar creates
// the strip once. showTajweedBar lays out only the enabled rules and lifts the strip over the
// table's last 30 points. hideTajweedBar drops the strip just below the table, and a press opens
// the rules screen at that rule's section.
struct TajweedRule {
    // Member pointer to the controller field that holds this rule's button; the methods reach the
    // button through this->*button.
    std::shared_ptr<UIButton> SurahViewController::*button;
    const char* title;
    // Defaults key; a rule whose key reads false is hidden and gets no slot in the bar.
    const char* setting;
    int index;  // section of the rules screen
    TajweedColor color;  // the glyph engine's colour for the rule's letters
};

// Left to right.
const TajweedRule kRules[] = {
    {&SurahViewController::btnTajweedQalqala, "Qalqala", "TajweedQalqala", 4, kColorQalqala},
    {&SurahViewController::btnTajweedIqlab, "Iqlab", "TajweedIqlab", 3, kColorQalb},
    {&SurahViewController::btnTajweedIdgham, "Idgham", "TajweedIdgham", 2, kColorIdghaam},
    {&SurahViewController::btnTajweedIkhfa, "Ikhfa", "TajweedIkhfa", 1, kColorIkhfa},
    {&SurahViewController::btnTajweedGhunna, "Ghunna", "TajweedGhunna", 0, kColorGhunna},
};

// The bar starts 50 points in from the table's left edge, so it is always 50 points narrower than
// the table.
constexpr double kBarX = 50, kBarHeight = 30;

}  // namespace

void SurahViewController::setupTajweedBar() {
    if (!viewTajweedBar) {
        viewTajweedBar = std::make_shared<UIView>(CGRectMake(kBarX, 0, 270, kBarHeight));
        viewTajweedBar->setBackgroundColor(UIColor::colorWithRed(0.97, 0.95, 0.88, 0.95));
        // Kept at the table's foot and as wide as it when a rotation resizes the display.
        viewTajweedBar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
        imgNoteCover = std::make_shared<UIImageView>(CGRectMake(0, 0, 270, kBarHeight));
        imgNoteCover->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
        viewTajweedBar->addSubview(imgNoteCover);
        // Every button starts at x 0 with no width share; showTajweedBar places and sizes them.
        for (const TajweedRule& rule : kRules) {
            auto button = std::make_shared<UIButton>(CGRectMake(0, 2, 54, kBarHeight - 4));
            const RGB8 c = ArabicFont::colorOf(rule.color);
            button->setTitleColor(UIColor::colorWithRed(c.r / 255.0, c.g / 255.0, c.b / 255.0, 1), UIControlStateNormal);
            UIButton* raw = button.get();
            // tajweedButtonPressed compares the raw pointer against each rule's button to find the
            // pressed rule.
            button->addTarget(this, [this, raw](UIControl*, UIEvent*) { tajweedButtonPressed(raw); },
                              UIControlEventTouchUpInside);
            viewTajweedBar->addSubview(button);
            this->*rule.button = button;
        }
        // The strip is placed just below the table's bottom, the hidden spot hideTajweedBar also
        // uses. With no table in a view hierarchy, the strip is built but not added.
        if (tblVerses && tblVerses->superview()) {
            const CGRect t = tblVerses->frame();
            viewTajweedBar->setFrame(CGRectMake(kBarX, t.origin.y + t.size.height, t.size.width - kBarX, kBarHeight));
            tblVerses->superview()->addSubview(viewTajweedBar);
        }
    }
    // Runs on every call, so the captions follow a language change even when the bar already
    // exists.
    nameTajweedRules();
}

void SurahViewController::nameTajweedRules() {
    if (!viewTajweedBar) return;
    for (const TajweedRule& rule : kRules) {
        const std::string title = Language::get(rule.title, rule.title);
        (this->*rule.button)->setFont(captionFont(title, "Helvetica-Bold", 11));
        (this->*rule.button)->setTitle(title, UIControlStateNormal);
        (this->*rule.button)->setTitle(title, UIControlStateHighlighted);
    }
}

void SurahViewController::showTajweedBar(bool animated) {
    if (!viewTajweedBar) setupTajweedBar();
    // Setup can leave the bar unplaced without a table, so nothing is laid out then.
    if (!tblVerses) return;
    if (animated) {
        UIView::beginAnimations("ShowingBar");
        UIView::setAnimationDuration(0.35);
    }
    imgNoteCover->setImage(UIImage::imageNamed(IsInLandscape_ ? "note-cover-ls.png" : "note-cover.png"));
    const NSUserDefaults& settings = NSUserDefaults::standardUserDefaults();
    int shownCount = 0;
    // The enabled rules are counted first, because each button's width is the table width minus
    // 60, shared among them.
    for (const TajweedRule& rule : kRules) shownCount += settings.boolForKey(rule.setting) ? 1 : 0;
    const CGRect table = tblVerses->frame();
    // With every rule off no button is placed (and nothing is divided by zero).
    const double w = shownCount > 0 ? std::trunc((table.size.width - 60) / shownCount) : 0;
    std::vector<UIButton*> shown;
    for (const TajweedRule& rule : kRules) {
        UIButton* button = (this->*rule.button).get();
        if (!settings.boolForKey(rule.setting)) {
            button->setAlpha(0);
            continue;
        }
        button->setAlpha(1);
        CGRect f = button->frame();
        // Qalqala keeps its current x, and each other button goes at w times the number placed
        // before it. With a 320-point table and Qalqala, Idgham and Ghunna on, w = trunc(260 / 3)
        // = 86, so Idgham sits at x 86 and Ghunna at 172.
        const double x = rule.button == &SurahViewController::btnTajweedQalqala ? f.origin.x : w * shown.size();
        button->setFrame(CGRectMake(x, f.origin.y, w, f.size.height));
        shown.push_back(button);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        unsigned mask = UIViewAutoresizingFlexibleWidth;
        // The first of several buttons keeps its left margin, the last keeps its right, and the
        // middle ones float. A lone button gets only a flexible left margin.
        if (i == 0 && shown.size() > 1) mask |= UIViewAutoresizingFlexibleRightMargin;
        else if (i + 1 == shown.size()) mask |= UIViewAutoresizingFlexibleLeftMargin;
        else mask |= UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin;
        shown[i]->setAutoresizingMask(mask);
    }
    // A 30-point bottom inset lets the last verses scroll up clear of the bar.
    tblVerses->setContentInset(UIEdgeInsets{0, 0, kBarHeight, 0});
    tblVerses->setScrollIndicatorInsets(UIEdgeInsets{0, 0, kBarHeight, 0});
    // The bar's top is the table's bottom minus 30, so it covers the table's foot.
    viewTajweedBar->setFrame(CGRectMake(kBarX, table.origin.y + table.size.height - kBarHeight, table.size.width - kBarX, kBarHeight));
    if (animated) UIView::commitAnimations();
}

void SurahViewController::hideTajweedBar(bool animated) {
    if (!viewTajweedBar || !tblVerses) return;
    if (animated) {
        UIView::beginAnimations("HideBar");
        UIView::setAnimationDuration(0.35);
    }
    tblVerses->setContentInset(UIEdgeInsets{0, 0, 0, 0});
    tblVerses->setScrollIndicatorInsets(UIEdgeInsets{0, 0, 0, 0});
    const CGRect table = tblVerses->frame();
    // The bar sits just below the table's bottom, out of view, but keeps its size for the next
    // show.
    viewTajweedBar->setFrame(CGRectMake(kBarX, table.origin.y + table.size.height, table.size.width - kBarX, kBarHeight));
    if (animated) UIView::commitAnimations();
}

void SurahViewController::tajweedButtonPressed(UIButton* button) {
    // A button matching no rule opens section 0.
    int index = 0;
    for (const TajweedRule& rule : kRules)
        if ((this->*rule.button).get() == button) index = rule.index;
    presentModalViewController(std::make_shared<TajweedInfoViewController>("Tajweed", index, false), true);
}

void SurahViewController::tajweedBarDisplayToggled(bool animated) {
    // The ShowTajweedBar setting alone decides whether the bar is shown or hidden.
    if (NSUserDefaults::standardUserDefaults().boolForKey("ShowTajweedBar")) showTajweedBar(animated);
    else hideTajweedBar(animated);
}
