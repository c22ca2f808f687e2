// Telling the user what became of the user database: a damaged one rebuilt (what came over and
// where the damaged file is kept), changes an earlier run left waiting stored at this start.

#include "Classes/App/LumenoAppShell.h"

#include "platform/services/DesktopNotice.h"

#include "Classes/Core/Language.h"
#include "Classes/Core/PendingUserWrites.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/hosting/UIAlertView.h"

namespace {

// The text in the interface language (the English text is the key).
std::string repairText(const std::string& english) { return Language::get(english, english); }

// Builds the report as "carried over X of Y" counts, followed by lines only for what was lost. For
// example, 40 of 42 bookmarks with 5 notes and 3 of 3 searches give just the counts line and the
// kept-file path.
std::string repairMessage(const SalvageReport& report) {
    std::string text = stringWithFormat(
        repairText("Lumeno found its database damaged, kept the damaged file aside and rebuilt the database from what "
                   "could still be read.\n\nCarried over: %i of %i bookmarks (%i with notes), %i of %i saved searches, "
                   "the audio of %i of %i chapters.")
            .c_str(),
        report.bookmarks, report.bookmarksFound, report.notes, report.savedSearches, report.savedSearchesFound,
        report.audioChapters, report.audioChaptersFound);
    if (report.notesUnreadable > 0)
        text += "\n" + stringWithFormat(repairText("The notes of %i bookmarks could not be read.").c_str(),
                                        report.notesUnreadable);
    // Rows on damaged pages that nothing else named: how many is not known.
    if (report.bookmarksLost)
        text += "\n" + repairText("More bookmarks were on damaged pages of the file and could not be read at all.");
    if (report.savedSearchesLost)
        text += "\n" + repairText("More saved searches were on damaged pages of the file and could not be read at all.");
    // Also shown when audio marks were lost, even if every chapter found came over.
    if (report.audioChapters < report.audioChaptersFound || report.audioMarksLost)
        text += "\n" + repairText("The audio of the other chapters can be downloaded again.");
    // The damaged copy's path always ends the message.
    return text + "\n\n" + repairText("The damaged file is kept as:") + "\n" + report.damagedCopy;
}

}  // namespace

// Nothing shows without a salvage report, so calling this after every reopen is harmless.
void LumenoAppShell::showDatabaseRepairAlert() {
    if (!salvageReport()) return;
    auto alert = std::make_shared<UIAlertView>(repairText("Damaged Database Repaired"), repairMessage(*salvageReport()),
                                               nullptr, repairText("OK"), std::vector<std::string>{});
    alert->show();
}

// Each part present becomes its own paragraph, separated by a blank line. With 3 stored changes
// and one left-out note, two paragraphs show; nothing shows when all parts are empty.
void LumenoAppShell::showKeptChangesAlert() {
    const KeptChanges& kept = keptChanges();
    std::string text;
    if (kept.stored > 0)
        text = stringWithFormat(repairText("When Lumeno last quit, another program was using its database, and %i of "
                                           "your changes to bookmarks and notes were waiting for it. They are saved now.")
                                    .c_str(),
                                kept.stored);
    // One paragraph per note dropped because its bookmark vanished, naming surah:verse.
    for (const UserChange& change : kept.leftOut)
        text += (text.empty() ? "" : "\n\n") +
                stringWithFormat(repairText("Your note on verse %i:%i was left out: another program removed that "
                                            "verse's bookmark meanwhile.")
                                     .c_str(),
                                 change.surah, change.verse);
    // Changes still waiting stay for the next start; the reason text comes from
    // kept.stillWaitingReason.
    if (kept.stillWaiting > 0)
        text += (text.empty() ? "" : "\n\n") +
                stringWithFormat(repairText("%i of your changes that waited for the database could not be saved: %@ "
                                            "They are kept and tried again at the next start.")
                                     .c_str(),
                                 kept.stillWaiting, kept.stillWaitingReason);
    // The unreadable journal's path is given so the user can find the kept file.
    if (!kept.unreadableJournal.empty())
        text += (text.empty() ? "" : "\n\n") +
                stringWithFormat(repairText("The file of changes that waited for the database could not be read (%@). "
                                            "It is kept as:")
                                     .c_str(),
                                 kept.unreadableReason) +
                "\n" + kept.unreadableJournal;
    if (text.empty()) return;
    auto alert = std::make_shared<UIAlertView>(repairText("Waiting Changes"), text, nullptr, repairText("OK"),
                                               std::vector<std::string>{});
    alert->show();
}

