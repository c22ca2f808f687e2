// View life cycle, the notifications observed, rotation and the header.

#include "Classes/App/WillQuitNotification.h"
#include "Classes/Audio/PickReciterController.h"
#include "Classes/Core/CaptionFont.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Reading/SurahViewCell.h"
#include "Classes/Reading/SurahViewController.h"
#include "Classes/Reading/PickTranslationController.h"
#include "Classes/Reference/UpdateViewController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/UIApplication.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

// Runs the reading screen through its view life cycle and manages its header. viewDidLoad wires
// the verse and chapter-info tables, registers the notification handlers and idle timer, builds
// the fast-scroll strip and reads back the offset and chapter saved by the last run. The appear
// calls reconcile changes made while the screen was away, and the disappear and unload calls save
// the place and undo that setup. Rotation is split between shouldAutorotate, which records the top
// row or a refused turn, and the will and did calls, which lay the screen out again and bring that
// row back. Header presses open the reciter and translation pickers, and the label updaters
// retitle those buttons and choose the speaker image from the audio present.
NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

// Either landscape side counts; portrait and upside-down do not.
bool isLandscape(UIInterfaceOrientation o) {
    return o == UIInterfaceOrientationLandscapeLeft || o == UIInterfaceOrientationLandscapeRight;
}

// The small arrow beside a header button's title, added once.
void placeArrow(UIButton& button, std::shared_ptr<UIImageView>& arrow, double x, unsigned mask) {
    // The arrow is made once per button and reused, so later calls only move it.
    if (!arrow) {
        arrow = std::make_shared<UIImageView>(UIImage::imageNamed("sura-navbar-arrow.png"));
        arrow->setAlpha(0.6);
        arrow->setAutoresizingMask(mask);
        button.addSubview(arrow);
    }
    // Centres the 9-point arrow one point below the middle: a 44-point button gives floor(35 / 2)
    // + 1 = 18.
    const double y = std::floor((button.frame().size.height - 9) / 2) + 1;
    arrow->setFrame(CGRect{{x, y}, {10, 9}});
}

}  // namespace

// Every handler captures this, so all of them are removed together by removeObserver in
// viewDidUnload, where the idle timer is also invalidated.
void SurahViewController::observeNotifications() {
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, "ArabicFontChanged", [this] { arabicFontChanged(); });
    center.addObserver(this, "BookmarkDidChange", [this] { bookmarkDidChange(); });
    center.addObserver(this, "SearchMarksDidChange", [this] { searchMarksDidChange(); });
    // Repeats every 30 s while the view is loaded, running the idle check.
    idleTimer_ = NSTimer::scheduledTimer(30, true, [this](NSTimer&) { checkIdleTimeout(); });
    center.addObserver(this, "TajweedBarDisplayToggled", [this] { tajweedBarDisplayToggled(false); });
    center.addObserver(this, Language::kChangedNotification, [this] { nameTajweedRules(); });
    center.addObserver(this, "WillBeginDownloadingAudio", [this] { willBeginDownloadingAudio(); });
    center.addObserver(this, "DidFinishDownloadingAudio", [this] { didFinishDownloadingAudio(); });
    center.addObserver(this, "TranslationDidChange", [this] { translationDidChange(); });
    // A chapter change from the index is handled the same way as a translation change.
    center.addObserver(this, "SurahDidChangeFromIndex", [this] { translationDidChange(); });
    center.addObserver(this, "ReciterDidChange", [this] { reciterDidChange(); });
    center.addObserver(this, "TafsirDidChange", [this] { tafsirDidChange(); });
    center.addObserver(this, "PlayVerseRangeDidChange", [this] { playVerseDidChange(); });
    center.addObserver(this, "SurahRepeatDidChange", [this] { surahRepeatDidChange(); });
    center.addObserver(this, "AyahRepeatDidChange", [this] { ayahRepeatDidChange(); });
    // Covered or on another tab, the place was kept when the screen went out of sight.
    center.addObserver(this, kWillQuitNotification, [this] {
        // Saves only while the screen is shown; a hidden screen was already saved by
        // viewWillDisappear.
        if (viewIsVisible_) saveCurrentSurahAndVerse();
    });
    // Registered with an empty handler, so this notification has no effect here.
    center.addObserver(this, UIApplicationWillChangeStatusBarFrameNotification, [] {});
}

