#pragma once
// The reading screen: one chapter as a table of verse rows (Arabic and translation) under a
// header with the chapter name, reciter and translation buttons and the chapter-information
// panel. Made once from the interface "SurahView" and reused for every chapter.
//
// Lock order: the reading-screen lock (readingScreenLock) is taken before the data-store
// lock and never while holding it; it is held only while the per-verse records are rebuilt.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Classes/App/ShellScreens.h"
#include "Classes/Audio/MXAudioPlayerFadeOperation.h"
#include "Classes/Core/Bookmark.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/GlyphEngine/ArabicFont.h"
#include "Classes/GlyphEngine/ArabicVerseMeta.h"
#include "Classes/Support/EventInterceptWindow.h"
#include "Classes/Reading/TranslationMeta.h"
#include "platform/foundation/NSDate.h"
#include "platform/media/AVAudioPlayer.h"
#include "platform/media/AVAudioSession.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/hosting/UIActionSheet.h"
#include "platform/ui/hosting/UITableView.h"
#include "platform/ui/hosting/UIPopoverController.h"
#include "platform/ui/hosting/UIViewController.h"

class NSTimer;
class SurahViewCell;
class SurahVerseView;
class SurahOptionsHUD;
class FastScrollView;
class FastScrollViewDelegate;
class VerseClipFiles;
class PlayNextAyasController;
class AyaRepeatController;

