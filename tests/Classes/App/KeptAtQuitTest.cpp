// What the reader finds at its next start after a quit: the note it was typing, stored as Done
// stores it (or, refused by the database, kept in a file a desktop notice names); the post it was
// typing, offered again for its verse; the bookmark list where it stood; the invocation row that
// Home scrolled to. The program quits here as every end of the real one does (the window closed,
// a signal): through the application's termination.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include "Classes/Bookmarks/AddBookmarkNote.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/PendingUserWrites.h"
#include "Classes/Reading/PickTranslationController.h"
#include "Classes/Reading/SurahOptionsHUD.h"
#include "Classes/Settings/SettingsSubView.h"
#include "Classes/Social/FacebookViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/MFMessageComposeViewController.h"
#include "platform/services/MailComposeScreen.h"
#include "platform/services/MessageComposeScreen.h"
#include "platform/services/Outbox.h"
#include "platform/ui/hosting/UITextField.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/hosting/UIActionSheet.h"
#include "platform/ui/hosting/UITextView.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"
#include "tests/Classes/App/ReadingScreenShown.h"
#include "tests/support/FakeSocialServer.h"
#include "tests/support/FullDisk.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/HeldJournalLock.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TextPicture.h"

namespace {

using screen_touches::displayRect;

class KeptAtQuitTest : public InterfaceLanguageTest {
protected:
    std::string language() const override { return "en"; }

    sqlite3* db() const { return LumenoSDKAppDelegate::GetInstance()->dbConnection(); }
    SurahViewController& openAt(int surah, int verse) {
        LumenoSDKAppDelegate::GetInstance()->showSurahView(surah, verse, false, false);
        settle(3000);
        return readingShown();
    }
    SurahViewController& readingShown() {
        auto* index = dynamic_cast<IndexViewController*>(shell->getIndexViewController());
        if (!index || !index->thisSurahController()) throw std::runtime_error("no reading screen");
        return *index->thisSurahController();
    }
    void tapAtInk(UIView& control) {
        backend->tap(screen_touches::inkCentre(*backend, control));
        settle(1500);
    }
    // The top of the verse area's Arabic column (the number column left out), as drawn.
    screen_pixels::Pixels topOfTheVerses(SurahViewController& screen) {
        settle(3000);  // the scroll indicator has faded
        const CGRect shown = displayRect(*screen.viewSurahDisplay);
        return screen_pixels::grab(*backend, CGRectMake(shown.origin.x + 70, shown.origin.y, shown.size.width - 80, 40));
    }
    // The list as drawn, once its load is in and its scroll indicator has faded.
    screen_pixels::Pixels listShown() {
        UITableView& table = *bookmarkList().tblBookmarks;
        settle(3000);
        return screen_pixels::grab(*backend, displayRect(table));
    }
    // The post screens talk to `social`.
    void useSocialServer(FakeSocialServer& social) {
        NSUserDefaults& settings = NSUserDefaults::standardUserDefaults();
        const FBEndpoints endpoints = social.endpoints();
        settings.setString(endpoints.dialogBase, FBEndpoints::kDialogBaseKey);
        settings.setString(endpoints.restBase, FBEndpoints::kRestBaseKey);
        settings.setString(endpoints.graphBase, FBEndpoints::kGraphBaseKey);
        settings.setString(endpoints.loginCookieURL, FBEndpoints::kLoginCookieKey);
        ASSERT_TRUE(settings.synchronize());
    }
    // Logged in (a session lasts one run), the verse held, Share, Facebook, Translation.
    FacebookViewController* openPost(int verse) {
        if (!shell->facebook()->isSessionValid() &&
            !shell->facebook()->handleOpenURL(std::string("fblumeno://authorize#access_token=") + FakeSocialService::kToken))
            return nullptr;
        SurahViewController& screen = openAt(2, verse);
        SurahOptionsHUD& hud = screen.optionsHUD();
        screen.showDialControlForVerseCell(nullptr, nullptr, screen.tblVerses.get(), verse, 2);
        settle();
        hud.ayahHudButtonPressed(hud.btnHUDTweet.get());
        for (int choice : {0, 1}) {
            settle();
            auto* sheet = dynamic_cast<UIActionSheet*>(hud.lastDialog());
            if (!sheet) return nullptr;
            sheet->clickButtonAtIndex(choice);
        }
        settle(1500);
        return dynamic_cast<FacebookViewController*>(front());
    }
    // A new start after a quit a case has checked.
    void startAgain() {
        ASSERT_TRUE(launch());
        settle(3500);
        dismissDialogs();
        settle();
    }