void SurahViewController::viewDidLoad() {
    // Seeds rand from the clock once per view load.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    viewUnloaded_ = false;
    if (tblSurahInfo) tblSurahInfo->setScrollsToTop(false);
    observeNotifications();
    setupFastScroll();
    // Exclusive touch keeps either ornament button from being pressed together with another view.
    for (auto* b : {btnTopLeftOrnTop.get(), btnTopRightOrnTop.get()})
        if (b) b->setExclusiveTouch(true);
    updateReciterLabel();
    if (tblVerses) {
        tblVerses->setDataSource(this);
        tblVerses->setDelegate(this);
        tblVerses->flashScrollIndicators();
        tblVerses->setScrollsToTop(true);
    }
    if (tblSurahInfo) {
        tblSurahInfo->setDataSource(this);
        tblSurahInfo->setDelegate(this);
    }
    resetHeader();
    updateTranslationLabel();
    refreshTheme();
    followStatusBarOrientation();
    // Restores the last run's vertical offset and asks for it to be used; the chapter-end flag
    // counts only when the saved chapter is the one now shown.
    currTblOffset_ = CGPoint{0, static_cast<double>(defaults().integerForKey("LastSurahYOffset"))};
    usePrevOffset_ = true;
    placeFromLastRun_ = iCurrentSurah_ == defaults().integerForKey("LastSurahShowing");
    keptAtEnd_ = defaults().boolForKey("LastSurahAtEnd") && placeFromLastRun_;
}

void SurahViewController::viewWillAppear(bool) {
    readingScreenLock();
    // Downloads report to this screen while it is visible; viewWillDisappear gives this back only
    // if no other delegate has taken it since.
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance()) app->setDownloadDelegate(this);
    checkDownloadStatus();
    // A recitation set up or removed while the screen was away shows on the speaker.
    updateReciterLabel();
    tajweedBarDisplayToggled(false);
    // A reload pending since viewDidUnload hides the rows until the chapter is loaded again.
    if (RequiresReload_) hideVersesBeforeLoading(true, false);
    // A language picked while the screen was away: the rows are worded again, their verse
    // numbers in its digits; a chapter loaded anew is worded so anyway.
    const std::string language = Language::currentLanguage();
    // rowsLanguage_ is empty before the first appearance, so the first show never reloads here.
    if (!RequiresReload_ && !rowsLanguage_.empty() && rowsLanguage_ != language && tblVerses) tblVerses->reloadData();
    rowsLanguage_ = language;
    // With its chapter shown, a turn made while covered is made once the view has its new size.
    turnWhenShown_ = !RequiresReload_ && numberOfVerseRows() > 0 && !layoutFollowsStatusBar();
    if (!turnWhenShown_) {
        const bool setting = settingUpSurah_;
        settingUpSurah_ = true;
        followStatusBarOrientation();
        settingUpSurah_ = setting;
    }
    if (btnBackToIndex) {
        // The back button is titled after whichever index, sections or suras, is in use.
        const std::string title = defaults().boolForKey("IsShowingSections") ? Language::get("Sections", "Sections")
                                                                              : Language::get("Suras", "Suras");
        btnBackToIndex->setTitle(title, UIControlStateNormal);
        btnBackToIndex->setTitle(title, UIControlStateHighlighted);
    }
}

