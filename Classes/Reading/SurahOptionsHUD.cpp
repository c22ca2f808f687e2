/*
 * Builds the verse options panel's views once, titles them in the interface language, and opens
 * and closes the panel over the verse table. Opening records the held row in mouseLocation_ and
 * the table offset, and scrolls the verse to the top. It then resets the two-page scroller and
 * button states through setupAyahHUD, and slides the panel above the tab bar, or shows it in a
 * popover on a tablet. Closing restores the saved offset. setButtonStates reads mouseLocation_ to
 * decide the Bookmark, Note and Matches states. The translation picker either replaces the panel
 * inside the popover or slides over the screen, and hiding it reverses whichever was done.
 */
#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Reading/SurahOptionsHUD.h"

#include <cmath>

#include "Classes/App/TabBarViewController.h"
#include "Classes/Bookmarks/AddBookmarkNote.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Reading/PageTurning.h"
#include "Classes/Reading/PanelOptionButton.h"
#include "Classes/Reading/SurahVerseView.h"
#include "Classes/Reading/SurahViewController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGGradient.h"
#include "platform/foundation/TextPreview.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/UIFont.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/hosting/UIPopoverController.h"

namespace {

using screen_support::tr;
using screen_support::stretched;
using screen_support::userDb;

// Normal and highlighted always share the title. Only Email and SMS pass disabledToo, because
// those two are disabled on devices that cannot send, and they keep their title when greyed.
void setTitles(UIButton& button, const std::string& title, bool disabledToo = false) {
    button.setTitle(title, UIControlStateNormal);
    button.setTitle(title, UIControlStateHighlighted);
    if (disabledToo) button.setTitle(title, UIControlStateDisabled);
}

// Sepia ink of the titles on the light translation page.
UIColorPtr lightPageInk() { return UIColor::colorWithRed(0.35, 0.25, 0.12, 1); }

// The light page's paper fading out over `height` points, downwards or upwards.
UIImagePtr fadeImage(bool down, double height) {
    // A scale of 0 renders at the main screen's scale. The width is fixed at 4 points and only the
    // height carries the gradient.
    UIGraphicsBeginImageContextWithOptions(CGSize{4, height}, false, 0);
    if (CGContext* c = UIGraphicsGetCurrentContext()) {
        auto gradient = CGGradient::createWithColors({UIColor::colorWithRed(0.984, 0.961, 0.902, 1),
                                                      UIColor::colorWithRed(0.984, 0.961, 0.902, 0)});
        // With down, the opaque paper colour sits at y 0 and fades to clear at y = height. For
        // height 12 it is solid at the top and clear at 12. Otherwise the ends swap, so the fade
        // rises from the bottom.
        c->drawLinearGradient(*gradient, CGPoint{0, down ? 0 : height}, CGPoint{0, down ? height : 0}, 0);
    }
    UIImagePtr image = UIGraphicsGetImageFromCurrentImageContext();
    // The image context is ended whether or not a context was available to draw in, so Begin and
    // End stay paired.
    UIGraphicsEndImageContext();
    return image;
}

// More than the notes preview can show.
constexpr size_t kNotePreviewCharacters = 500;

}  // namespace

// buildViews must run first, because nameOptions sets titles on the buttons and label it creates.
SurahOptionsHUD::SurahOptionsHUD(SurahViewController& screen) : screen_(screen) {
    buildViews();
    nameOptions();
    // The panel outlives the screen's view: a language picked later is taken at once, shown or not.
    NSNotificationCenter::defaultCenter().addObserver(this, Language::kChangedNotification, [this] {
        nameOptions();
        setButtonStates(screen_.tblVerses.get());
    });
}

