/*
 * Shows one reciter's installed chapters and deletes them one at a time. Every table callback
 * rereads the list from the user database. A delete commit fixes the chapter, sets deletingSurah_,
 * opens background task 2 and shows a progress HUD, then hands the removal and compaction to a
 * detached worker thread. The worker posts doneDeletingChapter to the main run loop, which clears
 * that state, reloads the table, posts ReciterDidChange, ends the task and hides the HUD;
 * hudWasHidden then releases the HUD. The shared alive_ flag, cleared in the destructor, keeps a
 * completion posted late from reaching a destroyed controller.
 */
#include "Classes/Audio/ManageSurahAudioController.h"

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Thread.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/UIFont.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/hosting/UINavigationController.h"

namespace {

std::string tr(const std::string& key) { return Language::get(key, key); }

// May be null. Callers check: the list is then empty and a deletion is refused.
LumenoSDKAppDelegate* app() { return LumenoSDKAppDelegate::GetInstance(); }

// Gives null when the image cannot be loaded, so a missing asset leaves the view or button without
// that image instead of failing.
UIImagePtr stretched(const char* name, int leftCap) {
    UIImagePtr image = UIImage::imageNamed(name);
    return image ? image->stretchableImageWithLeftCapWidth(leftCap, 0) : nullptr;
}

}  // namespace

// Only the title is set here; the view tree is built later in loadView, so no subview exists yet.
ManageSurahAudioController::ManageSurahAudioController(int reciter) : UIViewController("") {
    selectedReciter_ = reciter;
    setTitle(ChapterInfo::getReciterFullNameFromNumber(reciter));
    NSLog("Manage %i Reciter", reciter);
}

// alive_ is cleared first, so a completion the worker posts after this point finds it false and
// leaves this controller alone. The table and HUD are shared, so their pointers back to this
// controller are cleared in case they outlive it.
ManageSurahAudioController::~ManageSurahAudioController() {
    *alive_ = false;
    if (myTableView) {
        myTableView->setDataSource(nullptr);
        myTableView->setDelegate(nullptr);
    }
    if (progressHUD_) {
        progressHUD_->setDelegate(nullptr);
        progressHUD_->removeFromSuperview();
    }
}

// Builds the views by hand: a tinted root sized to the application frame but moved to origin zero,
// and a stretched paper image behind a clear, non-opaque grouped table so the paper shows through.
// The back button is not added to the view here; viewDidLoad places it in the navigation bar.
void ManageSurahAudioController::loadView() {
    constexpr unsigned kFlexibleSize = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;
    CGRect frame = UIScreen::mainScreen().applicationFrame();
    frame.origin = CGPointMake(0, 0);
    auto root = std::make_shared<UIView>(frame);
    root->setAutoresizingMask(kFlexibleSize);
    root->setBackgroundColor(UIColor::colorWithRed(0.96, 0.93, 0.86, 1));
    auto paper = std::make_shared<UIImageView>(frame);
    paper->setAutoresizingMask(kFlexibleSize);
    paper->setImage(stretched("bk-bmg-bg.png.png", 159));
    root->addSubview(paper);
    myTableView = std::make_shared<UITableView>(frame, UITableViewStyleGrouped);
    myTableView->setAutoresizingMask(kFlexibleSize);
    myTableView->setBackgroundColor(UIColor::clearColor());
    myTableView->setOpaque(false);
    root->addSubview(myTableView);
    btnBack = std::make_shared<UIButton>(CGRectMake(0, 0, 60, 30));
    btnBack->setFont(UIFont::fontWithName("Helvetica-Bold", 12));
    btnBack->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    btnBack->setTitleEdgeInsets(UIEdgeInsets{0, 8, 0, 0});
    btnBack->setBackgroundImage(stretched("button-arrow-left.png", 19), UIControlStateNormal);
    btnBack->setBackgroundImage(stretched("button-arrow-left-t.png", 19), UIControlStateHighlighted);
    btnBack->addTarget(this, [this](UIControl*, UIEvent*) { btnBackPressed(); }, UIControlEventTouchUpInside);
    setView(root);
}