void SurahViewController::viewDidAppear(bool) {
    if (turnWhenShown_) followTurnMadeWhileCovered();
    viewIsVisible_ = true;
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    // In landscape a visible tab bar is hidden over 0.3 s.
    if (app && isLandscape(UIApplication::sharedApplication().statusBarOrientation()) &&
        app->isTabBarPhysicallyVisible(UIApplication::sharedApplication().statusBarOrientation()))
        app->showHideTabBar(UIApplication::sharedApplication().statusBarOrientation(), 0.3, true);
    dateLastActivity_ = NSDate::date();
    listenForMediaKeys(true);
    // Keeps the device awake while reading; viewWillDisappear allows sleep again.
    if (LumenoSDKAppDelegate::isSleepEnabled()) LumenoSDKAppDelegate::disableSleep();
    updateTranslationLabel();
    if (openTabletEditionOnAppear_ && !modalViewController()) {  // the notice's "Open"
        openTabletEditionOnAppear_ = false;
        UpdateViewController::openTabletEdition(view());
    }
    if (playAfterFirstRunScreen_) {  // the tips or the notice closed over a recitation
        playAfterFirstRunScreen_ = false;
        globalShouldStartPlaying_ = true;
    }
    // A pending reload wins over a pending start of playback, which then stays set; otherwise
    // playback starts once and the flag is cleared.
    if (RequiresReload_) {
        reloadSurahSoon();
    } else if (globalShouldStartPlaying_ && !IsInPlayMode_) {
        playStopOrDownload();
        globalShouldStartPlaying_ = false;
    }
    // The splash plays only on the first appearance in a run.
    if (app && !app->SplashHasDisplayed()) {
        app->setSplashHasDisplayed(true);
        showSplashFade();
    }
}

// The launch picture, laid over the screen once per run and faded away.
void SurahViewController::showSplashFade() {
    if (!view()) return;
    if (!imgSplash) imgSplash = std::make_shared<UIImageView>(CGRectZero);
    imgSplash->setImage(UIImage::imageNamed("splash.png"));
    imgSplash->setContentMode(UIViewContentModeScaleAspectFill);
    imgSplash->setClipsToBounds(true);
    const CGSize size = view()->bounds().size;
    // Starts 20 points above the view and 20 points taller: a 320 by 460 view gives the frame (0,
    // −20, 320, 480).
    imgSplash->setFrame(CGRect{{0, -20}, {size.width, size.height + 20}});
    imgSplash->setAlpha(1);
    view()->addSubview(imgSplash);
    animatingSplash_ = true;
    UIView::beginAnimations("HideSplash");
    UIView::setAnimationDuration(0.35);
    // The callback holds only a weak reference, so a screen freed before the 0.35 s fade ends is
    // not called.
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    UIView::setAnimationDidStopSelector([weakSelf](const std::string&, bool, void*) {
        if (auto self = weakSelf.lock()) static_cast<SurahViewController&>(*self).splashDidStop();
    });
    imgSplash->setAlpha(0);
    UIView::commitAnimations();
}

void SurahViewController::splashDidStop() {
    animatingSplash_ = false;
    if (imgSplash) imgSplash->removeFromSuperview();
    imgSplash.reset();
    // makeRefusedTurn runs only after the splash picture is removed.
    makeRefusedTurn();
}

void SurahViewController::viewWillDisappear(bool) {
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    // Gives up the download delegate only if this screen still holds it.
    if (app && app->downloadDelegate() == this) app->setDownloadDelegate(nullptr);
    if (isShowingSurahInfo_) surahNameButtonPressed();
    if (showingDialControl_) hideDialControl();
    // Playback is stopped and the media keys released before the place is kept and saved and the
    // screen marked hidden.
    stopIfPlaying();
    listenForMediaKeys(false);
    keepTopRow();  // for a turn made while the screen is covered
    usePrevOffset_ = true;
    saveCurrentSurahAndVerse();
    viewIsVisible_ = false;
    if (tblVerses) tblVerses->setOpaque(true);
    if (!LumenoSDKAppDelegate::isSleepEnabled()) LumenoSDKAppDelegate::enableSleep();
}

void SurahViewController::viewDidUnload() {
    // Undoes observeNotifications: every handler and the timer go, so no callback reaches a screen
    // that has no view.
    NSNotificationCenter::defaultCenter().removeObserver(this);
    if (idleTimer_) idleTimer_->invalidate();
    idleTimer_.reset();
    dateLastActivity_.reset();
    IsInLandscape_ = false;
    viewIsVisible_ = false;
    mouseLocation_.reset();
    imgDownArrowReciter_.reset();
    imgDownArrowTranslation_.reset();
    // Views made in code go with the view; the rebuilt view makes its own and loads the
    // chapter again at the current verse.
    viewFastScroll.reset();
    viewFastScrollBezel.reset();
    viewTajweedBar.reset();
    RequiresReload_ = true;
    viewUnloaded_ = true;
}