// Clears every delegate pointer the panel handed out: the social session, the post screen, the
// last dialog, the picker and the page scroller. Any of these can outlive the panel.
SurahOptionsHUD::~SurahOptionsHUD() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance())
        if (Facebook* session = app->existingFacebook()) session->resignSessionDelegate(this);
    if (facebookScreen_) facebookScreen_->setDelegate(nullptr);
    if (lastDialog_) {
        // lastDialog_ holds either an alert or a sheet, and the casts pick whichever it is.
        if (auto* alert = dynamic_cast<UIAlertView*>(lastDialog_.get())) alert->setDelegate(nullptr);
        if (auto* sheet = dynamic_cast<UIActionSheet*>(lastDialog_.get())) sheet->setDelegate(nullptr);
    }
    if (pickTranslationView_) pickTranslationView_->setDelegate(nullptr);
    if (viewScrollHUD) viewScrollHUD->setDelegate(nullptr);
}

void SurahOptionsHUD::buildViews() {
    // Phone-portrait sized. The page scroller and both backgrounds share the lower 306 points
    // starting at y 154.
    viewAyahDial = std::make_shared<UIView>(CGRectMake(0, 0, 320, 460));
    viewAyahDial->setBackgroundColor(UIColor::clearColor());
    viewAyahDial->setHidden(true);
    imgHUDBG = std::make_shared<UIImageView>(CGRectMake(0, 154, 320, 306));
    imgHUDBGPage1 = std::make_shared<UIImageView>(CGRectMake(0, 154, 320, 306));
    viewScrollHUD = std::make_shared<UIScrollView>(CGRectMake(0, 154, 320, 306));
    viewScrollHUD->setPagingEnabled(true);
    viewScrollHUD->setScrollsToTop(false);
    viewScrollHUD->setDelegate(this);
    // Two pages: the option buttons, and the verse's translation.
    pgHUDCtl = std::make_shared<UIPageControl>(CGRectMake(110, 434, 100, 20));
    pgHUDCtl->setNumberOfPages(2);
    pgHUDCtl->addTarget(this, [this](UIControl*, UIEvent*) { pageHUDTapped(); }, UIControlEventValueChanged);
    // A sideways swipe that starts on "Done" turns the page as well.
    for (auto* b : {&btnHUDCancel, &btnHUDCancel1}) {
        auto done = std::make_shared<PageTurning<UIButton>>(CGRectMake(230, 424, 80, 30));
        // Links the button to the page scroller so a sideways swipe begun on it scrolls the pages.
        done->setPages(viewScrollHUD.get());
        *b = done;
        (*b)->setFont(UIFont::fontWithName("Helvetica-Bold", 13));
        (*b)->addTarget(this, [this](UIControl*, UIEvent*) { dialCancelledPressed(); }, UIControlEventTouchUpInside);
    }
    // Dark letters on the sand button of the light translation page.
    btnHUDCancel1->setTitleColor(lightPageInk(), UIControlStateNormal);
    // All ten option buttons start at the origin with a 96 by 66 size and live inside the page
    // scroller. Their positions are not set here.
    for (auto* b : {&btnHUDMatches, &btnHUDNote, &btnHUDBookmark, &btnHUDTranslation, &btnHUDEmail, &btnHUDSMS, &btnHUDCopy,
                    &btnHUDTweet, &btnHUDTallowmir, &btnHUDFacebook}) {
        *b = std::make_shared<PanelOptionButton>(CGRectMake(0, 0, 96, 66));
        (*b)->setFont(UIFont::fontWithName("Helvetica-Bold", 13));
        (*b)->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        (*b)->setTitleColor(UIColor::colorWithRed(1, 1, 1, 0.35), UIControlStateDisabled);
        (*b)->titleLabel()->setAdjustsFontSizeToFitWidth(true);  // "Unbookmark" beside the icon
        (*b)->titleLabel()->setMinimumFontSize(9);
        // The raw pointer is captured instead of the shared pointer so the button's own target
        // does not keep the button alive.
        UIButton* raw = b->get();
        (*b)->addTarget(this, [this, raw](UIControl*, UIEvent*) { ayahHudButtonPressed(raw); }, UIControlEventTouchUpInside);
        viewScrollHUD->addSubview(*b);
    }
    btnHUDFacebook->setHidden(true);  // the layout places no Facebook button; Share offers it

    // x 320 places this view as the second page of a 320-wide scroller. setupAyahHUD resets it to
    // the scroller's real width.
    viewHUDTranslation = std::make_shared<UIView>(CGRectMake(320, 0, 320, 230));
    // A sideways swipe over the translation's name or its text turns back to the buttons.
    btnHUDTranslationSwitcher = std::make_shared<PageTurning<UIButton>>(CGRectMake(10, 6, 300, 30));
    btnHUDTranslationSwitcher->setFont(UIFont::fontWithName("Helvetica-Bold", 14));
    btnHUDTranslationSwitcher->setTitleColor(lightPageInk(), UIControlStateNormal);
    // Tapping the translation's name opens the picker for the panel's own translation.
    btnHUDTranslationSwitcher->addTarget(this, [this](UIControl*, UIEvent*) { showTranslationPicker(); },
                                         UIControlEventTouchUpInside);
    // Sits under the 30-point name row and holds the translation label, which has unlimited lines.
    scrollHUDTranslation = std::make_shared<PageTurning<UIScrollView>>(CGRectMake(10, 40, 300, 186));
    scrollHUDTranslation->setScrollsToTop(false);
    txtHUDTranslation = std::make_shared<UILabel>(CGRectMake(0, 0, 300, 40));
    txtHUDTranslation->setNumberOfLines(0);
    txtHUDTranslation->setFont(UIFont::fontWithName("Helvetica", 15));
    txtHUDTranslation->setTextColor(UIColor::colorWithRed(0.2, 0.15, 0.08, 1));
    txtHUDTranslation->setBackgroundColor(UIColor::clearColor());
    scrollHUDTranslation->addSubview(txtHUDTranslation);
    viewHUDTranslation->addSubview(btnHUDTranslationSwitcher);
    viewHUDTranslation->addSubview(scrollHUDTranslation);
    imgSurahHUDFade = std::make_shared<UIImageView>(fadeImage(true, 12));
    imgSurahHUDFadeBottom = std::make_shared<UIImageView>(fadeImage(false, 12));
    // Both fades start invisible and ignore touches, so the text scroller under them still
    // receives drags.
    for (const auto& fade : {imgSurahHUDFade, imgSurahHUDFadeBottom}) {
        fade->setUserInteractionEnabled(false);
        fade->setAlpha(0);
        viewHUDTranslation->addSubview(fade);
    }

    viewHUDNotesContainer = std::make_shared<UIView>(CGRectMake(10, 10, 300, 140));
    imgHUDNotesBG = std::make_shared<UIImageView>(CGRectMake(0, 0, 300, 140));
    imgHUDNotesBG->setBackgroundColor(UIColor::colorWithRed(0.98, 0.96, 0.86, 1));
    // The preview is read-only. Edits go through btnHUDNotesAddEdit instead.
    txtHUDNotesPreview = std::make_shared<DTNotePadView>(CGRectMake(0, 0, 300, 140));
    txtHUDNotesPreview->textView()->setEditable(false);
    // A short notes area (a turned phone's) shows the lines it has room for, none cut.
    txtHUDNotesPreview->textView()->setShowsWholeLinesOnly(true);
    viewEmptyNotesPlaceholder = std::make_shared<UIView>(CGRectMake(0, 0, 300, 140));
    lblHUDEmptyNotesPlaceHolder = std::make_shared<UILabel>(CGRectMake(0, 55, 300, 30));
    lblHUDEmptyNotesPlaceHolder->setTextAlignment(UITextAlignmentCenter);
    lblHUDEmptyNotesPlaceHolder->setFont(UIFont::fontWithName("Helvetica-Bold", 16));
    lblHUDEmptyNotesPlaceHolder->setTextColor(UIColor::colorWithRed(0.5, 0.45, 0.35, 1));
    lblHUDEmptyNotesPlaceHolder->setBackgroundColor(UIColor::clearColor());
    viewEmptyNotesPlaceholder->addSubview(lblHUDEmptyNotesPlaceHolder);
    // A transparent button covering the whole notes area, so a tap anywhere on the preview or the
    // placeholder opens the editor.
    btnHUDNotesAddEdit = std::make_shared<UIButton>(CGRectMake(0, 0, 300, 140));
    btnHUDNotesAddEdit->addTarget(this, [this](UIControl*, UIEvent*) { hudAddEditNotePressed(); }, UIControlEventTouchUpInside);
    // The strip is wider and lower in landscape: its parts follow it, the placeholder stays centred.
    lblHUDEmptyNotesPlaceHolder->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin |
                                                     UIViewAutoresizingFlexibleBottomMargin);
    // Added in this order so the add or edit button ends up topmost, above the preview and the
    // placeholder.
    for (const UIViewPtr& v : std::initializer_list<UIViewPtr>{imgHUDNotesBG, txtHUDNotesPreview, viewEmptyNotesPlaceholder,
                                                               btnHUDNotesAddEdit}) {
        v->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        viewHUDNotesContainer->addSubview(v);
    }

    // The notes container is added first and so lies beneath the backgrounds, the scroller, the
    // page control and the Done buttons.
    for (const UIViewPtr& v : std::initializer_list<UIViewPtr>{viewHUDNotesContainer, imgHUDBG, imgHUDBGPage1, viewScrollHUD,
                                                               pgHUDCtl, btnHUDCancel, btnHUDCancel1})
        viewAyahDial->addSubview(v);
}

