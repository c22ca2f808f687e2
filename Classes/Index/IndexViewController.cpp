/*
 * Runs the index screen: the chapter or quarter list, the juz bar, the top bar and the reading
 * screen it pushes onto the navigation stack, with its state kept in user defaults. Notifications
 * only set flags, and viewWillAppear acts on them in a fixed order: audio cache, visible rows,
 * theme, then table reload. The cache comes first because the sectioned rows read it. The screen
 * takes the application's download delegate while it appears and releases it on leaving or
 * destruction, only if it still holds it. Installed audio is cached per chapter as two bits: one
 * for the current reciter, one for any other.
 */
#include "Classes/Index/IndexViewController.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/InstalledAudioSnapshot.h"
#include "Classes/Core/Language.h"
#include "Classes/Index/IndexTableViewCell.h"
#include "Classes/Reading/SurahViewController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/hosting/UINavigationController.h"

namespace {

NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

// Gives no image when the named image is missing; every caller accepts a null image.
UIImagePtr stretchable(const char* name, int leftCap) {
    auto image = UIImage::imageNamed(name);
    return image ? image->stretchableImageWithLeftCapWidth(leftCap, 0) : nullptr;
}

}  // namespace

// Registers the interface before the view is loaded, so the "IndexView" builder exists when the
// view is first requested.
IndexViewController::IndexViewController() : UIViewController("IndexView") { registerInterface(); }

// The download and bar delegates are cleared only if they still point here, so a newer owner keeps
// its registration.
IndexViewController::~IndexViewController() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
    if (auto* a = app(); a && a->downloadDelegate() == this) a->setDownloadDelegate(nullptr);
    if (viewJuzzScroller && viewJuzzScroller->delegate() == this) viewJuzzScroller->setDelegate(nullptr);
    if (surahListTable) {
        surahListTable->setDataSource(nullptr);
        surahListTable->setDelegate(nullptr);
    }
}

std::shared_ptr<IndexViewController> IndexViewController::make() { return std::make_shared<IndexViewController>(); }

// May be null; every caller here checks before use.
LumenoSDKAppDelegate* IndexViewController::app() { return LumenoSDKAppDelegate::GetInstance(); }

// A missing value (0) or anything outside 1–114 gives chapter 1.
int IndexViewController::storedSurah() {
    const long long s = defaults().integerForKey("CurrentlyShowingSurah");
    return (s < 1 || s > 114) ? 1 : static_cast<int>(s);
}

// Null when the held controller is not a ReadingScreen.
ReadingScreen* IndexViewController::ThisSurahController() {
    return dynamic_cast<ReadingScreen*>(static_cast<UIViewController*>(ThisSurahController_.get()));
}

// ---- Life cycle ----

void IndexViewController::viewDidLoad() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    auto& center = NSNotificationCenter::defaultCenter();
    // The handlers capture this; the destructor and viewDidUnload remove the observers.
    center.addObserver(this, "RequiresRefreshOfSoundStatus", [this] { requiresRefreshOfSoundStatus(); });
    center.addObserver(this, "TranslationDidChange", [this] { translationDidChange(); });
    center.addObserver(this, "ReciterDidChange", [this] { reciterChanged(); });
    center.addObserver(this, "ArabicLanguageChanged", [this] { arabicLanguageChanged(); });

    iCurrentlyShowingSurah_ = storedSurah();
    currentlySelectedRow_ = static_cast<int>(defaults().integerForKey("IndexSelectedRow"));
    currentlySelectedSection_ = static_cast<int>(defaults().integerForKey("IndexSelectedSection"));

    if (imgIndexHeader) imgIndexHeader->setImage(stretchable("index-header.png", 159));
    if (btnSections) {
        btnSections->setBackgroundImage(stretchable("black-button.png", 16), UIControlStateNormal);
        btnSections->setBackgroundImage(stretchable("black-button-t.png", 16), UIControlStateHighlighted);
    }
    if (btnTopCurrentSurah) {
        btnTopCurrentSurah->setBackgroundImage(stretchable("button-arrow-right.png", 19), UIControlStateNormal);
        btnTopCurrentSurah->setBackgroundImage(stretchable("button-arrow-right-t.png", 19), UIControlStateHighlighted);
    }
    if (surahListTable) {
        surahListTable->setDataSource(this);
        surahListTable->setDelegate(this);
    }
    if (viewJuzzScroller) viewJuzzScroller->setDelegate(this);

    // Forces the first viewWillAppear to fill the audio cache before tableTypeChanged builds the
    // sectioned rows from it.
    needsToRefreshAudioStatus_ = true;
    setTopCurrentSurahButton(iCurrentlyShowingSurah_);
    refreshTheme();
    requiresReloadOfTable_ = true;
    // The stored mode takes effect through requiresReloadOfTable_, when viewWillAppear calls
    // tableTypeChanged.
    if (defaults().boolForKey("IsShowingSections")) isShowingSectionedView_ = true;
}