    // Where the quit kept what was typed: a file in Documents, or in the reader's state folder
    // (Documents refusing it), each named in the notice; or the notice alone.
    enum class KeptIn { Documents, State, Notice };
    static std::string fileText(const std::string& path) {
        std::ifstream in(path);
        std::stringstream kept;
        kept << in.rdbuf();
        return kept.str();
    }
    // The notice says where the text is, and the file there holds it whole (`typed` within the
    // file's text, as the message's fields come before it); where no file is, the notice holds it.
    static void expectKept(const std::string& notice, KeptIn where, const std::string& fileName,
                           const std::string& typed, const std::string& whole) {
        const std::string inDocuments = Paths::documents() + "/" + fileName;
        const std::string inState = xdgState() + "/lumeno/" + fileName;
        switch (where) {
        case KeptIn::Documents:
            EXPECT_NE(notice.find("Its text is kept in:\n" + inDocuments), std::string::npos) << notice;
            EXPECT_EQ(fileText(inDocuments), whole) << "the file does not hold the text";
            break;
        case KeptIn::State:
            EXPECT_NE(notice.find("It could not be kept in Documents ("), std::string::npos) << notice;
            EXPECT_NE(notice.find("its text is kept in:\n" + inState), std::string::npos) << notice;
            EXPECT_EQ(fileText(inState), whole) << "the file does not hold the text";
            EXPECT_FALSE(std::filesystem::exists(inDocuments));
            break;
        case KeptIn::Notice:
            EXPECT_NE(notice.find("could not be kept in a file either"), std::string::npos) << notice;
            EXPECT_FALSE(std::filesystem::exists(inDocuments));
            EXPECT_FALSE(std::filesystem::exists(inState));
            break;
        }
        if (where != KeptIn::Documents) {
            EXPECT_NE(notice.find(typed), std::string::npos) << "the notice does not carry the text: " << notice;
        }
    }
    static std::string xdgState() {
        const char* state = std::getenv("XDG_STATE_HOME");
        return state ? state : "";
    }
};

// Typed and not yet Done: an old note emptied and written anew, and the first note of a verse
// that has no bookmark yet (which Done would bookmark with its note).
TEST_F(KeptAtQuitTest, ANoteBeingTypedIsStoredAtTheQuitAsDoneStoresIt) {
    const std::string typed = "Kept at the quit";
    struct Case {
        const char* name;
        int verse;
        std::optional<std::string> before;  // the stored note; none: no bookmark at all
    } cases[] = {{"an old note emptied and written anew", 10, "an old note"}, {"a verse without a bookmark", 11, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) {
            ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, c.verse, false, 0, *c.before));
        }
        SurahViewController& screen = openAt(2, c.verse);
        if (c.before) {
            screen.showNotesViewForVerse(c.verse);
        } else {
            screen.showDialControlForVerseCell(nullptr, nullptr, screen.tblVerses.get(), c.verse, 2);
            settle();
            screen.optionsHUD().ayahHudButtonPressed(screen.optionsHUD().btnHUDNote.get());
        }
        settle();
        auto* editor = dynamic_cast<AddBookmarkNote*>(front());
        ASSERT_NE(editor, nullptr);
        if (c.before) {
            backend->pressKey(UIResponder::KeySelectAll);
            backend->deleteBackward();
        }
        backend->typeText(typed);
        settle();
        ASSERT_EQ(editor->txtView->textView()->text(), typed);

        restart();
        EXPECT_TRUE(ChapterInfo::isBookmarked(db(), 2, c.verse));
        EXPECT_EQ(ChapterInfo::getBookmarkNote(db(), 2, c.verse), typed);
    }
}

