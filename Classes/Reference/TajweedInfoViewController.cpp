/*
 * Runs the tajweed reference page from a fixed table of six rules in display order. Each rule
 * holds its texts, recording, example verse and section heights. viewDidLoad stacks the sections
 * the registered interface built, at the heights for the interface language, and fills their
 * texts. It then loads each example verse's bytes from the content database, makes the font loader
 * and fits the canvases. After that, canvases call back drawArabicVerseInCanvas to render those
 * bytes. The page can open scrolled to a rule's section, and back either pops it or dismisses it,
 * depending on where it was opened from.
 */
#include "Classes/Reference/TajweedInfoViewController.h"

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/hosting/UINavigationController.h"

namespace {

// The text serves as both key and fallback, so a missing entry shows the English text.
std::string tr(const std::string& text) { return Language::get(text, text); }

const std::array<TajweedInfoViewController::Rule, TajweedInfoViewController::kRuleCount> kRules = {{
    {0, 0, "Ghunna", "Nasalization", "GhunnaInfoText", "ghunna", 104, 8, 258, 258},
    {1, 1, "Ikhfa", "Lenition (Hiding)", "IkhfaInfoText", "ikhfa", 105, 4, 428, 370},
    {2, 2, "Idgham", "Elision (Merging)", "IdghamInfoText", "idgham", 106, 4, 450, 390},
    {5, -1, "Idgham without ghunna", "Elision (Merging)", "IdghamWGInfoText", "idghamwg", 112, 4, 310, 275},
    {4, 3, "Iqlab", "Dissimilation (Flipping)", "QalbInfoText", "iqlab", 69, 4, 308, 268},
    {3, 4, "Qalqala", "Echoing", "QalqalaInfoText", "qalqala", 112, 3, 330, 290},
}};

UIImagePtr stretched(const char* name, int leftCap) {
    UIImagePtr image = UIImage::imageNamed(name);
    return image ? image->stretchableImageWithLeftCapWidth(leftCap, 0) : nullptr;
}

double sectionHeight(const TajweedInfoViewController::Rule& rule) {
    // The Arabic interface uses the Arabic height; every other language uses the English one.
    return LumenoSDKAppDelegate::IsLanguageArabic() ? rule.heightArabic : rule.heightEnglish;
}

}  // namespace

const std::array<TajweedInfoViewController::Rule, TajweedInfoViewController::kRuleCount>& TajweedInfoViewController::rules() {
    return kRules;
}

// Sums the heights of the sections before the matching one. A target matched on the third row
// starts at the first two rows' heights added together. A negative or unmatched target gives -1,
// which viewDidLoad takes as "don't scroll".
double TajweedInfoViewController::topForScrollTarget(int target) {
    double top = 0;
    for (const Rule& rule : kRules) {
        if (rule.scrollTarget == target && target >= 0) return top;
        top += sectionHeight(rule);
    }
    return -1;
}

TajweedInfoViewController::TajweedInfoViewController(const std::string& nibName, int scrollTo, bool fromSettings)
    : UIViewController(nibName), scrollToView_(scrollTo), fromSettings_(fromSettings) {
    registerInterface();
}

TajweedInfoViewController::~TajweedInfoViewController() {
    // Reset first; fades receive alive_ together with their delegate.
    alive_.reset();
    fadeQueues_.reset();  // cancels running fades and waits for them
    // Both the playing and the fading player are stopped and detached, so neither reports back to
    // this page afterwards.
    for (const auto& player : {CurrentAudioPlayer_, fadingPlayer_}) {
        if (!player) continue;
        player->stop();
        player->setDelegate(nullptr);
    }
    // The canvases call drawArabicVerseInCanvas through this delegate.
    for (const auto& canvas : img)
        if (canvas) canvas->setDelegate(nullptr);
}