// ---- Rotation ----

bool SurahViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) {
    // Upside-down is always refused. A turn canTurnLandscape rejects is remembered in
    // turnRefused_; an accepted one clears it, marks the screen rotating for 0.4 s and keeps the
    // top row to return to.
    if (orientation == UIInterfaceOrientationPortraitUpsideDown) return false;
    if (!canTurnLandscape(orientation)) {
        turnRefused_ = orientation;
        return false;
    }
    turnRefused_.reset();
    isRotating_ = true;
    RunLoop::main().performAfterDelay(this, 0.4, [this] { resetisRotating(); }, "resetisRotating");
    keepTopRow();
    return true;
}

void SurahViewController::keepTopRow() {
    // Clears the old row first, so with no table none is kept. The probe sits one point inside the
    // table's top: at offset 1200 it finds the row under y = 1201.
    topIndexPathBeforeRotation_.reset();
    if (tblVerses) {
        const CGPoint top = tblVerses->contentOffset();
        topIndexPathBeforeRotation_ = tblVerses->indexPathForRowAtPoint(CGPoint{1, top.y + 1});
    }
}

void SurahViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, double) {
    // Lays out for the target orientation without animations of its own, then brings the kept row
    // back unless the options dial is showing.
    if (isLandscape(orientation)) prepareForLandscapeWithAnimation(false, false);
    else prepareForPortraitWithAnimation(false, false);
    IsInLandscape_ = isLandscape(orientation);
    if (!showingDialControl_) bringSelectedVerseToTop(topIndexPathBeforeRotation_, false, IsInLandscape_);
}

void SurahViewController::didRotateFromInterfaceOrientation(UIInterfaceOrientation) {
    // Takes the orientation from the status bar, the state the turn ended in.
    IsInLandscape_ = statusBarIsLandscape();
    if (IsInLandscape_) setupForLandscape();
    else setupForPortrait();
}

void SurahViewController::bringSelectedVerseToTop(const std::optional<NSIndexPath>& indexPath, bool animated, bool) {
    if (!tblVerses) return;
    // The new width gives new heights: lay the table out again before placing the row.
    invalidateRowHeights();
    tblVerses->layoutIfNeeded();
    tblVerses->reloadData();
    // A place kept at the chapter's end scrolls to the end instead of to a row, unless the dial is
    // showing.
    if (keptAtEnd_ && !showingDialControl_) {
        currTblOffset_.y = 0;
        scrollToChapterEnd();
        return;
    }
    // With no kept row, or one beyond the reloaded rows, the offset is left where the reload put
    // it.
    if (!indexPath || indexPath->row >= numberOfVerseRows()) return;
    currTblOffset_.y = 0;
    // Past the content's end only while the options panel covers the foot of the table.
    const double top = getTopOffsetForRow(indexPath->row);
    // A row near the end is capped at the furthest offset: a row top of 3000 with a maximum of
    // 2480 gives 2480.
    const double y = showingDialControl_ ? top : std::min(top, tblVerses->maximumContentOffset().y);
    tblVerses->setContentOffset(CGPoint{0, y}, animated);
}

// ---- Header ----

void SurahViewController::btnIndexPressed() {
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance()) app->hideSurahView();
}

void SurahViewController::btnReciterPressed() {
    // Closes the chapter-info panel and stops playback before the picker opens.
    if (isShowingSurahInfo_) surahNameButtonPressed();
    stopIfPlaying();
    auto picker = std::make_shared<PickReciterController>();
    picker->setSurah(iCurrentSurah_);
    presentHeaderPicker(picker, btnReciter.get(), imgDownArrowReciter_.get());
}

void SurahViewController::btnTranslatorPressed() {
    if (isShowingSurahInfo_) surahNameButtonPressed();
    stopIfPlaying();
    // The place is saved before the translation can change.
    saveCurrentSurahAndVerse();
    didRecentlyChangeTrans_ = true;
    presentHeaderPicker(std::make_shared<PickTranslationController>("SurahOptions"), btnTranslation.get(),
                        imgDownArrowTranslation_.get());
}

