/*
 * Builds the tips pager in code on top of NoticePager. It makes nine pages, each placed by scroll
 * position: the welcome page at 0, seven one-text tips at 1 to 6 and 8, and the audio-icon legend
 * at 7. Every time the pager appears, it returns to the first page and queues a move to the second
 * page after 4 s. That queued move is tagged with kShowPage2, so cancelPendingAdvance can withdraw
 * exactly that request and nothing else.
 */
#include "Classes/Reference/TipsViewController.h"

#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/UIFont.h"
#include "platform/ui/UIImageView.h"

namespace {

// Tag for the delayed advance. The same key must be used both to schedule the request and to
// cancel it.
constexpr const char* kShowPage2 = "showPage2";

// The four audio status icons of the chapter index with their captions.
struct AudioCaption {
    const char* image;
    const char* key;
};
// Kept in icon order. Index i gives both the image drawn in row i of the legend page and the
// caption key passed to pageLabel.
constexpr AudioCaption kAudioCaptions[4] = {
    {"sound-dead.png", "Recitation for this chapter has not been downloaded"},
    {"sound-multi.png", "Recitation is available for reciters other than the currently selected one"},
    {"sound-ready.png", "Recitation is available for the currently selected reciter only"},
    {"sound-ready-plus.png", "Recitation is available for the current reciter as well as others"},
};

}  // namespace

// Registers the builder before any view loads. Later constructions find it already registered and
// return early.
TipsViewController::TipsViewController(const std::string& nibName) : NoticePager(nibName) { registerInterface(); }

void TipsViewController::registerInterface() {
    if (UIViewController::hasInterface("TipsViewController")) return;
    // A non-tips owner gets nullptr instead of a frame.
    UIViewController::registerInterface("TipsViewController", [](UIViewController& owner) -> std::shared_ptr<UIView> {
        auto* tips = dynamic_cast<TipsViewController*>(&owner);
        return tips ? buildFrame(*tips) : nullptr;
    });
}

void TipsViewController::viewDidLoad() {
    setupForiPhone();
}