// The download check runs after taking the delegate. The flag steps run in the order the rows
// depend on, and the table reload runs before the chapter button is refreshed.
void IndexViewController::viewWillAppear(bool animated) {
    viewIsVisible_ = true;
    // The index draws its own top bar.
    if (auto* nav = navigationController(); nav && nav->topViewController() == this) nav->setNavigationBarHidden(true);
    if (auto* a = app()) a->setDownloadDelegate(this);
    checkDownloadStatus();
    if (needsToRefreshAudioStatus_) {
        needsToRefreshAudioStatus_ = false;
        refreshInstalledAudioCache();
    }
    if (requiresSoundStatusRefresh_) {
        requiresSoundStatusRefresh_ = false;
        updateVisibleSoundStatus();
    }
    if (needsToRetheme_) {
        needsToRetheme_ = false;
        refreshTheme();
    }
    if (requiresReloadOfTable_) {
        requiresReloadOfTable_ = false;
        tableTypeChanged();
    }
    // Re-read from defaults, which showSurahView writes, so the button names the last chapter
    // stored.
    iCurrentlyShowingSurah_ = storedSurah();
    setTopCurrentSurahButton(iCurrentlyShowingSurah_);
    const UIInterfaceOrientation o = UIApplication::sharedApplication().statusBarOrientation();
    if (viewJuzzScroller) {
        if (o == UIInterfaceOrientationPortrait) viewJuzzScroller->setupPortrait(0.3);
        else if (UIInterfaceOrientationIsLandscape(o)) viewJuzzScroller->setupLandscape(0.3);
    }
    // Reopens the last chapter only on the first appearance; viewDidAppear also sets firstLoad_. A
    // stored verse past the chapter's count is clamped to its last verse.
    if (!firstLoad_) {
        firstLoad_ = true;
        int verse = static_cast<int>(defaults().integerForKey("CurrentlyShowingVerse"));
        const int count = ChapterInfo::getVersesFromNumber(iCurrentlyShowingSurah_);
        if (verse > count) verse = count;
        showSurahView(iCurrentlyShowingSurah_, verse, false, false);
    }
}

void IndexViewController::viewDidAppear(bool animated) {
    firstLoad_ = true;
    if (auto* a = app(); a && a->hiddenTabBar())
        a->showHideTabBar(UIApplication::sharedApplication().statusBarOrientation(), 0.3, true);
    // Only when the index itself is on top: the first appearance may already have pushed
    // the reading screen over it.
    auto* nav = navigationController();
    if (!nav || nav->topViewController() == this) IsShowingSurahView_ = false;
}

void IndexViewController::viewWillDisappear(bool animated) {
    // Releases the download delegate only if this screen still holds it.
    if (auto* a = app(); a && a->downloadDelegate() == this) a->setDownloadDelegate(nullptr);
    viewIsVisible_ = false;
}