// ---- Opening and closing ----

void SurahOptionsHUD::showDialControlForVerseCell(SurahVerseView* row, UITableView* table, int verse, int surah) {
    // A press on a verse of another chapter only switches the screen to that chapter and verse and
    // reloads it after 0.05 s. The panel is not opened in that case.
    if (surah != screen_.iCurrentSurah()) {
        screen_.setICurrentSurah(surah);
        screen_.setICurrentVerse(verse);
        RunLoop::main().performAfterDelay(&screen_, 0.05, [s = &screen_] { s->asyncSurahReload(); });
        return;
    }
    // A second press while the panel is open, or a missing table, is ignored.
    if (showingDialControl_ || !table) return;
    screen_.setDateLastActivity(NSDate::date());
    mouseLocation_ = NSIndexPath::indexPathForRow(screen_.verseToRow(verse), 0);
    screen_.highlightVerse(verse, false);
    UIView* display = screen_.viewSurahDisplay.get();
    // The verse's first row goes to the top, also when the press was on its translation row.
    const CGRect verseRow = table->rectForRowAtIndexPath(*mouseLocation_);
    // The held verse row's rectangle in the display's coordinates. It is zero when there is no row
    // view or no display, which leaves the scroll unchanged apart from the extra and the drop.
    verseHUDPoint_ = row && display ? table->convertRectToView(verseRow, display) : CGRectZero;
    currTblOffset_ = table->contentOffset();
    // When the status bar frame is 40 points high, 10 extra points are added. The value is kept so
    // hiding can take it back off.
    extraTblOffset_ = UIApplication::sharedApplication().statusBarFrame().size.height == 40 ? 10 : 0;
    showingDialControl_ = true;
    screen_.setShowingDialControl(true);
    setupAyahHUD(table);
    showPage(0, false);
    layOutForOrientation();
    btnHUDCancel->setAlpha(1);
    btnHUDCancel1->setAlpha(0);
    viewAyahDial->setHidden(false);

    const bool popover = LumenoSDKAppDelegate::IsDeviceIPad();
    const double rowsHeight = verseRows(*table).size.height;
    // Only the popover moves the verse down. On a phone the verse goes right to the top.
    const double drop = popover ? popoverDrop(rowsHeight) : 0;
    UIView::beginAnimations("ShowBottomAudioBar");
    UIView::setAnimationDuration(0.35);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
    // Example: saved offset y 200, row at y 80 in the display, extra 0 and drop 0 give 280, which
    // brings the row to the display's top.
    table->setContentOffset(
        CGPoint{currTblOffset_.x, currTblOffset_.y + verseHUDPoint_.origin.y + extraTblOffset_ - drop});
    const int orientation = screen_.interfaceOrientation();
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    // On a phone the panel slides up above the tab bar, 460 points high in portrait and 300
    // otherwise.
    if (app && !popover) {
        app->showViewAboveTabBar(viewAyahDial, orientation, 0, 0, orientation == UIInterfaceOrientationPortrait ? 460 : 300);
        layOutForOrientation();  // the slide ends with the panel over the whole screen
    }
    UIView::commitAnimations();
    layOutForOrientation();
    // The popover is presented only after the scroll animation is committed, pointing at rows that
    // now start drop below the top.
    if (popover) showInPopover(drop, rowsHeight);
}