void TipsViewController::setupForiPhone() {
    // Frames and sizes are the phone page's; pageLabel and scaled grow them to the page shown.
    const double w = kPhonePageSize.width;
    // Position 0 makes the welcome page come first.
    viewWelcome = addPage(0);
    lblWelcomeTop = pageLabel(*viewWelcome, CGRectMake(20, 60, w - 40, 60), "Welcome To the All New", 22);
    // Replaces the label's face with a bold one at the same scaled size of 22.
    lblWelcomeTop->setFont(UIFont::fontWithName("Helvetica-Bold", scaled(22)));
    auto name = pageLabel(*viewWelcome, CGRectMake(20, 120, w - 40, 50), "Lumeno", 36);
    name->setFont(UIFont::fontWithName("Helvetica-Bold", scaled(36)));
    name->setTextColor(UIColor::colorWithRed(0.55, 0.38, 0.10, 1));
    lblWelcomeMid = pageLabel(*viewWelcome, CGRectMake(30, 200, w - 60, 90),
                              "The following tips should get you started using Lumeno", 17);
    lblWelcomeEnd = pageLabel(*viewWelcome, CGRectMake(30, 350, w - 60, 40), "Please swipe to the next page", 14);

    // The one-text pages in scroll order; page 5 (the audio icons) stands at 7.
    const struct {
        int position;
        std::shared_ptr<UIView> TipsViewController::*page;
        std::shared_ptr<UILabel> TipsViewController::*label;
        const char* key;
    } textPages[] = {
        {1, &TipsViewController::viewPage6, &TipsViewController::lblPage6, "TIP6"},
        {2, &TipsViewController::viewPage7, &TipsViewController::lblPage7_1, "TIP7"},
        {3, &TipsViewController::viewPage1, &TipsViewController::lblPage1,
         "Left column of screen has two functions: Tap once to advance to next verse. Tap and drag finger to quickly "
         "jump to a particular verse."},
        {4, &TipsViewController::viewPage2, &TipsViewController::lblPage2,
         "Tap and hold finger on any verse to display the Ayah Options Sheet. From it you can bookmark, share or copy."},
        {5, &TipsViewController::viewPage3, &TipsViewController::lblPage3,
         "Use the Ayah Options Sheet to read a differently selected translation for a verse. Use this when comparing "
         "translations or if translations under verses are OFF."},
        {6, &TipsViewController::viewPage4, &TipsViewController::lblPage4,
         "Tap on the surah name to reveal the Surah Info view. Find out historical information for a surah such as "
         "its chronological revelation order."},
        {8, &TipsViewController::viewPage8, &TipsViewController::lblPage8, "TIP8"},
    };
    for (const auto& text : textPages) {
        // The page member must be set before the next line dereferences it to parent the label.
        this->*text.page = addPage(text.position);
        this->*text.label = pageLabel(*(this->*text.page), CGRectMake(24, 40, w - 48, 300), text.key, 17);
    }
    // The speaker the first tip sends the reader to, as a new reader finds it on the reading screen.
    auto speaker = std::make_shared<UIImageView>(
        CGRectMake(pageSize().width / 2 - scaled(16), scaled(340), scaled(32), scaled(32)));
    speaker->setContentMode(UIViewContentModeCenter);
    speaker->setImage(UIImage::imageNamed("sound-dead.png"));
    viewPage6->addSubview(speaker);

    // The legend goes at slot 7, between tips at 6 and 8.
    viewPage5 = addPage(7);
    std::shared_ptr<UILabel>* captions[4] = {&lblPage5_1, &lblPage5_2, &lblPage5_3, &lblPage5_4};
    for (int i = 0; i < 4; ++i) {
        // Rows are 90 apart, at y 40, 130, 220 and 310. The 32-high icon at y+14 sits centred on
        // the 60-high caption, since 14 + 16 = 30.
        const double y = 40 + i * 90;
        auto icon = std::make_shared<UIImageView>(CGRectMake(scaled(20), scaled(y + 14), scaled(32), scaled(32)));
        icon->setContentMode(UIViewContentModeCenter);
        icon->setImage(UIImage::imageNamed(kAudioCaptions[i].image));
        viewPage5->addSubview(icon);
        *captions[i] = pageLabel(*viewPage5, CGRectMake(62, y, w - 80, 60), kAudioCaptions[i].key, 15);
        (*captions[i])->setTextAlignment(UITextAlignmentLeft);
    }

    // Set only after every page has been added to its slot.
    setPageCount(kPageCount);
    setCloseTitle("Close Tips");
    // An Arabic interface right-aligns every tip text, overriding the legend captions' left
    // alignment. The welcome labels keep whatever alignment pageLabel gave them.
    if (LumenoSDKAppDelegate::IsLanguageArabic())
        for (const auto& label : {lblPage1, lblPage2, lblPage3, lblPage4, lblPage5_1, lblPage5_2, lblPage5_3, lblPage5_4,
                                  lblPage6, lblPage7_1, lblPage8})
            label->setTextAlignment(UITextAlignmentRight);
}


// Each appearance resets the offset and the indicator to page 0 before queueing the advance, so
// the delay always counts from the first page.
void TipsViewController::viewDidAppear(bool) {
    if (viewScroll) viewScroll->setContentOffset(CGPointMake(0, 0), false);
    if (pgtClt) pgtClt->setCurrentPage(0);
    RunLoop::main().performAfterDelay(this, 4.0, [this] { showPage2(); }, kShowPage2);
}

void TipsViewController::showPage2() {
    // Index 1 is the first tip, right after the welcome page at 0.
    if (pgtClt) pgtClt->setCurrentPage(1);
    changePage();
}

// Withdraws only this object's requests tagged kShowPage2. Other delayed work on the run loop is
// left queued.
void TipsViewController::cancelPendingAdvance() { RunLoop::main().cancelPreviousPerformRequests(this, kShowPage2); }