// Runs after loadView, so the table and button exist. Editing is switched on last, so setEditing
// finds the table and reloads it with delete controls.
void ManageSurahAudioController::viewDidLoad() {
    // The same localized title for both states, so the label does not change while touched.
    for (unsigned state : {unsigned(UIControlStateNormal), unsigned(UIControlStateHighlighted)})
        btnBack->setTitle(tr("More"), state);
    navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(btnBack));
    myTableView->setDataSource(this);
    myTableView->setDelegate(this);

    // The header takes the table's width at load time. The label starts at x = 10 and is w - 30
    // wide, leaving 20 points on the right; a 320-point table gives a 290-point label.
    const double w = myTableView->frame().size.width;
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, w, 55));
    lblTopLabel = std::make_shared<UILabel>(CGRectMake(10, 0, w - 30, 55));
    lblTopLabel->setBackgroundColor(UIColor::clearColor());
    lblTopLabel->setTextAlignment(UITextAlignmentCenter);
    lblTopLabel->setLineBreakMode(UILineBreakModeWordWrap);
    lblTopLabel->setNumberOfLines(2);
    lblTopLabel->setFont(UIFont::systemFontOfSize(13));
    lblTopLabel->setText(tr("Note: Deleting audio files can take several minutes"));
    lblTopLabel->setTextColor(UIColor::colorWithRed(0.298, 0.337, 0.424, 1));
    lblTopLabel->setShadowColor(UIColor::colorWithWhite(1, 0.3));
    lblTopLabel->setShadowOffset(CGSizeMake(0, 1));
    header->addSubview(lblTopLabel);
    myTableView->setTableHeaderView(header);
    setEditing(true, false);
}

// Rows are rebuilt from the database each time the screen shows, so chapters installed or deleted
// elsewhere appear. Any selection left from before is cleared first.
void ManageSurahAudioController::viewWillAppear(bool) {
    if (auto selected = myTableView->indexPathForSelectedRow()) myTableView->deselectRowAtIndexPath(*selected, false);
    myTableView->reloadData();
}

bool ManageSurahAudioController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) {
    return orientation != UIInterfaceOrientationPortraitUpsideDown;
}

// The null check covers a call before the view is loaded. Each change reloads the table so rows
// show or hide their delete controls.
void ManageSurahAudioController::setEditing(bool editing, bool animated) {
    UIViewController::setEditing(editing, animated);
    if (!myTableView) return;
    myTableView->setEditing(editing, animated);
    myTableView->reloadData();
}

void ManageSurahAudioController::toggleEdit() { setEditing(!isEditing(), true); }

void ManageSurahAudioController::btnBackPressed() {
    if (UINavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}

// ---- Table ----

std::vector<int> ManageSurahAudioController::installedChapters() const {
    // Queries the database on every call. The row count and each cell therefore come from separate
    // queries.
    LumenoSDKAppDelegate* a = app();
    return a ? ChapterInfo::getInstalledAudios(a->dbConnection(), selectedReciter_) : std::vector<int>{};
}

int ManageSurahAudioController::numberOfRowsInSection(UITableView*, int) {
    return static_cast<int>(installedChapters().size());
}

std::string ManageSurahAudioController::titleForHeaderInSection(UITableView*, int) { return tr("Installed Chapters"); }

// The row is checked against a fresh list, because the store may change between the row count and
// this call; a row out of range gets an empty label. Outside Arabic, chapter 2 reads as "2"
// followed by its name.
UITableViewCellPtr ManageSurahAudioController::cellForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    static const std::string identifier = "InstalledChapter";
    UITableViewCellPtr cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, identifier);
    const std::vector<int> chapters = installedChapters();
    const bool arabic = LumenoSDKAppDelegate::IsLanguageArabic();
    std::string text;
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(chapters.size())) {
        const int surah = chapters[static_cast<size_t>(indexPath.row)];
        text = arabic
                   ? stringWithFormat("%@ %@", ChapterInfo::getArabicNumbersFrom(std::to_string(surah)),
                                      ChapterInfo::getNameFromNumber(surah))
                   : stringWithFormat("%i %@", surah, ChapterInfo::getNameFromNumber(surah));
    }
    cell->textLabel()->setText(text);
    return cell;
}