void TajweedInfoViewController::viewDidLoad() {
    heightToUse_ = 0;
    setContentSizeForViewInPopover(CGSizeMake(320, heightToUse_));
    const bool arabic = LumenoSDKAppDelegate::IsLanguageArabic();

    // Sections stacked without gaps, as wide as the scroll view.
    double y = 0;
    // Falls back to 320 when there is no scroll view.
    const double width = viewScroll ? viewScroll->frame().size.width : 320;
    for (int i = 0; i < kRuleCount; ++i) {
        const double h = sectionHeight(kRules[i]);
        if (viewInfo[i]) {
            viewInfo[i]->setFrame(CGRectMake(0, y, width, h));
            // Adds only sections not yet in a view, so a repeated load never adds them twice.
            if (viewScroll && !viewInfo[i]->superview()) viewScroll->addSubview(viewInfo[i]);
        }
        y += h;
    }
    // The content is 320 wide and as tall as all sections together.
    if (viewScroll) viewScroll->setContentSize(CGSizeMake(320, y));

    UIImagePtr pattern = UIImage::imageNamed("taj-bg.png");
    if (pattern) {
        view()->setBackgroundColor(UIColor::colorWithPatternImage(pattern));
        for (const auto& section : viewInfo)
            if (section) section->setBackgroundColor(UIColor::colorWithPatternImage(pattern));
    }

    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    sqlite3* content = app ? app->dbConnectionStatic() : nullptr;
    for (int i = 0; i < kRuleCount; ++i) {
        const Rule& rule = kRules[i];
        // In Arabic, the translated name goes in the lower label and the top label is left empty;
        // otherwise the name goes on top and the gloss below it.
        if (lblTrans[i]) lblTrans[i]->setText(arabic ? tr(rule.name) : std::string(rule.gloss));
        if (lblTop[i]) lblTop[i]->setText(arabic ? std::string() : std::string(rule.name));
        if (btnListen[i]) {
            btnListen[i]->setTitle(tr("Listen to this example"), UIControlStateNormal);
            btnListen[i]->setTitle(tr("Listen to this example"), UIControlStateHighlighted);
        }
        if (lblExample[i]) lblExample[i]->setText(tr("Example"));
        // Arabic explanations read from the right.
        const std::string html = Language::get(rule.htmlKey, "");
        if (web[i]) web[i]->loadHTMLString(arabic ? "<div dir=\"rtl\">" + html + "</div>" : html, "");
        // The verse data is not loaded yet, but drawing returns early until the font loader
        // exists.
        if (img[i]) img[i]->setDelegate(this);
    }
    if (lblTopTitle) lblTopTitle->setText(tr("Tajweed"));

    // Must precede fitExampleVerses, which reads dictVerseData_. Without a database every blob is
    // empty, so canvases keep the minimum height and draw nothing.
    for (const Rule& rule : kRules)
        dictVerseData_[rule.number] = content ? ChapterInfo::getVerseData(content, rule.surah, rule.verse) : Blob{};
    fontLoader_ = std::make_unique<ArabicFont>(LumenoSDKAppDelegate::IsDeviceRetina() ? 5 : 0, true, content);
    // Fitted only now, once both the data and the font loader exist.
    fitExampleVerses();
    lastPlayingType_ = -1;

    const double top = topForScrollTarget(scrollToView_);
    // Set without animation, and only when topForScrollTarget found a section.
    if (viewScroll && top >= 0) viewScroll->setContentOffset(CGPointMake(0, top), false);
    rethemeUI();
}

bool TajweedInfoViewController::isLastVerse(const Rule& rule) {
    // The last verse is the one whose number equals the surah's verse count.
    return rule.verse == ChapterInfo::getVersesFromNumber(rule.surah);
}

void TajweedInfoViewController::didRotateFromInterfaceOrientation(UIInterfaceOrientation from) {
    UIViewController::didRotateFromInterfaceOrientation(from);
    // A rotation changes the canvas width, so the verse heights are fitted again.
    fitExampleVerses();
}

void TajweedInfoViewController::viewWillDisappear(bool) {
    // Stops at once, with no fade, when the page goes.
    stopAudio(false);
    lastPlayingType_ = -1;
}

void TajweedInfoViewController::btnBackPressed() {
    // Opened from settings, the page sits on a navigation stack; otherwise it was presented and is
    // dismissed.
    if (fromSettings_) {
        if (UINavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
    } else {
        dismissModalViewControllerAnimated(true);
    }
}

void TajweedInfoViewController::rethemeUI() {
    if (imgTopBar) imgTopBar->setImage(stretched("bk-bmg-header.png", 159));
    if (!btnBack) return;
    const std::string title = tr(fromSettings_ ? "More" : "Back");
    btnBack->setTitle(title, UIControlStateNormal);
    btnBack->setTitle(title, UIControlStateHighlighted);
    if (fromSettings_) {
        btnBack->setBackgroundImage(stretched("button-arrow-left.png", 19), UIControlStateNormal);
        btnBack->setBackgroundImage(stretched("button-arrow-left-t.png", 19), UIControlStateHighlighted);
    } else {
        btnBack->setBackgroundImage(stretched("black-button.png", 16), UIControlStateNormal);
        btnBack->setBackgroundImage(stretched("black-button-t.png", 16), UIControlStateHighlighted);
    }
}

void TajweedInfoViewController::drawArabicVerseInCanvas(CGContext* context, VerseCanvas* canvas) {
    if (!context || !fontLoader_) return;
    for (int i = 0; i < kRuleCount; ++i) {
        // Canvases are found by pointer; a canvas that is not one of these draws nothing.
        if (img[i].get() != canvas) continue;
        const Rule& rule = kRules[i];
        auto it = dictVerseData_.find(rule.number);
        // A rule without verse bytes draws nothing.
        if (it == dictVerseData_.end() || it->second.empty()) return;
        const std::vector<uint8_t>& bytes = it->second;
        const double w = canvas->frame().size.width;
        // Drawn at the full canvas width, wrapping at width − 8, the same wrap width
        // fitExampleVerses measured with, so the drawing fills the fitted height.
        fontLoader_->drawVerseImageFromBytes(*context, rule.verse, isLastVerse(rule), bytes, 0,
                                             static_cast<int>(bytes.size()) - 1, static_cast<int>(w),
                                             static_cast<int>(w - 8));
        return;
    }
}