// Typed and not yet Done, at a quit whose store the database refuses: Documents full (the window
// closed, or SIGTERM), a backup copied over the database in place while the note is typed, the
// verse's bookmark removed by another program; or at a quit while another program holds the
// database and the journal of waiting changes cannot take the note (no room, its lock held), Done
// pressed or not. The text is kept in a file in Documents that a desktop notice names with the
// reason; where no file can take it, the notice carries the text.
TEST_F(KeptAtQuitTest, ANoteTheDatabaseRefusesAtTheQuitIsKeptWhereTheNoticeSays) {
    const std::string typed = "Kept though the database refused it";
    const std::string path = LumenoSDKAppDelegate::userDatabasePath();
    const std::string copy = Paths::temp() + "/copied.db";
    const auto inAnotherProgram = [&](const std::string& sql) {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        sqlite3_close(other);
    };
    const auto heldWithNoRoom = [&](int) -> std::shared_ptr<void> {
        return std::make_shared<std::pair<HeldDatabase, FullDisk>>(
            std::piecewise_construct, std::forward_as_tuple(path), std::forward_as_tuple(Paths::documents()));
    };
    const auto heldWithJournalLocked = [&](int) -> std::shared_ptr<void> {
        return std::make_shared<std::pair<HeldDatabase, HeldJournalLock>>(
            std::piecewise_construct, std::forward_as_tuple(path),
            std::forward_as_tuple(PendingUserWrites::journalLockPath()));
    };
    const struct Way {
        const char* name;
        int verse;
        std::function<std::shared_ptr<void>(int verse)> refuse;  // after typing; lives through the quit
        bool bySignal;
        const char* why;
        KeptIn where;
        bool doneFirst = false;
        size_t notices = 1;  // with the quit's notice of the changes it loses
    } ways[] = {
        {"Documents full, the window closed", 10,
         [](int) { return std::make_shared<FullDisk>(Paths::documents()); }, false, "The disk is full.", KeptIn::State},
        {"Documents full, SIGTERM", 11, [](int) { return std::make_shared<FullDisk>(Paths::documents()); }, true,
         "The disk is full.", KeptIn::State},
        {"a backup copied over the database in place", 12,
         [&](int) {
             EXPECT_EQ(std::system(("cp " + shellQuoted(copy) + " " + shellQuoted(path)).c_str()), 0);
             return std::shared_ptr<void>();
         },
         false, "Another program replaced the database file", KeptIn::Documents},
        {"the bookmark removed by another program", 13,
         [&](int verse) {
             inAnotherProgram("DELETE FROM bookmarks WHERE surah = 2 AND verse = " + std::to_string(verse));
             return std::shared_ptr<void>();
         },
         false, "Another program removed the verse's bookmark meanwhile.", KeptIn::Documents},
        {"the database held, no room for the journal", 14, heldWithNoRoom, false,
         "there is no room to keep the note until it is free", KeptIn::State, false, 2},
        {"the database held, the journal's lock held", 15, heldWithJournalLocked, false,
         "another holds the file that keeps waiting changes", KeptIn::Documents, false, 2},
        {"Done pressed while the database is held, no room for the journal", 16, heldWithNoRoom, false,
         "there is no room to keep the note until it is free", KeptIn::State, true, 2},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // A backup made before the verse's bookmark, so it differs from the file at the quit.
        ASSERT_EQ(std::system(("cp " + shellQuoted(path) + " " + shellQuoted(copy)).c_str()), 0);
        ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, way.verse, false, 0, std::string("an old note")));
        openAt(2, way.verse).showNotesViewForVerse(way.verse);
        settle();
        auto* editor = dynamic_cast<AddBookmarkNote*>(front());
        ASSERT_NE(editor, nullptr);
        backend->pressKey(UIResponder::KeySelectAll);
        backend->deleteBackward();
        backend->typeText(typed);
        settle();
        ASSERT_EQ(editor->txtView->textView()->text(), typed);

        RecordingNotifier notifier;
        {
            const std::shared_ptr<void> refusing = way.refuse(way.verse);
            if (way.doneFirst) {
                tapAtInk(*editor->btnDone);
                ASSERT_TRUE(editor->isWaitingToSave());
                dismissDialogs();
            }
            if (way.bySignal) shell->quitBegins();
            terminate();
        }
        const std::string notice = notifier.arguments(way.notices);
        ASSERT_FALSE(notice.empty()) << "no desktop notice";
        EXPECT_NE(notice.find("your note on verse 2:" + std::to_string(way.verse)), std::string::npos) << notice;
        EXPECT_NE(notice.find(way.why), std::string::npos) << notice;
        expectKept(notice, way.where, "Note 2-" + std::to_string(way.verse) + ".txt", typed, typed);
        ASSERT_NO_FATAL_FAILURE(startAgain());
    }
}

// A note too long for a notice, refused at the quit where Documents is full: the whole of it is
// kept in the reader's state folder, the notice naming the file and showing its start with how
// much is left out; where no file can be made there either, the notice says how much is lost.
TEST_F(KeptAtQuitTest, ANoteTooLongForANoticeIsKeptWholeOrSaysWhatIsCut) {
    // 130 KB: a line of 64 characters, 2,080 times, then its own end.
    std::string typed;
    for (int line = 0; line < 2080; ++line) typed += "A long note kept whole, line " + std::to_string(line) + std::string(30, '.') + "\n";
    typed.resize(130 * 1024 - 7);
    typed += "THE END";
    const std::string total = std::to_string(typed.size());  // one character a byte
    for (const bool stateRefused : {false, true}) {
        SCOPED_TRACE(stateRefused ? "the state folder cannot be made" : "the state folder takes it");
        const int verse = stateRefused ? 21 : 20;
        const std::string stateFolder = xdgState() + "/lumeno";
        if (stateRefused) {
            std::filesystem::remove_all(stateFolder);
            std::ofstream(stateFolder) << "in the way";
        }
        ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, verse, false, 0, std::string("an old note")));
        openAt(2, verse).showNotesViewForVerse(verse);
        settle();
        auto* editor = dynamic_cast<AddBookmarkNote*>(front());
        ASSERT_NE(editor, nullptr);
        backend->pressKey(UIResponder::KeySelectAll);
        backend->deleteBackward();
        backend->typeText(typed);
        settle();
        ASSERT_EQ(editor->txtView->textView()->text().size(), typed.size());

        RecordingNotifier notifier;
        {
            FullDisk full(Paths::documents());
            terminate();
        }
        const std::string notice = notifier.arguments();
        ASSERT_FALSE(notice.empty()) << "no desktop notice";
        EXPECT_EQ(notice.find("THE END"), std::string::npos) << "the whole text fits in a notice";
        const std::string fileName = "Note 2-" + std::to_string(verse) + ".txt";
        const std::string start = typed.substr(0, 1000);
        expectKept(notice, stateRefused ? KeptIn::Notice : KeptIn::State, fileName, start, typed);
        const std::string cut = stateRefused ? "the rest could not be kept anywhere" : "the whole text is in the file named above";
        EXPECT_NE(notice.find(" of " + total + " characters are shown here; " + cut), std::string::npos) << notice.substr(notice.size() - 400);
        if (stateRefused) std::filesystem::remove(stateFolder);
        ASSERT_NO_FATAL_FAILURE(startAgain());
    }
}