// Rows can be selected only while editing; otherwise the selection is refused.
std::optional<NSIndexPath> ManageSurahAudioController::willSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath) {
    if (!isEditing()) return std::nullopt;
    return indexPath;
}

void ManageSurahAudioController::commitEditingStyle(UITableView*, UITableViewCellEditingStyle style,
                                                    const NSIndexPath& indexPath) {
    if (style != UITableViewCellEditingStyleDelete || deletingSurah_) return;  // one deletion at a time
    const std::vector<int> chapters = installedChapters();
    // A row that no longer exists in the fresh list is dropped silently, without starting a
    // deletion.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(chapters.size())) return;
    LumenoSDKAppDelegate* a = app();
    if (!a) return;
    // The chapter is fixed now, so the worker deletes what the user chose whatever happens meanwhile.
    const int surah = chapters[static_cast<size_t>(indexPath.row)];
    deletingSurah_ = surah;
    // Task 2 stays open until doneDeletingChapter ends it with the same number.
    a->beginBackgroundTask(2);

    // A HUD from an earlier deletion that has not finished hiding is taken down before a new one
    // replaces it.
    if (progressHUD_) progressHUD_->removeFromSuperview();
    progressHUD_ = MBProgressHUD::initWithView(view());
    view()->addSubview(progressHUD_);
    progressHUD_->setDelegate(this);
    progressHUD_->setLabelText(tr("Please wait..."));
    progressHUD_->setDetailsLabelText(tr("Removing data... please wait"));
    progressHUD_->show(true);

    // The worker gets the connection, reciter and chapter by value and calls only a static method.
    // Only the posted completion uses this, and only while alive_ is still true.
    sqlite3* db = a->dbConnection();
    const int reciter = selectedReciter_;
    detachNewThread([db, reciter, surah, alive = alive_, this] {
        deleteSurahInBG(db, reciter, surah);
        // Posting to the main run loop keeps the table, the HUD and deletingSurah_ on the main
        // thread.
        RunLoop::main().post([alive, this, surah] {
            if (*alive) doneDeletingChapter(surah);
        });
    }, "audio-delete");
}

void ManageSurahAudioController::deleteSurahInBG(sqlite3* db, int reciter, int surah) {
    bool ok = ChapterInfo::deleteAudio(db, surah, reciter, true);
    // Each removal is called before && ok, so it runs even after an earlier failure; ok only
    // decides the log line. For reciter 7, continuous audio is removed under 7 and under 1.
    ok = ChapterInfo::deleteContAudio(db, surah, reciter) && ok;
    // Codes 1 and 7 name the same reciter.
    if (reciter == 1 || reciter == 7) ok = ChapterInfo::deleteContAudio(db, surah, reciter == 1 ? 7 : 1) && ok;
    // A partial removal is only logged. The completion still runs and rereads the list, so a
    // chapter left installed stays in the table.
    if (!ok) NSLog("[deleteSurahInBG] Chapter %i of reciter %i was not fully removed", surah, reciter);
    // Compaction runs even after a failed removal, and its failure is only logged too.
    if (!ChapterInfo::vacuumDB(db)) NSLog("[deleteSurahInBG] The database was not compacted");
}

// Clearing deletingSurah_ lets the next deletion start. When the reciter has no chapters left, the
// screen pops itself instead of showing an empty table.
void ManageSurahAudioController::doneDeletingChapter(int) {
    deletingSurah_.reset();
    // Rows follow the store again, whichever row the chapter had.
    myTableView->reloadData();
    NSNotificationCenter::defaultCenter().postNotificationName("ReciterDidChange");
    if (LumenoSDKAppDelegate* a = app()) a->endBackgroundTask(2);
    if (progressHUD_) progressHUD_->hide(true);
    if (installedChapters().empty())
        if (UINavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Only the current HUD is released. A callback from a HUD already replaced in commitEditingStyle
// is ignored.
void ManageSurahAudioController::hudWasHidden(MBProgressHUD* hud) {
    if (hud != progressHUD_.get()) return;
    progressHUD_->removeFromSuperview();
    progressHUD_.reset();
}