void SurahOptionsHUD::hideDialControl() {
    // Closing an already closed panel does nothing, so a double tap on Done is harmless.
    if (!showingDialControl_) return;
    screen_.setDateLastActivity(NSDate::date());
    const bool restore = mouseLocation_.has_value();
    mouseLocation_.reset();
    UIView::beginAnimations("ZoomOut");
    UIView::setAnimationDuration(0.35);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
    // The panel is hidden only when this animation ends and the panel has not been reopened
    // meanwhile. Otherwise the hide would blank a freshly shown panel.
    UIView::setAnimationDidStopSelector([this](const std::string& id, bool, void*) {
        if (id == "ZoomOut" && !showingDialControl_) viewAyahDial->setHidden(true);
    });
    // The offset is restored only when a row was held, and never when the saved offset was above
    // the content's top.
    if (restore && currTblOffset_.y >= 0 && screen_.tblVerses) {
        currTblOffset_.y -= extraTblOffset_;
        screen_.tblVerses->setContentOffset(currTblOffset_);
    }
    if (LumenoSDKAppDelegate::IsDeviceIPad()) {
        if (UIPopoverController* popover = panelPopover()) popover->dismissPopoverAnimated(true);
    } else if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance()) {
        app->hideViewAboveTabBar(viewAyahDial, screen_.interfaceOrientation(), 0);
    }
    UIView::commitAnimations();
    // Cleared after the commit. The stop callback reads this flag later and sees false unless the
    // panel was reopened.
    showingDialControl_ = false;
    screen_.setShowingDialControl(false);
}

