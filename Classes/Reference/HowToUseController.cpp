/*
 * Lists the how-to topics in a grouped table and answers a tap on one. Topics with an alert title
 * show their text in an alert with a single OK button; the others open their text as a path on the
 * site page. kTopics holds both kinds, and topic maps a row to an entry. The controller is the
 * table's data source and delegate and the alert's delegate, links it clears in its destructor.
 * registerInterface makes the screen reachable by name, wrapped in a navigation controller for its
 * Done button.
 */
#include "Classes/Reference/HowToUseController.h"

#include "Classes/App/ShellScreens.h"
#include "Classes/Reference/ReferenceListPage.h"
#include "Classes/Reference/SitePages.h"
#include "platform/ui/hosting/UIBarButtonItem.h"
#include "platform/ui/hosting/UINavigationController.h"

namespace {

// An entry with a null alert title is a link whose text is a path for presentSitePage; otherwise
// title and text go through referenceText into the alert.
const HowToUseController::Topic kTopics[HowToUseController::kTopicCount] = {
    {"Lumeno Usage Terms & Conditions", nullptr, "/kb/article-147.html"},
    {"Change the Translation", "Change the Translation",
     "In the reading screen, tap the translation button on the options bar under the chapter's name (in "
     "landscape, tap the chapter's name first) and pick a translation from the list. Pick \"My Notes\" to see "
     "your own notes under the verses instead."},
    {"Change the Reciter", "Change the Reciter",
     "In the reading screen, tap the reciter button on the options bar under the chapter's name (in landscape, "
     "tap the chapter's name first) and pick a reciter. Chapters not yet downloaded for that reciter are "
     "offered for download when you press play."},
    {"Jump to a Verse", "Jumpt to a Verse",
     "Put your finger on the verse-number column at the left of the reading screen and drag it up or down: the "
     "verse number follows your finger. Lift it to jump to that verse."},
    {"Goto the next Verse", "Goto the next Verse",
     "Tap once on the verse-number column at the left of the reading screen to move on to the next verse."},
    {"Bookmark an Ayah", "Bookmark an Ayah",
     "Tap and hold a verse's Arabic text or translation until the Ayah Options sheet appears, then tap "
     "\"Bookmark\". If you chose to be asked, pick the bookmark group the verse goes into."},
    {"Goto Next/Previous Surah", "Goto Next/Previous Surah",
     "Tap the ornaments at either side of the chapter name at the top of the reading screen to go to the next or "
     "the previous chapter."},
    {"Find Surah Information", "Find Surah Information",
     "Tap the chapter name at the top of the reading screen to see the chapter's information, such as where it was "
     "revealed and its place in the order of revelation."},
    {"Delete an Audio", "Delete an Audio",
     "You can manage downloaded Audios from the Settings View under 'Manage Recitations'."},
    {"Download All Surah Audios", "Download All Surah Audios",
     "In the chapter index, tap the sound icon beside a chapter whose recitation is not downloaded yet and choose "
     "\"Download all Audios\" to download every chapter for the current reciter. This takes a long time and much "
     "space; keep the reader open until it is done."},
    {"Write a bug report", nullptr, "/kb/"},
    {"Search the Quran", nullptr, "/kb/article-145.html"},
    {"Reveal Searched Verses", nullptr, "/kb/article-146.html"},
    {"Email a verse", "Email a Verse",
     "Tap and hold a verse's Arabic text or translation until the Ayah Options sheet appears, then tap "
     "\"Email\" to write an e-mail with the verse and its translation."},
};

}  // namespace

const HowToUseController::Topic& HowToUseController::topic(int row) {
    // A row out of range falls back to the first entry instead of reading past the table.
    return kTopics[row < 0 || row >= kTopicCount ? 0 : row];
}

HowToUseController::HowToUseController() : UIViewController("") {}

void HowToUseController::registerInterface() {
    // The navigation controller gives the screen its bar, where viewDidLoad puts the title and the
    // Done button.
    ShellScreenFactory::setMaker("HowToUse",
                                 [] { return std::make_shared<UINavigationController>(std::make_shared<HowToUseController>()); });
}

HowToUseController::~HowToUseController() {
    // The alert and the table hold the controller as delegate and data source; clearing them keeps
    // either from calling it after it is destroyed.
    if (alert_) alert_->setDelegate(nullptr);
    if (table) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

void HowToUseController::loadView() {
    // The table is the whole view, and the grouped style shows the section header.
    table = screenTable(CGRectZero, UITableViewStyleGrouped);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table);
}

void HowToUseController::viewDidLoad() {
    setTitle(referenceText("How to Use Lumeno"));
    navigationItem()->setRightBarButtonItem(
        std::make_shared<UIBarButtonItem>(UIBarButtonSystemItemDone, [this](UIBarButtonItem*) { closeModal(); }));
}

void HowToUseController::closeModal() { dismissModalViewControllerAnimated(true); }

UITableViewCellPtr HowToUseController::cellForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath) {
    // Each call makes a new cell for the row.
    auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "");
    // A long topic shrinks to show whole.
    cell->textLabel()->setAdjustsFontSizeToFitWidth(true);
    // Shrinking stops at 12 points.
    cell->textLabel()->setMinimumFontSize(12);
    cell->textLabel()->setText(referenceText(topic(indexPath.row).title));
    return cell;
}

// Gives the same header whatever the section.
std::string HowToUseController::titleForHeaderInSection(UITableView*, int) { return referenceText("How do I..."); }

void HowToUseController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    // Deselects at once, so the row does not stay highlighted behind the alert or page.
    tableView->deselectRowAtIndexPath(indexPath, true);
    const Topic& t = topic(indexPath.row);
    if (!t.alertTitle) {
        presentSitePage(*this, "AboutMakerSite", t.text);
        return;
    }
    // A previous alert loses its delegate before it is replaced, so only the newest alert reports
    // back to the controller.
    if (alert_) alert_->setDelegate(nullptr);
    alert_ = std::make_shared<UIAlertView>(referenceText(t.alertTitle), referenceText(t.text), this,
                                           referenceText("OK"), std::vector<std::string>{});
    alert_->show();
}
