/*
 * The play-next sheet keeps two choices: section 0 picks what happens at the end of a surah (stop,
 * go on surah by surah, or repeat), and section 1 picks how many verses play as a group.
 * viewDidLoad reads both from the user defaults, and cellForRowAtIndexPath checks the matching row
 * in each section. A tap stores the new value, posts its change notification and moves the check
 * mark. "Play surah by surah" (rule 1) and any group other than row 0 exclude each other, so
 * choosing one puts the other back to its first row.
 */
#include "Classes/Audio/PlayNextAyasController.h"

#include "Classes/App/CountPhrase.h"
#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Reading/SurahViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"

using screen_support::tr;

namespace {

NSUserDefaults& pickerDefaults() { return NSUserDefaults::standardUserDefaults(); }

// The value is written and synchronized before the notification goes out, so an observer that
// reads the key when it is notified finds the new value.
void storeChoice(int value, const char* key, const char* notification) {
    pickerDefaults().setInteger(value, key);
    pickerDefaults().synchronize();
    NSNotificationCenter::defaultCenter().postNotificationName(notification);
}

}  // namespace

void PlayNextAyasController::viewDidLoad() {
    // An unset key reads as 0, so on first use the first row of each section is checked.
    iCurrSurahRepeat_ = static_cast<int>(pickerDefaults().integerForKey("SurahRepeatCounter"));
    iCurrVerseRange_ = static_cast<int>(pickerDefaults().integerForKey("PlayVerseRange"));
    setUpTopBar(tr("Play Options"), false);
}

void PlayNextAyasController::btnBackPressed() {
    if (delegate_) delegate_->dismissNextAyahOptionSheet();
}

std::string PlayNextAyasController::titleForHeaderInSection(UITableView*, int section) {
    return section == 0 ? tr("Surah Options") : Language::get("Grouped verses", "Group verses");
}

// The section 0 arrays have three entries, so row must be 0 to 2; the wording mentions groups only
// while "PlayOptionsEnabled" is set.
std::string PlayNextAyasController::rowText(int section, int row) {
    const bool options = pickerDefaults().boolForKey("PlayOptionsEnabled");
    if (section == 0) {
        static const char* const kWithGroups[] = {"Stop at surah / group end", "Play surah by surah",
                                                  "Repeat current surah / group"};
        static const char* const kPlain[] = {"Stop at surah end", "Play surah by surah", "Repeat current surah"};
        return tr(options ? kWithGroups[row] : kPlain[row]);
    }
    if (row == 0) return tr("Play verse by verse");
    if (row == 1) return tr("Play the next 1 verse");
    // From row 2 on, the verse count comes from SurahViewController::verseGroupSize; Arabic rows 5
    // to 8 build it through countPhrase instead of the plain format.
    const int size = SurahViewController::verseGroupSize(row);
    if (LumenoSDKAppDelegate::IsLanguageArabic() && row >= 5 && row <= 8)
        return tr("Play the next") + " " + countPhrase(size, "%@ ayas");
    const std::string text = stringWithFormat("Play the next %i verses", size);
    return Language::get(text, text);
}

UITableViewCellPtr PlayNextAyasController::cellForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    UITableViewCellPtr cell = dequeueCell(tableView);
    cell->textLabel()->setTextAlignment(UITextAlignmentLeading);
    cell->textLabel()->setText(rowText(indexPath.section, indexPath.row));
    const int marked = indexPath.section == 0 ? iCurrSurahRepeat_ : iCurrVerseRange_;
    cell->setAccessoryType(indexPath.row == marked ? UITableViewCellAccessoryCheckmark : UITableViewCellAccessoryNone);
    return cell;
}

// setChecked only reaches cells on screen; rows scrolled off get their mark from iCurrSurahRepeat_
// in cellForRowAtIndexPath when they reappear.
void PlayNextAyasController::chooseRule(int rule) {
    setChecked(0, iCurrSurahRepeat_, false);
    setChecked(0, rule, true);
    iCurrSurahRepeat_ = rule;
    storeChoice(rule, "SurahRepeatCounter", "SurahRepeatDidChange");
}

// With mark false the on-screen checks stay as they are, but the value is still stored and posted.
void PlayNextAyasController::chooseGroup(int group, bool mark) {
    if (mark) {
        setChecked(1, iCurrVerseRange_, false);
        setChecked(1, group, true);
    }
    iCurrVerseRange_ = group;
    storeChoice(group, "PlayVerseRange", "PlayVerseRangeDidChange");
}

void PlayNextAyasController::didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, true);
    const int r = indexPath.row;
    if (indexPath.section == 0) {
        chooseRule(r);
        // For example, picking rule 1 while group 3 is set stores group 0 and posts
        // "PlayVerseRangeDidChange"; its row is redrawn only when "PlayOptionsEnabled" is on.
        if (r == 1 && iCurrVerseRange_ != 0) chooseGroup(0, pickerDefaults().boolForKey("PlayOptionsEnabled"));
    } else {
        chooseGroup(r, true);
        // A real group cannot run together with surah-by-surah play, so rule 1 falls back to rule
        // 0.
        if (r != 0 && iCurrSurahRepeat_ == 1) chooseRule(0);
    }
}