void SurahOptionsHUD::showPage(int page, bool animated) {
    currentHUDPage_ = page;
    pgHUDCtl->setNumberOfPages(2);
    pgHUDCtl->setCurrentPage(page);
    // Offset is page times width. Page 1 on a 320-wide scroller scrolls to x 320.
    viewScrollHUD->setContentOffset(CGPoint{page * viewScrollHUD->frame().size.width, 0}, animated);
    // An animated scroll settles in scrollViewDidEndScrollingAnimation, so settling now would show
    // the page's look before it arrives.
    if (animated) return;  // the scroll's end settles the page
    settleHUDPage();
}

void SurahOptionsHUD::setupAyahHUD(UITableView* table) {
    // Background images are loaded only on the first opening.
    if (!hasSetupAyahHUD_) {
        hasSetupAyahHUD_ = true;
        imgHUDBG->setImage(stretched("hud-bg.png", 159, 152));
        imgHUDBGPage1->setImage(stretched("hud-bg-light.png", 159, 152));
    }
    // Every opening starts on the button page, so the offset set below is always 0.
    showPage(0, false);
    // The translation page is attached on the first setup only. Each opening then resizes it to
    // one page width across, in case the scroller's width changed.
    if (!viewHUDTranslation->superview()) viewScrollHUD->addSubview(viewHUDTranslation);
    const double w = viewScrollHUD->bounds().size.width;
    viewHUDTranslation->setFrame(CGRectMake(w, 0, w, viewHUDTranslation->frame().size.height));
    viewScrollHUD->bringSubviewToFront(viewHUDTranslation.get());
    // The content is two page widths, one for each page.
    viewScrollHUD->setContentSize(CGSize{w * 2, viewScrollHUD->bounds().size.height});
    viewScrollHUD->setContentOffset(CGPoint{currentHUDPage_ * w, 0}, false);
    setButtonStates(table);
}