// A mail or a text message being written at the quit, where it cannot be kept as a draft (the
// Outbox or its Drafts folder a regular file, Documents full) or is never sent (a text message):
// its fields and text are kept in a file a desktop notice names, in the reader's state folder
// where Documents is full.
TEST_F(KeptAtQuitTest, AMailOrATextMessageTheQuitCannotKeepIsKeptWhereTheNoticeSays) {
    MFMailComposeViewController::setCanSendMailForTesting(true);
    const auto inTheWay = [](const std::string& path) {
        return [path]() -> std::shared_ptr<void> {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path) << "in the way";
            return nullptr;
        };
    };
    const auto documentsFull = []() -> std::shared_ptr<void> { return std::make_shared<FullDisk>(Paths::documents()); };
    const std::string mailLost = "Lumeno quit while a mail was being written, and its draft could not be kept in the Outbox: ";
    const std::string messageLost = "Lumeno quit while a text message was being written; it was not sent.";
    const struct Case {
        const char* name;
        bool mail;
        std::function<std::shared_ptr<void>()> refuse;  // lives through the quit
        std::string lost;
        KeptIn where;
    } cases[] = {
        {"a mail, the Outbox a file", true, inTheWay(Outbox::folder()), mailLost, KeptIn::Documents},
        {"a mail, its Drafts a file", true, inTheWay(Outbox::draftsFolder()), mailLost, KeptIn::Documents},
        {"a mail, Documents full", true, documentsFull, mailLost, KeptIn::State},
        {"a text message", false, [] { return nullptr; }, messageLost, KeptIn::Documents},
        {"a text message, Documents full", false, documentsFull, messageLost, KeptIn::State},
    };
    const std::string translation = ChapterInfo::getTranslationFor(
        LumenoSDKAppDelegate::GetInstance()->dbConnectionStatic(), 3, 2, 3).substr(0, 20);
    ASSERT_EQ(translation.size(), 20u);
    bool messageKept = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A verse held, its Email or SMS, Translation.
        SurahViewController& screen = openAt(2, 3);
        SurahOptionsHUD& hud = screen.optionsHUD();
        screen.showDialControlForVerseCell(nullptr, nullptr, screen.tblVerses.get(), 3, 2);
        settle();
        hud.ayahHudButtonPressed(c.mail ? hud.btnHUDEmail.get() : hud.btnHUDSMS.get());
        settle();
        auto* sheet = dynamic_cast<UIActionSheet*>(hud.lastDialog());
        ASSERT_NE(sheet, nullptr);
        sheet->clickButtonAtIndex(1);
        settle(1500);
        // The Subject field, or the To field, typed into.
        UITextField* field = nullptr;
        if (c.mail) {
            auto* mail = dynamic_cast<MFMailComposeViewController*>(front());
            ASSERT_NE(mail, nullptr);
            field = dynamic_cast<MailComposeScreen&>(*mail->topViewController()).subjectField();
        } else {
            auto* message = dynamic_cast<MFMessageComposeViewController*>(front());
            ASSERT_NE(message, nullptr);
            field = dynamic_cast<MessageComposeScreen&>(*message->topViewController()).toField();
        }
        ASSERT_NE(field, nullptr);
        const CGRect shown = displayRect(*field);
        backend->tap(CGPointMake(CGRectGetMidX(shown), CGRectGetMidY(shown)));
        settle();
        const std::string typed = c.mail ? "Kept at the quit" : "0123 456";
        // A text message kept at an earlier quit comes back for its verse, its number typed.
        if (c.mail || !messageKept) backend->typeText(typed);
        settle();
        ASSERT_EQ(field->text(), typed);
        if (!c.mail) messageKept = true;

        RecordingNotifier notifier;
        {
            const std::shared_ptr<void> refusing = c.refuse();
            terminate();
        }
        const std::string notice = notifier.arguments();
        ASSERT_FALSE(notice.empty()) << "no desktop notice";
        EXPECT_NE(notice.find("Lumeno\n" + c.lost), std::string::npos) << notice;
        const std::string fileName = c.mail ? "Mail.txt" : "Text message.txt";
        const std::string folder = c.where == KeptIn::State ? xdgState() + "/lumeno" : Paths::documents();
        const std::string kept = fileText(folder + "/" + fileName);
        const std::string head = c.mail ? "Subject: " + typed + "\n\n" : "To: " + typed + "\n\n";
        EXPECT_EQ(kept.rfind(head, 0), 0u) << kept;
        EXPECT_NE(kept.find(translation), std::string::npos) << "the verse is not in the kept text: " << kept;
        expectKept(notice, c.where, fileName, c.where == KeptIn::Documents ? "" : typed, kept);
        std::filesystem::remove(folder + "/" + fileName);
        std::filesystem::remove_all(Outbox::folder());
        ASSERT_NO_FATAL_FAILURE(startAgain());
    }
    MFMailComposeViewController::setCanSendMailForTesting(std::nullopt);
}