// Drops the table and the download strip views and both sectioned caches; the caches are rebuilt
// on demand. The observers are removed by name here and again by object in the destructor.
void IndexViewController::viewDidUnload() {
    NSNotificationCenter::defaultCenter().removeObserver(this, "RequiresRefreshOfSoundStatus");
    NSNotificationCenter::defaultCenter().removeObserver(this, "TranslationDidChange");
    NSNotificationCenter::defaultCenter().removeObserver(this, "ReciterDidChange");
    NSNotificationCenter::defaultCenter().removeObserver(this, "ArabicLanguageChanged");
    if (surahListTable) {
        surahListTable->setDataSource(nullptr);
        surahListTable->setDelegate(nullptr);
    }
    surahListTable.reset();
    viewIndexDownloadContainer.reset();
    lblIndexDownload.reset();
    progressIndexDownload.reset();
    btnIndexDownload.reset();
    arrSectionedMeta_.clear();
    arrSectionViews_.clear();
}

// Every orientation except upside-down portrait.
bool IndexViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation o) {
    return o != UIInterfaceOrientationPortraitUpsideDown;
}

void IndexViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation o, double duration) {
    if (!viewJuzzScroller) return;
    if (o == UIInterfaceOrientationPortrait) viewJuzzScroller->setupPortrait(duration);
    else if (UIInterfaceOrientationIsLandscape(o)) viewJuzzScroller->setupLandscape(duration);
}

// ---- Notifications ----

void IndexViewController::requiresRefreshOfSoundStatus() {
    if (viewIsVisible_) return;  // the download callbacks refresh a visible index
    // Both flags are set, so the next appearance rebuilds the cache and then refreshes the visible
    // rows.
    requiresSoundStatusRefresh_ = true;
    needsToRefreshAudioStatus_ = true;
}

void IndexViewController::translationDidChange() {
    requiresReloadOfTable_ = true;
    // The quarter titles depend on the translation, so they are dropped and rebuilt at the next
    // tableTypeChanged in sectioned mode.
    arrSectionedMeta_.clear();
}

void IndexViewController::reciterChanged() {
    requiresReloadOfTable_ = true;
    // The cache's current-reciter bit depends on the reciter, so it is rebuilt at the next
    // appearance.
    needsToRefreshAudioStatus_ = true;
}

void IndexViewController::arabicLanguageChanged() {
    requiresReloadOfTable_ = true;
    needsToRetheme_ = true;
    arrSectionedMeta_.clear();
    // The titles and the bar's images depend on the language, so the rows are rebuilt and the
    // theme reapplied on the next appearance.
    LumenoSDKAppDelegate::ResetArabicCheck();
}

// ---- Audio status ----

bool IndexViewController::chapterAudioInstalled(int surah) const {
    // Asks the database directly rather than the cache. Continuous recitation counts only for a
    // reciter that supports it; with no database the answer is false.
    auto* a = app();
    sqlite3* db = a ? a->dbConnection() : nullptr;
    if (!db) return false;
    const int r = static_cast<int>(defaults().integerForKey("CurrentReciterv22"));
    return (ChapterInfo::doesReciterSupportContRecitation(r) && ChapterInfo::isSurahAudioContinuous(db, surah, r)) ||
           ChapterInfo::isSurahAudioInstalled(db, surah, r);
}

// Refills all 114 entries, zeros included, when there is no database. Bit value 1 means the
// current reciter has the chapter, and 2 means any other reciter does, not counting the current
// one or its HQ code. Example: current reciter and some other both installed gives 1 + 2 = 3. The
// snapshot is read once and then queried for every chapter and reciter.
void IndexViewController::refreshInstalledAudioCache() {
    arrAudioInstalledStatus_.assign(114, 0);
    auto* a = app();
    sqlite3* db = a ? a->dbConnection() : nullptr;
    if (!db) return;
    const int r = static_cast<int>(defaults().integerForKey("CurrentReciterv22"));
    const int hq = ChapterInfo::getRemoteReciterHQCode(r);
    const int n = ChapterInfo::getTotalRecitersCount();
    const InstalledAudioSnapshot audio = InstalledAudioSnapshot::read(db);
    auto installed = [&audio](int surah, int reciter) {
        return (ChapterInfo::doesReciterSupportContRecitation(reciter) && audio.isSurahAudioContinuous(surah, reciter)) ||
               audio.isSurahAudioInstalled(surah, reciter);
    };
    for (int c = 1; c <= 114; ++c) {
        bool others = false;
        // Stops at the first other reciter found, since one is enough for the bit.
        for (int j = 0; j < n && !others; ++j)
            if (j != r && j != hq) others = installed(c, j);
        const bool current = installed(c, r);
        arrAudioInstalledStatus_[static_cast<size_t>(c - 1)] = (current ? 1 : 0) + (others ? 2 : 0);
    }
}