// Bookmark has no title here, because setButtonStates names it from the verse's state.
void SurahOptionsHUD::nameOptions() {
    setTitles(*btnHUDCancel, tr("Done"));
    setTitles(*btnHUDCancel1, tr("Done"));
    setTitles(*btnHUDMatches, tr("Matches"));
    setTitles(*btnHUDNote, tr("Note"));
    setTitles(*btnHUDTallowmir, tr("Log"));
    setTitles(*btnHUDTranslation, tr("Translation"));
    setTitles(*btnHUDEmail, tr("Email"), true);
    setTitles(*btnHUDSMS, tr("SMS"), true);
    setTitles(*btnHUDCopy, tr("Copy"));
    setTitles(*btnHUDFacebook, tr("Facebook"));
    setTitles(*btnHUDTweet, tr("Share"));
    lblHUDEmptyNotesPlaceHolder->setText(tr("Add a Note"));
}

// The preview shows a few lines: a note of any length is cut before it is laid out.
std::string SurahOptionsHUD::notePreviewText(int surah, int verse) {
    // The note is read from the user database and cut to kNotePreviewCharacters.
    return previewOfText(ChapterInfo::getBookmarkNote(userDb(), surah, verse), kNotePreviewCharacters);
}

void SurahOptionsHUD::refreshHUDButtons() { setButtonStates(screen_.tblVerses.get()); }

// The table argument is not used. The held verse comes from the visible row's Arabic data first,
// then its translation data.
void SurahOptionsHUD::setButtonStates(UITableView*) {
    scrollHUDTranslation->setScrollsToTop(false);
    btnHUDEmail->setEnabled(MFMailComposeViewController::canSendMail());
    btnHUDSMS->setEnabled(MFMessageComposeViewController::canSendText());
    // Stays at -1 when no row is held or the row carries no data, which makes every check below
    // false.
    int verse = -1;
    if (mouseLocation_) {
        if (SurahVerseView* row = screen_.rowViewAt(mouseLocation_->row)) {
            if (row->ArabicMetaData()) verse = row->ArabicMetaData()->ThisVerse();
            else if (row->TranslationMetaData()) verse = row->TranslationMetaData()->ThisVerse();
        } else {
            verse = screen_.rowToVerse(mouseLocation_->row);  // row scrolled out of view
        }
    }
    // Only positive verse numbers are checked, so -1 leaves the panel unbookmarked, without a note
    // and without Matches.
    const bool bookmarked = verse > 0 && screen_.isVerseBookmarked(verse);
    const bool hasNote = verse > 0 && screen_.verseHasNote(verse);
    const bool reflecting = verse > 0 && screen_.isReflectingSearch(verse);
    setTitles(*btnHUDBookmark, tr(bookmarked ? "Unbookmark" : "Bookmark"));
    btnHUDBookmark->setBackgroundImage(stretched(bookmarked ? "hud-bookmark-on.png" : "hud-bookmark.png", 73, 0),
                                       UIControlStateNormal);
    // Exactly one of the preview and the "Add a Note" placeholder is visible.
    if (hasNote) {
        txtHUDNotesPreview->textView()->setText(notePreviewText(screen_.iCurrentSurah(), verse));
        txtHUDNotesPreview->setHidden(false);
        viewEmptyNotesPlaceholder->setHidden(true);
    } else {
        txtHUDNotesPreview->textView()->setText("");
        txtHUDNotesPreview->setHidden(true);
        viewEmptyNotesPlaceholder->setHidden(false);
    }
    btnHUDNote->setBackgroundImage(stretched(hasNote ? "hud-note-on.png" : "hud-note.png", 73, 0), UIControlStateNormal);
    btnHUDMatches->setEnabled(reflecting);
    btnHUDCancel->setBackgroundImage(stretched("short-button-black.png", 73, 0), UIControlStateNormal);
    btnHUDCancel->setBackgroundImage(stretched("short-button-t.png", 73, 0), UIControlStateHighlighted);
    btnHUDCancel1->setBackgroundImage(stretched("short-button-sand.png", 73, 0), UIControlStateNormal);
    btnHUDCancel1->setBackgroundImage(stretched("short-button-t.png", 73, 0), UIControlStateHighlighted);
}