// A post typed over the verse's own message, then the quit: the next start offers it as the
// message when the post screen opens for that verse again, and only there. Cancel lets it go.
TEST_F(KeptAtQuitTest, APostBeingTypedIsOfferedAgainForItsVerse) {
    FakeSocialServer social;
    useSocialServer(social);
    const auto cancel = [&](FacebookViewController& post) {
        tapAtInk(*post.btnCancel());
        ASSERT_EQ(dynamic_cast<FacebookViewController*>(front()), nullptr);
    };
    const std::string typed = "My own words on the Throne verse [2:255]";

    FacebookViewController* post = openPost(255);
    ASSERT_NE(post, nullptr);
    const std::string ownMessage = post->txtView()->text();
    ASSERT_NE(ownMessage.find("[2:255]"), std::string::npos) << ownMessage;
    backend->pressKey(UIResponder::KeySelectAll);
    backend->deleteBackward();
    backend->typeText(typed);
    settle();
    ASSERT_EQ(post->txtView()->text(), typed);

    // A new run, which reads the settings anew from their file.
    const auto newRun = [&] {
        terminate();
        NSUserDefaults::standardUserDefaults().forgetStoredValues();
        ASSERT_TRUE(launch());
        settle(3500);
        dismissDialogs();
        settle();
    };
    newRun();

    // Another verse gets its own message; its Cancel leaves the kept post alone.
    FacebookViewController* other = openPost(254);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->txtView()->text().find("[2:254]"), std::string::npos) << other->txtView()->text();
    EXPECT_EQ(other->txtView()->text().find(typed), std::string::npos);
    cancel(*other);

    post = openPost(255);
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->txtView()->text(), typed);
    EXPECT_EQ(post->lblCharCounter()->text(), std::to_string(420 - static_cast<int>(typed.size())));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { backend->runUntilIdle(); return post->hasLoggedIn(); }, 10));
    EXPECT_TRUE(post->btnSend()->isEnabled());

    // Cancelled: the verse's own message again, at once and after the next start.
    cancel(*post);
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a new start" : "at once");
        if (restarted) newRun();
        post = openPost(255);
        ASSERT_NE(post, nullptr);
        EXPECT_EQ(post->txtView()->text(), ownMessage);
        cancel(*post);
    }
}

// A text message typed for a verse, then the quit, on a desktop without a notifier: the next start
// says nothing of it, but the next SMS about that verse offers the number and the words again, and
// Send takes them; the file the quit kept it in goes with it. Another verse's SMS starts anew and
// leaves it alone, and the SMS after the one that took it starts anew too.
TEST_F(KeptAtQuitTest, ATextMessageKeptAtTheQuitIsOfferedAgainOnceForItsVerse) {
    const std::string number = "0123 456", words = "My own words on this verse tonight";
    const std::string kept = Paths::documents() + "/Text message.txt";
    // A verse held, its SMS, Translation.
    const auto openSMS = [&](int verse) -> std::shared_ptr<MFMessageComposeViewController> {
        SurahViewController& screen = openAt(2, verse);
        SurahOptionsHUD& hud = screen.optionsHUD();
        screen.showDialControlForVerseCell(nullptr, nullptr, screen.tblVerses.get(), verse, 2);
        settle();
        hud.ayahHudButtonPressed(hud.btnHUDSMS.get());
        settle();
        auto* sheet = dynamic_cast<UIActionSheet*>(hud.lastDialog());
        if (!sheet) return nullptr;
        sheet->clickButtonAtIndex(1);
        settle(1500);
        UIViewController* shown = front();
        // Held: Send dismisses it.
        return shown ? std::dynamic_pointer_cast<MFMessageComposeViewController>(shown->shared_from_this()) : nullptr;
    };
    // Send, and the message as the Outbox got it.
    const auto send = [&](MFMessageComposeViewController& sms) {
        UIView* button = sms.navigationBar()->rightButton();
        if (!button) return std::string("(no Send button)");
        tapAtInk(*button);
        if (sms.writtenPath().empty()) return std::string("(not sent)");
        const std::string sent = fileText(sms.writtenPath());
        dismissDialogs();
        settle();
        return sent;
    };
    const auto translation = [](int verse) {
        return ChapterInfo::getTranslationFor(LumenoSDKAppDelegate::GetInstance()->dbConnectionStatic(), 3, 2, verse)
            .substr(0, 20);
    };
    const std::string verse3 = translation(3), verse4 = translation(4);

    std::shared_ptr<MFMessageComposeViewController> sms = openSMS(3);
    ASSERT_NE(sms, nullptr);
    auto* shown = &dynamic_cast<MessageComposeScreen&>(*sms->topViewController());
    backend->tap(screen_touches::displayCentre(*shown->toField()));
    settle();
    backend->typeText(number);
    backend->tap(screen_touches::inkCentre(*backend, *shown->bodyView()));
    settle();
    backend->pressKey(UIResponder::KeySelectAll);
    backend->typeText(words);
    settle();
    {
        // No notifier on this desktop's path.
        const char* path = std::getenv("PATH");
        const std::string oldPath = path ? path : "";
        setenv("PATH", "", 1);
        terminate();
        setenv("PATH", oldPath.c_str(), 1);
    }
    ASSERT_EQ(fileText(kept), "To: " + number + "\n\n" + words);
    NSUserDefaults::standardUserDefaults().forgetStoredValues();
    startAgain();

    sms = openSMS(4);
    ASSERT_NE(sms, nullptr);
    std::string sent = send(*sms);
    EXPECT_NE(sent.find(verse4), std::string::npos) << "not the verse's own message: " << sent;
    EXPECT_EQ(sent.find(words), std::string::npos) << "another verse's message got the kept words: " << sent;
    EXPECT_EQ(sent.find(number), std::string::npos) << sent;
    EXPECT_TRUE(std::filesystem::exists(kept)) << "another verse's message took the kept file";

    sms = openSMS(3);
    ASSERT_NE(sms, nullptr);
    shown = &dynamic_cast<MessageComposeScreen&>(*sms->topViewController());
    {
        const text_picture::Picture to(*backend, displayRect(*shown->toField()));
        EXPECT_TRUE(to.columnsWith(text_picture::darkInk, 0, to.height()).has_value()) << "the kept number is not shown";
    }
    sent = send(*sms);
    EXPECT_EQ(sent, "To: " + number + "\n\n" + words + "\n");
    EXPECT_FALSE(std::filesystem::exists(kept)) << "the kept file stays beside the message sent";

    sms = openSMS(3);
    ASSERT_NE(sms, nullptr);
    sent = send(*sms);
    EXPECT_EQ(sent.find(words), std::string::npos) << "offered a second time: " << sent;
    EXPECT_NE(sent.find(verse3), std::string::npos) << "the verse's own message is not offered: " << sent;
}