class SurahViewController : public UIViewController,
                            public ReadingScreen,
                            public UITableViewDataSource,
                            public UITableViewDelegate,
                            public LumenoSDKAppDownloadDelegate,
                            public AVAudioPlayerDelegate,
                            public AVAudioSessionDelegate,
                            public MXAudioPlayerFadeOperationDelegate,
                            public UIPopoverControllerDelegate,
                            public UIActionSheetDelegate,
                            public EventInterceptWindowDelegate {
public:
    SurahViewController();
    ~SurahViewController() override;

    // Registers the interface "SurahView" (done by the constructor as well).
    static void registerInterface();
    static std::mutex& readingScreenLock();

    // ---- Outlets, wired by the "SurahView" builder ----
    std::shared_ptr<UIButton> btnBackToIndex, btnSurahNameOptionsBar, btnReciter, btnTranslation, btnPlay,
        btnTopOptionBar, btnTopLeftOrnTop, btnTopRightOrnTop, btnLeftOrnament, btnRightOrnament;
    std::shared_ptr<UILabel> lblSurahName, lblLoading, lblSurahInfoNotice;
    std::shared_ptr<UIImageView> imgSurahName, imgBG, imgHeaderCover, imgOrnamentsUnderLay;
    std::shared_ptr<UIView> viewSurahDisplay, viewSurahInfoHUD;
    // The header bar; under it the strip of reciter, play and translation that landscape
    // slides out of sight behind the bar; the chapter buttons only landscape shows.
    std::shared_ptr<UIView> viewEverything, viewTopOptionsBar, viewSurahDispAndOrnaments, viewTopLSButtons;
    // The header bar's back button, chapter name, ornaments and landscape chapter buttons.
    std::shared_ptr<UIView> viewTopButtonsAndTitles;
    std::shared_ptr<UIButton> btnLSNextSurah, btnLSPrevSurah;
    std::shared_ptr<UIImageView> imgSplash;
    std::shared_ptr<UITableView> tblVerses, tblSurahInfo;
    std::shared_ptr<UIActivityIndicatorView> progressIndicator;

    // ---- Chapter set-up and per-verse data ----
    void setupBasicSurah(int surah, int verse, bool play);
    void setupSurah(int surah, int verse, bool play);
    void asyncSurahReload();
    void refreshVerseHeights();
    void translationDidChange();
    // The chapter loaded again shortly, when a reload is due.
    void reloadSurahSoon();
    void arabicFontChanged();
    void reciterDidChange() { updateReciterLabel(); }
    void tafsirDidChange() {}
    void saveCurrentSurahAndVerse() override;
    void restoreLastSavedVerse();
    int getTranslatorID() const { return iCurrentTranslation_; }
    std::string getTranslationForSurah(int surah, int index) const;
    void cleanupLeavingSurahView() { verseMetaData_.clear(); }
    bool isTranslationInstalled(int) const { return true; }
    bool isSurahAvailable(int) const { return true; }

    // ---- Rows, offsets, highlighting, chapter navigation ----
    int numberOfVerseRows() const;
    int rowToVerse(int row) const;
    int verseToRow(int verse) const;
    // Whether a row of the verse table is a translation row.
    bool isTranslationRow(int row) const;
    // The height the verse table gives a row (measured once, then cached).
    double heightForVerseRow(int row);
    // The row's height when known or cheap; for a translation not yet measured, a guess from
    // its length.
    double estimatedHeightForVerseRow(int row);
    int getTopOffsetForRow(int row, bool landscape = false);
    double getHeightForVerse(int verse, bool landscape = false);
    void highlightVerse(int verse, bool jump, bool animated, bool force, bool ignorePassingToTrans);
    void highlightVerse(int verse, bool jump, bool animated, bool force) { highlightVerse(verse, jump, animated, force, false); }
    void highlightVerse(int verse, bool jump, bool animated) { highlightVerse(verse, jump, animated, false); }
    void highlightVerse(int verse, bool jump);
    void highlightForPlayingVerse(int verse, bool stopPlaying, bool ignorePassingToTrans);
    void highlightForPlayingVerse(int verse, bool stopPlaying) { highlightForPlayingVerse(verse, stopPlaying, false); }
    int getNextAvailableSurah() const;
    int getPrevAvailableSurah() const;
    void showNextSurahNow();
    void showPreviousSurahNow();
    void showNextSurah() { showNextSurahNow(); }
    void showPreviousSurah() { showPreviousSurahNow(); }
    void hideVersesBeforeLoading(bool hideTable, bool usePrevOffset);
    void showVersesAfterLoading(bool);
    void reloadVisibleRows();
    void refreshSurahView() override;
    // The row view shown for a row, or null when the row is not on screen.
    SurahVerseView* rowViewAt(int row);

    // ---- Bookmarks, notes, search marks, idle control ----
    void reloadBookmarksMap();
    bool isVerseBookmarked(int verse) const;
    bool verseHasNote(int verse) const;
    bool isReflectingSearch(int verse) const;
    bool isVerseLastAudioBookmark(int surah, int verse) const;
    void addOrRemoveBookmarkForVerse(int verse) { addOrRemoveBookmarkForVerse(verse, 0); }
    void addOrRemoveBookmarkForVerse(int verse, int group);
    void bookmarkDidChange() {
        reloadBookmarksMap();
        updateBadge();
    }
    // A saved search's hits were marked or unmarked: the verse badges shown follow at once.
    void searchMarksDidChange();
    void updateBookmarkForVerse(int verse, int surah) override;
    void checkIdleTimeout();
    // Follows two fingers on verse rows and logs a zoom past 100 points; never takes the event.
    bool interceptEvent(UIEvent* event) override;
    const std::map<int, std::shared_ptr<Bookmark>>& bookmarkedVerseMap() const { return dictBookmarkedVerseMap_; }

    // ---- Entry points of the verse options panel, the note editor and the audio ----
    // A subclass or the panel's owner replaces them; here they keep the screen's state only.
    virtual void showDialControlForVerseCell(SurahViewCell* cell, SurahVerseView* row, UITableView* table, int verse,
                                             int surah);
    virtual void showNotesViewForVerse(int verse);
    virtual void hideDialControl();
    // Closes what lies over the verses (the options and information panels, the play-option
    // sheets, the landscape options sheet): a verse asked for from elsewhere is shown bare.
    void closePanels();
    virtual void selectVerseOnTopOfScreen();
    virtual void tajweedBarDisplayToggled(bool animated);
    // Keeps the row at the top of the table after a re-layout.
    void bringSelectedVerseToTop(const std::optional<NSIndexPath>& indexPath, bool animated, bool landscape);

    // ---- Recitation playback (Classes/Audio, SurahViewController+Audio*.cpp) ----
    void playStopOrDownload();
    void playNextVerseForSelectedVerse(int verse);
    void stopIfPlaying();
    void stopPlaying() { stopPlaying(true, true); }
    void stopPlaying(bool hideControls, bool animated);
    void checkContinuousPlayback();
    std::string getPathToVerseAudioForVerse(int verse, bool inBg);
    void fadeIn(double seconds);
    // True when a fade-out was started (the player then pauses at its end).
    bool fadeOut(double seconds);
    void audioPlayerDidFinishPlaying(AVAudioPlayer& player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(AVAudioPlayer& player, const NSError& error) override;
    void audioPlayerBeginInterruption(AVAudioPlayer& player) override;
    void audioPlayerEndInterruption(AVAudioPlayer& player) override;
    void beginInterruption() override;
    void endInterruption() override;
    void fadeOperationFinished(const std::shared_ptr<AVAudioPlayer>& player) override;
    // End of a verse: repeats, groups and the chapter rule.
    void finishedPlayingVerseMoveToNext();
    void setCorrectSurahRepeatButton();
    void setCorrectAyahRepeatButton();
    void playVerseDidChange();
    void surahRepeatDidChange();
    void ayahRepeatDidChange();
    // Verses after the first of a group by its index; 0 for an index outside 0 to 13.
    static int verseGroupSize(int index);
    // Audio bar, bubbles, seek overlay and play-option sheets.
    void showAudioControls(bool animated);
    void hideAudioControls(bool animated);
    void showBottomAudioBar(bool animated, bool alterBubbles);
    void hideBottomAudioBar(bool animated, bool alterBubbles);
    void showLSAudioBar(bool animated, bool alterBubbles);
    void hideLSAudioBar(bool animated, bool alterBubbles);
    void showAudioFFRRHUD(int kind);
    void hideAudioFFRRHUD();
    void btnPlayNextPressed();
    void btnAyahRepeatPressed();
    void dismissNextAyahOptionSheet();
    void dismissAyahRepeatOptionSheet();
    // A tap outside the tablet's popover closed a play-option sheet.
    void playOptionsPopoverDismissed();
    // Transport: pause, hold to seek, tap to skip, remote control.
    void btnAudioPausePressed();
    void btnAudioFingerDown(UIButton* button);
    void btnAudioFingerUp();
    void btnAudioFFPressed();
    void btnAudioRRPressed();
    void seekForward();
    void seekBackward();
    void remoteControlReceivedWithEvent(UIEvent* event) override;
    void registerRemoteEvents() override;
    void unregisterRemoteEvents() override;
    bool canBecomeFirstResponder() const override { return true; }
    // The window's media keys reach the screen while it shows.
    void listenForMediaKeys(bool on);
    // Tells the desktop's media controls what plays now.
    void showNowPlaying();

    // ---- Download progress panel (Classes/Audio, SurahViewController+AudioDownload.cpp) ----
    std::shared_ptr<UIView> viewDownloadAudioProgress, viewDownloadAudioProgressContainer;
    std::shared_ptr<UIProgressView> downloadAudioProgressBar;
    std::shared_ptr<UILabel> lblAudioDownloadDetails;
    std::shared_ptr<UIButton> btnAudioDownloadCancel;
    // Rebuilds the panel from the running download (stopping playback), or hides it.
    void checkDownloadStatus();
    void cancelAudioDownload();
    void didBeginDownloading() override;
    void didUpdateFileSize(int bytes) override;
    void didUpdateDownloadProgress(float progress) override;
    void willPerformAudioSetup() override;
    void downloadRequiresRefreshOfStatus() override;
    void didEndDownloading() override;

    std::shared_ptr<UIView> viewBottomAudioBar, viewLandscapeAudioBar, viewTopRepeatBubbles, viewFFRRHud,
        viewAirPlayControl, viewLandscapeAirPlayControl;
    std::shared_ptr<UIImageView> imgBottomAudioBG, imgFFRRType;
    std::shared_ptr<UIButton> btnBottomAudioRR, btnBottomAudioPause, btnBottomAudioFF, btnLandscapeAudioRR,
        btnLandscapeAudioPause, btnLandscapeAudioFF, btnSurahRepeatBubble, btnAyahRepeatBubble;
    std::shared_ptr<UILabel> lblAyahRepeatCount, lblFFRR;

    const std::shared_ptr<AVAudioPlayer>& CurrentAudioPlayer() const { return CurrentAudioPlayer_; }
    bool isUsingContinuousPlayback() const { return isUsingContinuousPlayback_; }
    bool isPaused() const;
    bool isShowingBubbles() const { return isShowingBubbles_; }
    bool isShowingPlayOptions() const { return isShowingPlayOptions_; }
    bool isShowingFFRRHUD() const { return isShowingFFRRHUD_; }
    float currentVerseBeginTime() const { return currentVerseBeginTime_; }
    float nextVerseBeginTime() const { return nextVerseBeginTime_; }
    int ayahRepeatCount() const { return ayahRepeatCount_; }
    int playedVerseRange() const { return playedVerseRange_; }
    int startedPlayingFromVerse() const { return startedPlayingFromVerse_; }
    int lastVersePart() const { return lastVersePart_; }
    const VerseClipFiles& clipFiles() const { return *clipFiles_; }
    const std::shared_ptr<PlayNextAyasController>& optionsview() const { return optionsview_; }
    const std::shared_ptr<AyaRepeatController>& ayahOptionsView() const { return ayahOptionsView_; }
    size_t runningFades() const { return fadeQueues_->running(); }
    bool fadesWaitingOnClock() const { return fadeQueues_->waitingOnClock(); }

    // ---- Life cycle, rotation, header ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) override;
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(UIInterfaceOrientation fromOrientation) override;
    void resetisRotating() { isRotating_ = false; }
    void btnIndexPressed();
    void btnReciterPressed();
    void btnTranslatorPressed();
    void surahNameButtonPressed();
    // The chapter name: in landscape a sheet of the reciter, translation and chapter
    // information; in portrait the information panel.
    void surahNameOptionsPressed();
    void actionSheetClickedButtonAtIndex(UIActionSheet* sheet, int buttonIndex) override;
    UIActionSheet* landscapeOptionsSheet() const { return landscapeOptionsSheet_.get(); }
    void updateSurahNameButton();
    void updateReciterLabel();
    void updateTranslationLabel();
    void refreshTheme();
    void willBeginDownloadingAudio();
    void didFinishDownloadingAudio();
    // The chapter-information panel's rows (5, or 7 with another name).
    int surahInfoRowCount() const;

    // ---- Table data source and delegate (both tables) ----
    int numberOfSectionsInTableView(UITableView*) override { return 1; }
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCellPtr cellForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    double estimatedHeightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    void scrollViewDidScroll(UIScrollView* scrollView) override;
    void scrollViewDidEndDragging(UIScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(UIScrollView* scrollView) override;
    bool scrollViewShouldScrollToTop(UIScrollView* scrollView) override;
    void scrollViewDidScrollToTop(UIScrollView* scrollView) override;

    // ---- Verse options panel, Tajweed bar, rotation gate (panel helper's block) ----
    // The panel, made on first use; it keeps its own views and dialogs.
    SurahOptionsHUD& optionsHUD();
    void setICurrentVerse(int verse) { iCurrentVerse_ = verse; }
    void setDateLastActivity(const NSDate& date) { dateLastActivity_ = date; }
    const std::optional<NSDate>& dateLastActivity() const { return dateLastActivity_; }
    // Stops playback, closes the panel and brings the tab bar back before another tab shows.
    void cleanupStateClosingView();
    // Whether the device may turn now (never while a chapter loads or the panel is open).
    bool canTurnLandscape(int orientation) const;
    // Lays the header and display out for an orientation (no animation of its own).
    void layoutHeader(bool landscape);
    // Brings the layout in line with the status bar's orientation, as an initial set-up.
    void followStatusBarOrientation();
    // Whether the layout is laid out for the orientation the status bar shows.
    bool layoutFollowsStatusBar() const;
    // A turn made while a page or another tab covered the screen, made now as one in front.
    void followTurnMadeWhileCovered();
    bool animatingSplash() const { return animatingSplash_; }

    // ---- Tablet: pickers open in the screen's one popover ----
    UIPopoverController* popoverView() const { return popoverView_.get(); }
    // Reuses the popover for the new content (clearing its pass-through views) or makes it.
    UIPopoverController& createPopoverViewWithController(std::shared_ptr<UIViewController> controller);
    bool popoverControllerShouldDismissPopover(UIPopoverController*) override { return true; }
    void popoverControllerDidDismissPopover(UIPopoverController* popover) override;
    void showSplashFade();
    void splashDidStop();
    std::shared_ptr<UIView> viewTajweedBar;
    std::shared_ptr<UIButton> btnTajweedQalqala, btnTajweedIqlab, btnTajweedIdgham, btnTajweedIkhfa, btnTajweedGhunna;
    std::shared_ptr<UIImageView> imgNoteCover;
    void setupTajweedBar();
    // The legend's rule names in the interface language.
    void nameTajweedRules();
    void showTajweedBar(bool animated);
    void hideTajweedBar(bool animated);
    void tajweedButtonPressed(UIButton* button);
    // Fast scrolling: the strip beside the verses and its "Goto Verse" preview.
    std::shared_ptr<FastScrollView> viewFastScroll;
    std::shared_ptr<UIView> viewFastScrollBezel;
    std::shared_ptr<UILabel> lblGotoVerse, lblFastScrollVerse;
    std::shared_ptr<UIImageView> imgFastScrollCol, imgFastScrollArrows;
    void setupFastScroll();  // makes the strip once, the screen taking its events
    void fastScrollTapped();
    void updateFastScrollPreview(CGPoint point);
    void showFastScrollPreview(CGPoint point);
    void hideFastScrollPreview();
    void cancelFastScrollPreview();
    bool isShowingFastScrollView() const { return isShowingFastScrollView_; }
    int iVerseToJumpTo() const { return iVerseToJumpTo_; }
    bool isShowingFastScrollView_ = false;
    int iVerseToJumpTo_ = 1;
    std::shared_ptr<FastScrollViewDelegate> fastScrollBridge_;
    // Landscape and portrait layouts (animated, initial set-up); NO when nothing was done.
    bool prepareForLandscapeWithAnimation(bool animated, bool settingupInitialView);
    bool prepareForPortraitWithAnimation(bool animated, bool settingupInitialView);
    void setupForLandscape();
    void setupForPortrait();
    bool isRotating() const { return isRotating_; }
    std::shared_ptr<SurahOptionsHUD> optionsHUD_;

    // ---- Properties ----
    int iCurrentSurah() const { return iCurrentSurah_; }
    int shownSurah() const override { return iCurrentSurah_; }
    // Where Play starts: the chosen verse, or the chapter's top (-1) when none is chosen.
    int verseToPlayFrom() const override { return selectedVerse_ >= 1 ? selectedVerse_ : -1; }
    void setICurrentSurah(int surah) { iCurrentSurah_ = surah; }
    int iCurrentVerse() const { return iCurrentVerse_; }
    int selectedVerse() const { return selectedVerse_; }
    int iCurrentPlayingVerse() const { return iCurrentPlayingVerse_; }
    int iCurrentTranslation() const { return iCurrentTranslation_; }
    const std::shared_ptr<ArabicFont>& fontLoader() const { return fontLoader_; }
    bool settingUpSurah() const { return settingUpSurah_; }
    bool isSwitchingSurah() const { return isSwitchingSurah_; }
    bool RequiresReload() const { return RequiresReload_; }
    void setRequiresReload(bool on) { RequiresReload_ = on; }
    bool IsInPlayMode() const { return IsInPlayMode_; }
    void setIsInPlayMode(bool on) { IsInPlayMode_ = on; }
    bool IsInLandscape() const { return IsInLandscape_; }
    void setIsInLandscape(bool on) { IsInLandscape_ = on; }
    bool showingDialControl() const { return showingDialControl_; }
    // Closing the panel makes a turn refused while it was open.
    void setShowingDialControl(bool on);
    bool isShowingSurahInfo() const { return isShowingSurahInfo_; }
    bool viewIsVisible() const { return viewIsVisible_; }
    bool globalShouldStartPlaying() const { return globalShouldStartPlaying_; }
    int currentReciter() const { return currentReciter_; }
    const std::vector<std::string>& translationArr() const { return translationArr_; }
    const std::map<int, std::shared_ptr<ArabicVerseMeta>>& verseMetaData() const { return verseMetaData_; }
    const std::map<int, std::shared_ptr<TranslationMeta>>& transHeightMeta() const { return transHeightMeta_; }
    void setUsePrevOffset(bool on) { usePrevOffset_ = on; }
    CGPoint currTblOffset() const { return currTblOffset_; }

private:
    bool hasTranslation() const { return iCurrentTranslation_ != 0; }
    bool hasInvocationRow() const { return iCurrentSurah_ != 1 && iCurrentSurah_ != 9; }
    // The verse a reload or a later start opens at to come back to the current one: the invocation
    // row chosen here is kept as the chapter's top (-1), since a verse 0 asked for (by a link, say)
    // opens as verse 1.
    int placeToKeep() const {
        if (placeScrolledTo_) return hasInvocationRow() && *placeScrolledTo_ == 0 ? -1 : *placeScrolledTo_;
        return hasInvocationRow() && iCurrentVerse_ == 0 && selectedVerse_ == 0 ? -1 : iCurrentVerse_;
    }
    // While a recitation is on (paused or not) it keeps its verse selected, and a scroll's end
    // leaves the selection alone: the verse the reader scrolled to is kept here as the place
    // (none while the recited verse stays in view), and selected once the recitation stops. Any
    // selection or jump clears it.
    std::optional<int> placeScrolledTo_;
    // A scroll came to rest: the verse it brings to the top edge becomes the place (see
    // selectVerseOnTopOfScreen), and the current verse too unless a recitation keeps it.
    void takePlaceScrolledTo();
    // The row at the top edge of the verses.
    std::optional<NSIndexPath> rowAtTopEdge() const;
    // The verse a scroll's end takes as the place; none while the current verse stays in view.
    std::optional<int> verseScrolledTo() const;
    // Selects the verse a scroll brought to the top edge; the next scroll's end takes its own.
    void selectVerseScrolledTo(int verse);
    // A flick still gliding comes to rest where it is now, its verse taken as at its end.
    void endGlide();
    // The chapter was loaded at the place an earlier run kept (see viewDidLoad).
    bool placeFromLastRun_ = false;
    // The verse at the top edge becomes the current verse where the one loaded could not reach it.
    void takeVerseAtTopEdge();
    // Verse index a (verse a + 1) of a row; -1 for the invocation row.
    int verseIndexOfRow(int row) const;
    static bool statusBarIsLandscape();
    static int wrapSurah(int surah);
    // A chapter change from the arrows or the end of a recitation: reset, fade, reload.
    void switchToSurah(int surah, bool play);
    void invalidateRowHeights();
    // The cached heights of the current width and orientation, emptied when those changed.
    std::vector<double>& currentRowHeights();
    void updateBadge();
    void resetHeader();
    void markRowSelected(int row, bool selected, bool deselectInTable);
    // Takes the selection mark off the selected verse's rows.
    void unmarkSelectedVerse();
    // The verse a recitation ran to was selected by it, not by the reader: none is chosen after
    // it, and a scroll takes the verse it brings to the top. The place kept stays.
    void forgetRecitedSelection();
    // Selects the row with the table, which scrolls it to the top.
    void scrollRowToTop(int row, bool animated, int rows);
    void setRowPlaying(int row, bool on);
    void observeNotifications();
    void presentFirstRunScreen();
    bool firstRunScreenDue();  // the tips or the notice is still to come up
    UITableViewCellPtr surahInfoCell(UITableView* tableView, int row);
    // Heights in the chapter-information table: of a caption and value, and of the origin's
    // remark beneath them (0 without one).
    struct SurahInfoHeights {
        double line, remark;
    };
    SurahInfoHeights surahInfoHeights(const UITableView& table) const;
    sqlite3* userDb() const;
    sqlite3* contentDb() const;

    int iCurrentSurah_ = 1;
    int iCurrentVerse_ = -1;
    int selectedVerse_ = -1;
    // The current verse was taken from the top edge when a scroll ended, not chosen: the next
    // scroll's end takes the verse at the top edge again, even one still in view.
    bool verseFollowsScroll_ = false;
    int iCurrentPlayingVerse_ = -1;
    int iCurrentTranslation_ = 0;
    std::vector<std::string> translationArr_;
    bool translationMissing_ = false;  // translationArr_ holds the notice: the translation has no text here
    std::map<int, std::shared_ptr<ArabicVerseMeta>> verseMetaData_;
    std::map<int, std::shared_ptr<TranslationMeta>> transHeightMeta_;
    std::shared_ptr<ArabicFont> fontLoader_;
    bool canRecreateFontLoader_ = false;
    bool settingUpSurah_ = false;
    bool isSwitchingSurah_ = false;
    bool RequiresReload_ = false;
    // The interface language the rows were last shown in (their verse numbers' digits).
    std::string rowsLanguage_;
    bool viewUnloaded_ = true;
    bool resetVersePosition_ = false;
    bool usePrevOffset_ = false;
    CGPoint currTblOffset_{};
    bool highlightWithAnim_ = false;
    bool globalShouldStartPlaying_ = false;
    bool playAfterFirstRunScreen_ = false;  // a first-run screen stopped a recitation
    bool openTabletEditionOnAppear_ = false;  // the tablet's update notice offered its page
    bool didRecentlyChangeTrans_ = false;
    bool viewIsVisible_ = false;
    int iLastAudioSurah_ = 0, iLastAudioVerse_ = 0, iLastSetAudioCell_ = -1;
    bool firstTimePLay_ = true;
    bool IsInPlayMode_ = false;
    bool IsInLandscape_ = false;
    bool headerInLandscape_ = false;  // the layout layoutHeader last applied
    bool showingDialControl_ = false;
    bool isShowingSurahInfo_ = false;
    bool isRotating_ = false;
    bool animatingSplash_ = false;
    UIPopoverControllerPtr popoverView_;
    std::shared_ptr<UIActionSheet> landscapeOptionsSheet_;
    // The button a picker's popover points at: the chapter name in landscape.
    UIButton* pickerAnchor(UIButton* portraitButton) const;
    // A header picker: on a tablet in a popover at the button's name (with its arrow), else over the screen.
    void presentHeaderPicker(const std::shared_ptr<UIViewController>& picker, UIButton* button, UIView* arrow);
    bool ignoreProcessingScrollEvents_ = false;
    bool deceleratingTable_ = false;
    bool previouslyDragging_ = false;
    int currentReciter_ = 0;
    std::optional<NSIndexPath> topIndexPathBeforeRotation_;
    // The row at the top of the verses when a turn began, or when the screen was covered.
    void keepTopRow();
    // The table rests at its foot: the chapter's end is on screen, where End leaves it.
    bool tableRestsAtEnd() const;
    // Brings the chapter's last row to the foot of the verse area.
    void scrollToChapterEnd();
    // The place is the chapter's end: a new layout or a new start shows the end again, not the
    // verse that stood at the top of it. Set by the reader's scrolls, cleared by a jump to a verse.
    bool keptAtEnd_ = false;
    bool turnWhenShown_ = false;  // the device turned while the screen with its chapter was covered
    // The turn the gate refused last, made once it opens while the device still lies that way.
    std::optional<UIInterfaceOrientation> turnRefused_;
    // Turns the screen as the device lies once the gate that refused a turn opens again.
    void makeRefusedTurn();
    std::optional<NSIndexPath> mouseLocation_;
    std::map<int, std::shared_ptr<Bookmark>> dictBookmarkedVerseMap_;
    std::optional<NSDate> dateLastActivity_;
    float initialDistance_ = 0;  // between the two fingers when they landed; 0 none
    bool pinchZoomBegan_ = false;
    std::shared_ptr<NSTimer> idleTimer_;
    std::shared_ptr<UIImageView> imgDownArrowReciter_, imgDownArrowTranslation_;

    // Recitation playback state (Classes/Audio).
    void setUpAudio();
    void tearDownAudio();
    void resetClipState();
    void loadAudioBarViews();
    void setPauseButtonsSelected(bool selected);
    void deactivateAudioSession();
    // Playback could not open the sound output (or it does not play): stop and say so.
    void soundOutputFailed(bool stalled = false);
    // Whatever plays is watched: while playback runs (not paused, no skip button held), a heard
    // position that stays put a while means the output does not play: stop and say so. Starts
    // the watch afresh (Play, a verse, Resume, a released skip button).
    void watchOutputMoves();
    void checkOutputMoves();
    // The sound output went away while playing: stop and say so.
    void soundOutputLost();
    void selectAndMarkVerse(int verse, bool animated, bool force);
    // Takes the playing mark off the verse whose clip ended, if the next verse's mark still
    // waits for its last frames to be heard (see audioPlayerDidFinishPlaying).
    void dropHeldVerseMark();
    void playOptionsSheetClosed();
    // The repeat bubbles: their frames in the orientation's bar, their place in that bar (`dy`
    // above it, transparent, to slide in), and the header controls that give way to them.
    void layoutBubbles(bool landscape);
    void placeBubbles(bool landscape, double dy);
    void headerGivesWayToBubbles(bool bubbles, bool landscape);
    bool bubblesOnScreen() const;
    void loadRepeatCounters();
    void restartVerse(int verse);
    void skipAtChapterEnd();
    // The recitation has run past the chapter's last verse under the rule that stops there.
    void stopAtChapterEnd();
    UIInterfaceOrientation interfaceOrientationNow() const;
    std::shared_ptr<AVAudioPlayer> CurrentAudioPlayer_;
    std::shared_ptr<VerseClipFiles> clipFiles_;
    std::unique_ptr<FadeQueues> fadeQueues_;
    std::shared_ptr<int> audioAlive_ = std::make_shared<int>(0);  // expires with the screen
    std::shared_ptr<NSTimer> continuousTimer_;
    std::vector<uint8_t> lastversePlaybackData_;
    std::string lastPlayedVerseFile_;
    std::optional<NSDate> lastFadeInTime_;
    // The player and heard position the output watch last saw, and when on the loop's clock
    // the position last moved.
    struct OutputWatch {
        std::weak_ptr<AVAudioPlayer> player;
        double position = -1;
        double movedAt = 0;
    };
    OutputWatch outputWatch_;
    bool playButtonPressed_ = false;
    // While set, a verse change only records what to show: the verse that ended keeps its
    // mark (heldShownVerse_) until the output has played its clip's last frames.
    bool holdVerseMarks_ = false;
    struct HeldSelection {
        int verse = -1;
        bool animated = false, force = false;
    };
    std::optional<HeldSelection> heldSelection_;
    int heldShownVerse_ = -1;
    bool isUsingContinuousPlayback_ = false;
    bool canResetTime_ = false;
    bool hasFadedSoundIn_ = false;
    bool useSmallFade_ = false;
    int lastPlayedVerse_ = -2;
    int lastVersePart_ = -1;
    float currentVerseBeginTime_ = 0;
    float nextVerseBeginTime_ = 0;
    int startedPlayingFromVerse_ = 0;
    int ayahRepeatBubbleCounter_ = 0, playVerseRangeCounter_ = 0, surahRepeatBubbleCounter_ = 0;
    int ayahRepeatCount_ = 0, playedVerseRange_ = 0;
    bool isShowingBubbles_ = false, isShowingPlayOptions_ = false;
    bool fingerDownOnFF_ = false, fingerDownOnRR_ = false, didSeekFForRR_ = false, isShowingFFRRHUD_ = false;
    // The pause shown now was made by an interruption (any other change of the pause state clears it).
    bool pausedByInterruption_ = false;
    float currentPlayingTime_ = 0;
    std::shared_ptr<PlayNextAyasController> optionsview_;
    std::shared_ptr<AyaRepeatController> ayahOptionsView_;

    // Row heights of the verse table at rowHeightsWidth_ and orientation; -1 not measured.
    std::vector<double> rowHeights_;
    double rowHeightsWidth_ = -1;
    bool rowHeightsLandscape_ = false;
};