// ---- The panel's translation picker ----

void SurahOptionsHUD::showTranslationPicker() {
    // Each opening makes a new picker, replacing any previous one held here.
    pickTranslationView_ = std::make_shared<PickTranslationController>("SurahOptions");
    pickTranslationView_->setDelegate(this);
    pickTranslationView_->setupNormalPicker();
    pickTranslationView_->viewWillAppear(false);
    // On a tablet the list takes the panel's place in the popover.
    if (UIPopoverController* popover = panelPopover()) {
        popover->setContentViewController(pickTranslationView_, true);
        return;
    }
    const int orientation = screen_.interfaceOrientation();
    UIView::beginAnimations("ShowTranslationPicker");
    UIView::setAnimationDuration(0.3);
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance())
        app->showViewAboveTabBar(pickTranslationView_->viewPtr(), orientation, 0, 0,
                                 orientation == UIInterfaceOrientationPortrait ? 460 : 300);
    // Like the panel, the list covers the whole screen, the header as well.
    UIView& list = *pickTranslationView_->view();
    // The frame is set after showViewAboveTabBar has given the list a parent, so it fills that
    // parent's bounds.
    if (UIView* parent = list.superview()) list.setFrame(parent->bounds());
    UIView::commitAnimations();
}

void SurahOptionsHUD::hideTranslationPicker() {
    if (!pickTranslationView_) return;
    // A local copy keeps the picker alive in the completion block even after the member is reset
    // or replaced.
    std::shared_ptr<PickTranslationController> picker = pickTranslationView_;
    // The popover path applies only while the popover is visible and showing this very picker.
    // Otherwise the slide-down path runs.
    if (UIPopoverController* popover = screen_.popoverView();
        popover && popover->isPopoverVisible() && popover->contentViewController() == picker.get()) {
        popover->setContentViewController(popoverContent_, true);
        picker->setDelegate(nullptr);
        pickTranslationView_.reset();
        return;
    }
    UIView::beginAnimations("HideTranslationPicker");
    UIView::setAnimationDuration(0.3);
    UIView::setAnimationDidStopSelector([this, picker](const std::string&, bool, void*) {
        picker->view()->removeFromSuperview();
        picker->setDelegate(nullptr);
        // The member is cleared only if it still holds this picker, so a picker opened during the
        // slide-down is kept.
        if (pickTranslationView_ == picker) pickTranslationView_.reset();
    });
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance())
        app->hideViewAboveTabBar(picker->viewPtr(), screen_.interfaceOrientation(), 0);
    UIView::commitAnimations();
}

// The picked index is not used here. The label is refreshed before the picker goes away, so the
// panel reappears with the new translation.
void SurahOptionsHUD::translationPickerPicked(int) {
    updateHUDTranslationLabel();
    hideTranslationPicker();
}