bool IndexViewController::isSurahAudioInstalled(int surah) const {
    if (surah < 1 || surah > static_cast<int>(arrAudioInstalledStatus_.size())) return false;
    const int s = arrAudioInstalledStatus_[static_cast<size_t>(surah - 1)];
    // Values 1 and 3 carry the current-reciter bit; out-of-range chapters or an empty cache give
    // false.
    return s == 1 || s == 3;
}

bool IndexViewController::isSurahAudioInstalledForOthers(int surah) const {
    if (surah < 1 || surah > static_cast<int>(arrAudioInstalledStatus_.size())) return false;
    const int s = arrAudioInstalledStatus_[static_cast<size_t>(surah - 1)];
    // Values 2 and 3 carry the other-reciters bit.
    return s == 2 || s == 3;
}

// ---- Opening and closing the reading screen ----

void IndexViewController::showSurahView(int surah, int verse, bool play, bool animated) {
    // Verse and play request are stored before any early return.
    highlightVerse_ = verse;
    playSurah_ = play;
    auto* a = app();
    const bool downloading = a && (a->isDownloading() || a->downloadingAllSurahs());
    // A chapter without audio asked to play while another one downloads: the download flow
    // asks whether to cancel that one, and nothing opens.
    if (downloading && play && !a->settingUpSurah() && a->downloadingSurah() != surah &&
        !chapterAudioInstalled(surah)) {
        a->requestDownloadSurahAudioAlert(surah);
        return;
    }
    // While anything downloads, the chapter opens without playing.
    if (downloading) playSurah_ = false;
    storeListOffset();

    // Reached only when nothing downloads, since playSurah_ was cleared otherwise.
    if (playSurah_ && !chapterAudioInstalled(surah)) {
        // The download offer takes the place of the opening; the chapter shown (and named
        // by the top button) stays what it was.
        if (a) a->requestDownloadSurahAudioAlert(surah);
        return;
    }
    iCurrentlyShowingSurah_ = surah;

    // A reading screen already shown is reloaded in place, with no push and no defaults written.
    if (IsShowingSurahView_ && ThisSurahController_) {
        ThisSurahController_->closePanels();
        ThisSurahController_->setupBasicSurah(iCurrentlyShowingSurah_, highlightVerse_, playSurah_);
        ThisSurahController_->asyncSurahReload();
        return;
    }
    // The chapter, verse and shown flag are written to defaults, which storedSurah and the first
    // appearance read back.
    IsShowingSurahView_ = true;
    defaults().setBool(true, "IsShowingSurahView");
    defaults().setInteger(surah, "CurrentlyShowingSurah");
    defaults().setInteger(verse, "CurrentlyShowingVerse");
    defaults().synchronize();
    setTopCurrentSurahButton(surah);
    // One reading screen is created and kept for reuse.
    if (!ThisSurahController_) ThisSurahController_ = std::make_shared<SurahViewController>();
    ThisSurahController_->setupBasicSurah(surah, verse, playSurah_);
    ThisSurahController_->setRequiresReload(true);
    if (auto* nav = navigationController()) {
        const auto& stack = nav->viewControllers();
        // Pushed only if it is not already on the stack, so a screen already there is never pushed
        // twice.
        const bool onStack = std::find(stack.begin(), stack.end(), ThisSurahController_) != stack.end();
        if (!onStack) nav->pushViewController(ThisSurahController_, animated);
    }
}