void LumenoAppShell::showEarlierLogAlert() {
    const EarlierLog& earlier = earlierLog();
    std::string text;
    // The set-aside log's path follows its explanation on a new line.
    if (!earlier.setAside.empty()) {
        text = repairText("The database file is not the one Lumeno left (a backup was put in its place). The changes "
                          "Lumeno had made to the earlier file were not taken into it; they are kept as:");
        text.append("\n").append(earlier.setAside);
    }
    // Assigned rather than appended: when both hold, this text replaces the set-aside one.
    if (earlier.foldedIntoNew)
        text = repairText("The database file was replaced after Lumeno quit, while another program still held "
                          "Lumeno's last changes to the earlier file, and that program took them into the new file. "
                          "If you restored a backup, it now holds those changes over it, in part: restore it again "
                          "with Lumeno closed and no other program using the database.");
    if (text.empty()) return;
    auto alert = std::make_shared<UIAlertView>(repairText("Restored Database"), text, nullptr, repairText("OK"),
                                               std::vector<std::string>{});
    alert->show();
}

// The reason names the journal lock file when that was held, otherwise the lack of room; both land
// in one desktop notice.
void LumenoAppShell::changesLostAtQuit(int count, bool journalLocked) {
    const std::string why =
        journalLocked
            ? stringWithFormat(repairText("another program held the file that keeps waiting changes (%@).").c_str(),
                               PendingUserWrites::journalLockPath())
            : repairText("there was no room to keep them until the database is free.");
    tellTheDesktop(stringWithFormat(repairText("Lumeno quit while another program was using its database, and %i of "
                                               "your changes to bookmarks and notes could not be kept: %@ They are "
                                               "lost.")
                                        .c_str(),
                                    count, why));
}

// Follows a loss notice: the count is of changes that notice called lost.
void LumenoAppShell::changesStoredAfterAll(int count) {
    tellTheDesktop(stringWithFormat(
        repairText("The database became free before Lumeno quit: %i of your changes said to be lost were saved after "
                   "all.")
            .c_str(),
        count));
}

// On failure the alert gives the reason and, when one was written, the copy's path, and no screen
// reloads. On success the screens reload and the salvage report shows.
void LumenoAppShell::userDatabaseRepaired(bool repaired, const std::string& why, const std::string& keptCopy) {
    if (!repaired) {
        std::string text =
            stringWithFormat(repairText("Lumeno found its database damaged and could not rebuild it: %@").c_str(), why) +
            "\n\n" +
            repairText("Nothing more is written into it: what you change now is not kept. Start Lumeno again to "
                       "try the rebuild once more (it needs free space beside the file).");
        // An empty path means no copy was written, so the line is left out.
        if (!keptCopy.empty()) text += "\n\n" + repairText("A copy of the damaged file was written as:") + "\n" + keptCopy;
        auto alert = std::make_shared<UIAlertView>(repairText("Damaged Database"), text, nullptr, repairText("OK"),
                                                   std::vector<std::string>{});
        alert->show();
        return;
    }
    // Every screen reads its records again from the rebuilt file.
    NSNotificationCenter::defaultCenter().postNotificationName("BookmarkDidChange");
    reloadIndexView();
    showDatabaseRepairAlert();
}