// A post being typed at a quit whose settings cannot be saved (another program holds their
// lock; their folder full): it is kept in a file a desktop notice names, and the log never says
// it was kept for the next opening; the next opening of the verse's post offers its own message.
TEST_F(KeptAtQuitTest, APostTheSettingsCannotKeepAtTheQuitIsKeptWhereTheNoticeSays) {
    FakeSocialServer social;
    useSocialServer(social);
    const std::string settingsFolder = std::filesystem::path(NSUserDefaults::standardUserDefaults().filePath()).parent_path();
    const struct Case {
        const char* name;
        int verse;
        std::function<std::shared_ptr<void>()> refuse;  // lives through the quit
        const char* why;
        size_t notices;  // with the quit's own notice of the settings lost
    } cases[] = {
        {"the settings' lock held", 254,
         [&]() -> std::shared_ptr<void> {
             auto held = std::shared_ptr<int>(new int(::open(settingsFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
                                              [](int* fd) {
                                                  if (*fd >= 0) ::close(*fd);
                                                  delete fd;
                                              });
             EXPECT_EQ(::flock(*held, LOCK_EX), 0);
             return held;
         },
         "another program held the lock of the settings (", 2},
        {"the settings folder full", 255, [&] { return std::make_shared<FullDisk>(settingsFolder); },
         "No space left on device", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FacebookViewController* post = openPost(c.verse);
        ASSERT_NE(post, nullptr);
        const std::string ownMessage = post->txtView()->text();
        const std::string typed = "My own words on verse 2:" + std::to_string(c.verse);
        backend->pressKey(UIResponder::KeySelectAll);
        backend->deleteBackward();
        backend->typeText(typed);
        settle();
        ASSERT_EQ(post->txtView()->text(), typed);

        RecordingNotifier notifier;
        LogCapture log;
        {
            const std::shared_ptr<void> refusing = c.refuse();
            terminate();
        }
        EXPECT_FALSE(log.contains("was kept for the next opening")) << "the log says a post was kept";
        const std::string said = "Lumeno quit while your post on verse 2:" + std::to_string(c.verse) +
                                 " was being written, and the settings that keep it for the next opening could not "
                                 "be saved: ";
        const std::string notices = notifier.arguments(c.notices);
        const size_t at = notices.find(said);
        ASSERT_NE(at, std::string::npos) << "no notice of the post: " << notices;
        const std::string notice = notices.substr(at);
        EXPECT_NE(notice.find(c.why), std::string::npos) << notice;
        expectKept(notice, KeptIn::Documents, "Post 2-" + std::to_string(c.verse) + ".txt", typed, typed);

        NSUserDefaults::standardUserDefaults().forgetStoredValues();
        ASSERT_NO_FATAL_FAILURE(startAgain());
        post = openPost(c.verse);
        ASSERT_NE(post, nullptr);
        EXPECT_EQ(post->txtView()->text(), ownMessage);
        tapAtInk(*post->btnCancel());
    }
}

// The list on screen at the quit comes back where it stood, not where it stood when another tab
// was last chosen.
TEST_F(KeptAtQuitTest, TheBookmarkListOnScreenKeepsItsPlaceAtTheQuit) {
    for (int verse = 1; verse <= 30; ++verse)
        ASSERT_TRUE(ChapterInfo::insertBookmark(db(), 2, verse, false, 2, std::nullopt));
    tapRow(dynamic_cast<UITableView&>(groups()), NSIndexPath{0, 0});  // All Bookmarks
    // Three rows down when another tab is chosen; twelve at the quit.
    bookmarkList().tblBookmarks->setContentOffset(CGPointMake(0, 3 * 44), false);
    tapTab(3);
    settle(1500);
    tapTab(1);
    settle(1500);
    bookmarkList().tblBookmarks->setContentOffset(CGPointMake(0, 12 * 44), false);
    const screen_pixels::Pixels left = listShown();

    restart();
    tapTab(1);
    settle(1500);
    EXPECT_EQ(screen_pixels::differing(listShown(), left), 0) << "the list is not where it was left";
}

// Home in chapter 2 scrolls to the invocation row: the row stays the place when the verses are
// laid out anew (another translation picked on the reading screen, or the translation's colour
// changed in Settings while the chapter waits on its tab), and at the next start.
TEST_F(KeptAtQuitTest, HomeKeepsTheInvocationRowAsThePlace) {
    // The chapter opened at its top shows the invocation row there.
    const screen_pixels::Pixels invocation = topOfTheVerses(openAt(2, -1));
    const struct Road {
        const char* name;
        std::function<void(SurahViewController&)> walk;
    } roads[] = {
        {"another translation picked",
         [&](SurahViewController& screen) {
             tapAtInk(*screen.btnTranslation);
             auto* picker = dynamic_cast<PickTranslationController*>(front());
             ASSERT_NE(picker, nullptr);
             tapRow(*picker->table, NSIndexPath::indexPathForRow(picker->indexOfTranslation(22), 0));
             tapAtInk(*picker->btnBack);
             ASSERT_EQ(screen.iCurrentTranslation(), 22);
         }},
        {"the translation's colour changed in Settings",
         [&](SurahViewController&) {
             tapAtInk(*settings().switchColoredTrans);
             tapTab(0);
             settle(1500);
         }},
        {"a new start", [&](SurahViewController&) { restart(); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Far enough down that Home leaves the verse out of view: the top row becomes the place.
        SurahViewController& screen = openAt(2, 20);
        ASSERT_GT(screen_pixels::differing(topOfTheVerses(screen), invocation), 0.05) << "2:20 looks like the top";
        backend->pressKey(UIResponder::KeyHome);
        settle(1500);
        ASSERT_LT(screen_pixels::differing(topOfTheVerses(screen), invocation), 0.002) << "Home did not reach the top";
        road.walk(screen);
        SurahViewController& shown = readingShown();
        EXPECT_LT(screen_pixels::differing(topOfTheVerses(shown), invocation), 0.002)
            << "the invocation row is not at the top: verse " << reading_shown::topVerse(shown) << " is";
    }
}

// End leaves the chapter's end on screen, the last verse's rows at the foot of the verse area:
// the end stays the place at the next start, when the verses are laid out anew (another
// translation, another Arabic size) and after a turn, on either device and either way up. A
// translation set in a tall face (Urdu's Nastaliq) is reached to its last line as well.
enum class EndRoad { NewStart, Translation, FontSize, Turn };

struct EndCase {
    const char* name;
    EndRoad road;
    bool tablet, landscape;
    int surah = 36, translation = 3;
    const char* language = "en";
};

class ChapterEndKeptTest : public KeptAtQuitTest, public testing::WithParamInterface<EndCase> {
protected:
    bool tablet() const override { return GetParam().tablet; }
    std::string language() const override { return GetParam().language; }
    void TearDown() override {
        backend->rotate(UIDeviceOrientationPortrait);  // the next case starts upright
        settle();
        KeptAtQuitTest::TearDown();
    }
    void turn(bool landscape) {
        backend->rotate(landscape ? UIDeviceOrientationLandscapeLeft : UIDeviceOrientationPortrait);
        settle(1500);
    }
    // The verse area as drawn, once the scroll indicator has faded; above the Tajweed legend
    // where it lies over the verses' foot.
    CGRect versesArea(SurahViewController& screen) {
        CGRect shown = displayRect(*screen.viewSurahDisplay);
        if (screen.viewTajweedBar && !screen.viewTajweedBar->isHidden() && screen.viewTajweedBar->alpha() > 0) {
            const double legend = displayRect(*screen.viewTajweedBar).origin.y;
            if (legend > shown.origin.y && legend < CGRectGetMaxY(shown)) shown.size.height = legend - shown.origin.y;
        }
        return shown;
    }
    screen_pixels::Pixels versesShown(SurahViewController& screen) {
        settle(3000);
        return screen_pixels::grab(*backend, versesArea(screen));
    }
    // The header's translation button and a row of the picker; the tablet's picker is a popover,
    // closed by a key.
    void pickTranslation(SurahViewController& screen, int translation) {
        tapAtInk(*screen.btnTranslation);
        UIViewController* shown = front() != UIApplication::sharedApplication().keyWindow()->rootViewController().get()
                                      ? front()
                                      : nullptr;
        if (!shown && screen.popoverView() && screen.popoverView()->isPopoverVisible())
            shown = screen.popoverView()->contentViewController();
        auto* picker = dynamic_cast<PickTranslationController*>(shown);
        ASSERT_NE(picker, nullptr);
        tapRow(*picker->table, NSIndexPath::indexPathForRow(picker->indexOfTranslation(translation), 0));
        if (front() == picker) tapAtInk(*picker->btnBack);
        else backend->pressKey(UIResponder::KeyEscape);
        settle(1500);
        ASSERT_EQ(screen.iCurrentTranslation(), translation);
    }
    // Settings > Font Size, the Arabic size of the row, and back to the chapter's tab.
    void pickArabicSize(int row) {
        SettingsViewController& root = settings();
        tapRow(*root.myTableView, NSIndexPath{1, 0});
        auto* page = dynamic_cast<SettingsSubView*>(tab(3)->topViewController());
        ASSERT_NE(page, nullptr);
        tapRow(*page->myTableView, NSIndexPath{0, row});
        tapTab(0);
        settle(1500);
    }
    // At the chapter's end the last verse's translation is drawn whole above the verse area's
    // foot, paper below its last line; a wheel further down and End again move nothing.
    void expectTheEndWhollyShown(SurahViewController& screen, const screen_pixels::Pixels& left) {
        const NSIndexPath lastRow = NSIndexPath::indexPathForRow(screen.numberOfVerseRows() - 1, 0);
        UITableViewCell* last = screen.tblVerses->cellForRowAtIndexPath(lastRow);
        ASSERT_NE(last, nullptr) << "the last row is not on screen";
        const CGRect area = versesArea(screen);
        const CGRect row = displayRect(*last);
        EXPECT_LE(CGRectGetMaxY(row), CGRectGetMaxY(area) + 1) << "the last row runs below the verse area";
        // The foot of the verse area within the row's text column, as drawn: no ink there.
        const int width = static_cast<int>(area.size.width), foot = 4;
        const screen_pixels::Pixels bottom = screen_pixels::grab(
            *backend, CGRectMake(area.origin.x, CGRectGetMaxY(area) - foot, area.size.width, foot));
        int ink = 0;
        for (int y = 0; y < foot; ++y) {
            const HeadlessBackend::Pixel paper = bottom[static_cast<size_t>(y * width + width - 4)];
            for (int x = 65; x < width - 15; ++x)
                ink += screen_pixels::distance(bottom[static_cast<size_t>(y * width + x)], paper) > 200;
        }
        EXPECT_EQ(ink, 0) << "the last translation is cut at the foot of the verse area";
        const CGPoint middle{CGRectGetMidX(area), CGRectGetMidY(area)};
        for (int i = 0; i < 3; ++i) {
            backend->wheel(middle, CGPoint{0, 40});
            settle(100);
        }
        EXPECT_LT(screen_pixels::differing(versesShown(screen), left), 0.002) << "the wheel scrolled past End";
        backend->pressKey(UIResponder::KeyEnd);
        EXPECT_LT(screen_pixels::differing(versesShown(screen), left), 0.002) << "End again moved the verses";
    }
};

TEST_P(ChapterEndKeptTest, TheChaptersEndComesBackAsItWasLeft) {
    const EndCase& c = GetParam();
    turn(c.landscape);
    NSUserDefaults::standardUserDefaults().setInteger(c.translation, "CurrentTranslationv22");
    SurahViewController& screen = openAt(c.surah, 1);
    ASSERT_EQ(screen.IsInLandscape(), c.landscape);
    ASSERT_EQ(screen.iCurrentTranslation(), c.translation);
    backend->pressKey(UIResponder::KeyEnd);
    const screen_pixels::Pixels left = versesShown(screen);
    ASSERT_GT(reading_shown::topVerse(screen), 60) << "End did not reach the chapter's end";
    ASSERT_NO_FATAL_FAILURE(expectTheEndWhollyShown(screen, left));

    switch (c.road) {
        case EndRoad::NewStart: restart(); break;
        case EndRoad::Translation: ASSERT_NO_FATAL_FAILURE(pickTranslation(screen, 22)); break;
        case EndRoad::FontSize: ASSERT_NO_FATAL_FAILURE(pickArabicSize(3)); break;
        case EndRoad::Turn: turn(!c.landscape); break;
    }
    SurahViewController& shown = readingShown();
    const screen_pixels::Pixels back = versesShown(shown);
    if (c.road == EndRoad::NewStart) {
        EXPECT_LT(screen_pixels::differing(back, left), 0.002)
            << "not as left: verse " << reading_shown::topVerse(shown) << " is at the top";
    }
    // Laid out anew, the end is where End takes the verses now.
    backend->pressKey(UIResponder::KeyEnd);
    const screen_pixels::Pixels end = versesShown(shown);
    EXPECT_LT(screen_pixels::differing(end, back), 0.002)
        << "not at the chapter's end: verse " << reading_shown::topVerse(shown) << " was at the top";
    expectTheEndWhollyShown(shown, end);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ChapterEndKeptTest,
    testing::Values(EndCase{"NewStartPhone", EndRoad::NewStart, false, false},
                    EndCase{"NewStartPhoneLandscape", EndRoad::NewStart, false, true},
                    EndCase{"NewStartTablet", EndRoad::NewStart, true, false},
                    EndCase{"NewStartTabletLandscape", EndRoad::NewStart, true, true},
                    EndCase{"TranslationPhone", EndRoad::Translation, false, false},
                    EndCase{"TranslationTablet", EndRoad::Translation, true, false},
                    EndCase{"FontSizePhone", EndRoad::FontSize, false, false},
                    EndCase{"FontSizeTablet", EndRoad::FontSize, true, false},
                    EndCase{"TurnPhone", EndRoad::Turn, false, false},
                    EndCase{"TurnTabletLandscape", EndRoad::Turn, true, true},
                    EndCase{"UrduNewStartPhone", EndRoad::NewStart, false, false, 9, 15},
                    EndCase{"UrduNewStartPhoneLandscape", EndRoad::NewStart, false, true, 9, 15},
                    EndCase{"UrduNewStartTablet", EndRoad::NewStart, true, false, 2, 15},
                    EndCase{"UrduNewStartTabletLandscape", EndRoad::NewStart, true, true, 2, 15},
                    EndCase{"UrduArabicNewStartPhone", EndRoad::NewStart, false, false, 9, 15, "ar"},
                    EndCase{"UrduArabicNewStartTabletLandscape", EndRoad::NewStart, true, true, 2, 15, "ar"},
                    EndCase{"UrduTurnPhone", EndRoad::Turn, false, false, 9, 15}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