void IndexViewController::hideSurahView() {
    // Does nothing unless the reading screen is marked shown; it cleans that screen up, clears
    // both flags and pops.
    if (!IsShowingSurahView_) return;
    if (ThisSurahController_) ThisSurahController_->cleanupLeavingSurahView();
    IsShowingSurahView_ = false;
    defaults().setBool(false, "IsShowingSurahView");
    defaults().synchronize();
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void IndexViewController::btnTopCurrentSurahPressed() {
    // Reopens the current chapter at its stored verse, clamped to the chapter's last verse.
    int verse = static_cast<int>(defaults().integerForKey("CurrentlyShowingVerse"));
    const int count = ChapterInfo::getVersesFromNumber(iCurrentlyShowingSurah_);
    if (verse > count) verse = count;
    showSurahView(iCurrentlyShowingSurah_, verse, false, true);
}

// Sizes the button to its title: text width + 27, right-aligned in the top bar. A 60-point name
// gives width 87 at x bar − 87. Without a top bar a 320 × 44 bar is assumed.
void IndexViewController::setTopCurrentSurahButton(int surah) {
    if (!btnTopCurrentSurah) return;
    const std::string name = ChapterInfo::getNameFromNumber(surah);
    double w = 0;
    if (auto font = btnTopCurrentSurah->font()) w = sizeWithFont(name, *font).width;
    btnTopCurrentSurah->setTitleEdgeInsets(UIEdgeInsets{0, 0, 0, 5});
    btnTopCurrentSurah->setTitle(name, UIControlStateNormal);
    btnTopCurrentSurah->setTitle(name, UIControlStateHighlighted);
    const CGRect bar = viewTopBar ? viewTopBar->bounds() : CGRectMake(0, 0, 320, 44);
    btnTopCurrentSurah->setFrame(CGRectMake(bar.size.width - (w + 27), 0, w + 27, bar.size.height));
}

// Reapplies the background, the bar's numbers, the table and the reading screen's theme; it runs
// at load and after a language change.
void IndexViewController::refreshTheme() {
    if (imgIndexBG) imgIndexBG->setImage(stretchable("index-bg.png", 159));
    std::vector<std::string> labels;
    // Labels for juz 1–30, in the interface's own numerals.
    for (int j = 1; j <= 30; ++j) labels.push_back(juzNumber(j));
    if (viewJuzzScroller && LumenoSDKAppDelegate::IsDeviceIPad()) {
        // The phone's pictures would stretch over the tablet's tall bar: the numbers are drawn
        // as text instead, at their own shape, clear of the bar's ends.
        viewJuzzScroller->setIndexes(labels, 12, 12, UIScrollableBar::standardMainColor(),
                                     UIScrollableBar::standardHighlightColor(), "", "");
    } else if (viewJuzzScroller) {
        const bool arabic = LumenoSDKAppDelegate::IsLanguageArabic();
        // Image mode: the pictures are drawn with the numbers, and switch to their touched
        // versions while a finger is on the bar.
        viewJuzzScroller->setIndexes(labels, 8, 8, nullptr, nullptr, arabic ? "scroller-ar.png" : "scroller-en.png",
                                     arabic ? "scroller-ar-t.png" : "scroller-en-t.png");
        viewJuzzScroller->setLandscapeImage(arabic ? "scroller-ls-ar.png" : "scroller-ls.png",
                                            arabic ? "scroller-ls-ar-t.png" : "scroller-ls-t.png");
        // A bar already in landscape gets its new landscape images at once, with no animation.
        if (UIInterfaceOrientationIsLandscape(interfaceOrientation())) viewJuzzScroller->setupLandscape(0);
    }
    if (surahListTable) {
        surahListTable->setScrollsToTop(true);
        surahListTable->reloadData();
    }
    if (lblTopBarLabel) lblTopBarLabel->setContentMode(UIViewContentModeCenter);
    // A reading screen already made is rethemed along with the index.
    if (ThisSurahController_) ThisSurahController_->refreshTheme();
}