void SurahViewController::presentHeaderPicker(const std::shared_ptr<UIViewController>& picker, UIButton* button,
                                              UIView* arrow) {
    UIButton* anchor = pickerAnchor(button);
    // Off the iPad, or with an anchor not yet in a window, the picker is presented as a modal
    // screen instead of a popover.
    if (!LumenoSDKAppDelegate::IsDeviceIPad() || !anchor || !anchor->window()) {
        presentModalViewController(picker, true);
        return;
    }
    // The header's buttons are wider than their names: the arrow points at the name drawn, the
    // popover clears the whole button.
    CGRect rect = anchor->bounds();
    // Narrowing applies only when the anchor is the pressed button: a title at x 40 width 90 and
    // an arrow at x 135 width 10 give x 40 width 105, at the button's full height.
    if (anchor == button) {
        anchor->layoutIfNeeded();
        CGRect name = anchor->titleLabel()->frame();
        if (arrow && arrow->superview() == anchor) name = CGRectUnion(name, arrow->frame());
        if (name.size.width > 0) rect = CGRect{{name.origin.x, rect.origin.y}, {name.size.width, rect.size.height}};
    }
    createPopoverViewWithController(picker).presentPopoverFromRect(rect, anchor, UIPopoverArrowDirectionAny, true);
}

void SurahViewController::surahNameButtonPressed() {
    if (!viewSurahInfoHUD || !viewSurahDisplay) return;
    // The panel is attached on first use and afterwards only faded in and out by alpha.
    if (viewSurahInfoHUD->superview() != viewSurahDisplay.get()) viewSurahDisplay->addSubview(viewSurahInfoHUD);
    isShowingSurahInfo_ = !isShowingSurahInfo_;
    viewSurahInfoHUD->setFrame(viewSurahDisplay->bounds());
    if (tblSurahInfo) tblSurahInfo->reloadData();
    UIView::beginAnimations("ShowHideSurahInfo");
    UIView::setAnimationDuration(0.25);
    // Fades over 0.25 s to the opposite of its current alpha, flipping with isShowingSurahInfo_.
    viewSurahInfoHUD->setAlpha(viewSurahInfoHUD->alpha() == 0 ? 1 : 0);
    UIView::commitAnimations();
}

void SurahViewController::updateSurahNameButton() {
    if (isShowingSurahInfo_ && tblSurahInfo) tblSurahInfo->reloadData();
    resetHeader();
}

void SurahViewController::updateTranslationLabel() {
    // Does nothing before the view is loaded or after it was unloaded.
    if (!isViewLoaded() || viewUnloaded_ || !btnTranslation) return;
    const std::string title =
        ChapterInfo::getTranslationNameForNumber(static_cast<int>(defaults().integerForKey("CurrentTranslationv22")));
    btnTranslation->setFont(captionFont(title, "Helvetica-Bold", 13));
    btnTranslation->setTitle(title, UIControlStateNormal);
    btnTranslation->setTitle(title, UIControlStateHighlighted);
    // The arrow sits 5 points past the title's drawn width: an 80-point title puts it at x 85.
    const double width = btnTranslation->font() ? sizeWithFont(title, *btnTranslation->font()).width : 0;
    placeArrow(*btnTranslation, imgDownArrowTranslation_, width + 5, UIViewAutoresizingNone);
}

void SurahViewController::updateReciterLabel() {
    if (!isViewLoaded() || viewUnloaded_ || !btnReciter) return;
    sqlite3* db = userDb();
    // The saved reciter is resolved for this chapter, and the result is kept in currentReciter_
    // for the label and the speaker check.
    currentReciter_ = ChapterInfo::getResolvedReciterCode(
        db, static_cast<int>(defaults().integerForKey("CurrentReciterv22")), iCurrentSurah_);
    const std::string title = ChapterInfo::getReciterShortNameFromNumber(currentReciter_);
    btnReciter->setFont(captionFont(title, "Helvetica-Bold", 13));
    btnReciter->setTitle(title, UIControlStateNormal);
    btnReciter->setTitle(title, UIControlStateHighlighted);
    // Kept at the right end as the button widens in landscape.
    placeArrow(*btnReciter, imgDownArrowReciter_, btnReciter->frame().size.width - 10,
               UIViewAutoresizingFlexibleLeftMargin);
    if (!btnPlay) return;

    // otherAudio turns true at the first other reciter, compared by resolved code, whose audio for
    // this chapter is continuous or installed, and the loop stops there.
    bool otherAudio = false;
    for (int i = 0; i < ChapterInfo::getTotalRecitersCount() && !otherAudio; ++i) {
        const int code = ChapterInfo::getResolvedReciterCode(db, i, iCurrentSurah_);
        if (code == currentReciter_) continue;
        otherAudio = (ChapterInfo::doesReciterSupportContRecitation(code) &&
                      ChapterInfo::isSurahAudioContinuous(db, iCurrentSurah_, i)) ||
                     ChapterInfo::isSurahAudioInstalled(db, iCurrentSurah_, i);
    }
    const bool ready = (ChapterInfo::doesReciterSupportContRecitation(currentReciter_) &&
                        ChapterInfo::isSurahAudioContinuous(db, iCurrentSurah_, currentReciter_)) ||
                       ChapterInfo::isSurahAudioInstalled(db, iCurrentSurah_, currentReciter_);
    // Four speaker images: ready or not, each with or without other reciters' audio; a ready
    // speaker is drawn at 0.8 alpha.
    const char* normal;
    const char* highlighted;
    if (!ready) {
        normal = otherAudio ? "sound-multi.png" : "sound-dead.png";
        highlighted = otherAudio ? "sound-multi-t.png" : "sound-ready.png";
        btnPlay->setAlpha(1);
    } else {
        normal = otherAudio ? "sound-ready-plus.png" : "sound-ready.png";
        highlighted = otherAudio ? "sound-ready-plus-t.png" : "sound-t.png";
        btnPlay->setAlpha(0.8);
    }
    btnPlay->setImage(UIImage::imageNamed(normal), UIControlStateNormal);
    btnPlay->setImage(UIImage::imageNamed(highlighted), UIControlStateHighlighted);
}

void SurahViewController::refreshTheme() {
    if (!isViewLoaded()) return;
    // The paper widens to the right of its ruled verse-number column, which keeps its place.
    if (imgBG) {
        UIImagePtr paper = UIImage::imageNamed("sura-bg.png");
        imgBG->setImage(paper ? paper->stretchableImageWithLeftCapWidth(159, 0) : nullptr);
    }
    if (imgHeaderCover) {
        UIImagePtr cover = UIImage::imageNamed("sura-header-cover.png");
        imgHeaderCover->setImage(cover ? cover->stretchableImageWithLeftCapWidth(159, 0) : nullptr);
    }
    if (btnBackToIndex) {
        UIImagePtr back = UIImage::imageNamed("sura-button.png");
        UIImagePtr backTouched = UIImage::imageNamed("sura-button-t.png");
        // The back button's images keep a 16-point left cap and stretch past it.
        btnBackToIndex->setBackgroundImage(back ? back->stretchableImageWithLeftCapWidth(16, 0) : nullptr,
                                           UIControlStateNormal);
        btnBackToIndex->setBackgroundImage(backTouched ? backTouched->stretchableImageWithLeftCapWidth(16, 0) : nullptr,
                                           UIControlStateHighlighted);
    }
    if (btnTopOptionBar) {
        UIImagePtr bar = UIImage::imageNamed("sura-navbar.png");
        UIImagePtr stretched = bar ? bar->stretchableImageWithLeftCapWidth(159, 0) : nullptr;
        btnTopOptionBar->setBackgroundImage(stretched, UIControlStateNormal);
        btnTopOptionBar->setBackgroundImage(stretched, UIControlStateHighlighted);
    }
    if (tblSurahInfo) tblSurahInfo->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    if (lblSurahInfoNotice) lblSurahInfoNotice->setText(Language::get("Tap sura name again to close", "Tap sura name again to close"));
}

void SurahViewController::willBeginDownloadingAudio() {
    // Both buttons stay disabled until the finished-download notification enables them again.
    if (btnPlay) btnPlay->setEnabled(false);
    if (btnReciter) btnReciter->setEnabled(false);
}

void SurahViewController::didFinishDownloadingAudio() {
    if (btnPlay) btnPlay->setEnabled(true);
    if (btnReciter) btnReciter->setEnabled(true);
}
