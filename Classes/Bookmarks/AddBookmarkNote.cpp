/*
 * A note editor for one verse. It builds its layout in code under the name "AddNoteView" and shows
 * the verse, in Arabic or the current translation, in a scroll area above a note pad. Done sends
 * the note, together with a new bookmark when one is due, to PendingUserWrites as a single change.
 * That change can be stored at once, fail, or wait; while it waits, Done is disabled until the
 * completion callback runs. A quit observer, removed by settled() after a store or delete, stores
 * the typed text at quit or writes it to a file. The More button closes the keyboard or offers
 * Delete and Mail.
 */
#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Bookmarks/AddBookmarkNote.h"

#include <algorithm>
#include <cmath>

#include "platform/services/TextKeptAtQuit.h"
#include "Classes/App/TranslationNotice.h"
#include "Classes/App/VerseHeading.h"
#include "Classes/App/WillQuitNotification.h"
#include "Classes/Bookmarks/MailHTML.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/DataStoreConnection.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/Core/PendingUserWrites.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/StringDrawing.h"
#include "platform/text/UIFont.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/hosting/UIKeyboard.h"

namespace {

using screen_support::tr;
using screen_support::stretched;
using screen_support::userDb;
using screen_support::contentDb;
using screen_support::showWriteFailure;

// The verse area's height in the layout; at rest it shows what fits of the verse in whole lines.
constexpr double kVerseAreaHeight = 60;
// The label's top inside the scroll area. It is used both for the label's frame and when testing
// which lines fit.
constexpr double kVerseTop = 5;

// The chosen translation. resizeVerse treats 0 and 1000 apart from the others.
int currentTranslation() {
    return static_cast<int>(NSUserDefaults::standardUserDefaults().integerForKey("CurrentTranslationv22"));
}

// The "AddNoteView" layout: a header with title and buttons, the verse area, the pad.
std::shared_ptr<UIView> buildAddNoteView(UIViewController& owner) {
    // The builder assumes its owner is an AddBookmarkNote and fills that controller's view members
    // as it goes.
    auto& c = static_cast<AddBookmarkNote&>(owner);
    // The frames are fixed for 320 by 460. The autoresizing masks carry them to the size the
    // editor is actually shown at.
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 460));
    root->setBackgroundColor(UIColor::colorWithRed(0.96, 0.94, 0.88, 1));
    c.imgBG = std::make_shared<UIImageView>(CGRectMake(0, 0, 320, 460));
    c.imgBG->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    c.imgTopHeader = std::make_shared<UIImageView>(CGRectMake(0, 0, 320, 44));
    c.imgTopHeader->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.lblTitle = std::make_shared<UILabel>(CGRectMake(80, 0, 160, 44));
    c.lblTitle->setTextAlignment(UITextAlignmentCenter);
    c.lblTitle->setFont(UIFont::fontWithName("Helvetica-Bold", 18));
    c.lblTitle->setBackgroundColor(UIColor::clearColor());
    c.lblTitle->setTextColor(screen_support::paperBarInk());
    c.lblTitle->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.btnMore = std::make_shared<UIButton>(CGRectMake(8, 7, 40, 30));
    c.btnDone = std::make_shared<UIButton>(CGRectMake(252, 7, 60, 30));
    c.btnDone->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    // This y of 11 is the portrait value. willAnimateRotationToInterfaceOrientation moves it to -2
    // in landscape.
    c.imgAyahImg = std::make_shared<UIImageView>(CGRectMake(4, 11, 312, 96));
    c.imgAyahShadow = std::make_shared<UIImageView>(CGRectMake(4, 107, 312, 6));
    // The verse area keeps its margins when the editor is turned.
    c.imgAyahImg->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.imgAyahShadow->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    // Starting at x 44 leaves the left column for the verse button and number, which are 34 wide
    // at x 6.
    c.scrollAyahContainer = std::make_shared<UIScrollView>(CGRectMake(44, 50, 272, kVerseAreaHeight));
    c.scrollAyahContainer->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.lblArabicAyah = std::make_shared<UILabel>(CGRectMake(8, 5, 260, 50));
    c.lblArabicAyah->setNumberOfLines(0);
    c.lblArabicAyah->setBackgroundColor(UIColor::clearColor());
    c.scrollAyahContainer->addSubview(c.lblArabicAyah);
    c.btnAyah = std::make_shared<UIButton>(CGRectMake(6, 62, 34, 34));
    // The button only shows the verse number. Its disabled title colour is set to black so the
    // number does not show greyed out.
    c.btnAyah->setEnabled(false);
    c.btnAyah->setTitleColor(UIColor::blackColor(), UIControlStateDisabled);
    c.lblVerseNumber = std::make_shared<UILabel>(CGRectMake(6, 96, 34, 14));
    c.imgFade = std::make_shared<UIImageView>(CGRectMake(0, 112, 320, 10));
    c.imgFade->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.txtView = std::make_shared<DTNotePadView>(CGRectMake(0, 118, 320, 342));
    c.txtView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Subviews stack in this order: the background is lowest and the note pad highest.
    for (const UIViewPtr& v : std::initializer_list<UIViewPtr>{c.imgBG, c.imgTopHeader, c.lblTitle, c.btnMore, c.btnDone,
                                                               c.imgAyahImg, c.imgAyahShadow, c.scrollAyahContainer,
                                                               c.btnAyah, c.imgFade, c.txtView})
        root->addSubview(v);
    c.btnDone->addTarget(&c, [&c](UIControl*, UIEvent*) { c.donePressed(); }, UIControlEventTouchUpInside);
    c.btnMore->addTarget(&c, [&c](UIControl*, UIEvent*) { c.morePressed(); }, UIControlEventTouchUpInside);
    return root;
}

}  // namespace

// The constructor calls this for every editor, and the hasInterface check keeps the builder from
// being registered twice.
void AddBookmarkNote::registerInterface() {
    if (!UIViewController::hasInterface("AddNoteView")) UIViewController::registerInterface("AddNoteView", buildAddNoteView);
}

AddBookmarkNote::AddBookmarkNote(const std::string& nibName, int surah, int verse)
    : UIViewController(nibName), surah_(surah), verse_(verse) {
    registerInterface();
}

AddBookmarkNote::~AddBookmarkNote() {
    // This removes every observer this editor added, the quit and keyboard ones included, and the
    // pad is left with no delegate pointing here.
    NSNotificationCenter::defaultCenter().removeObserver(this);
    if (txtView) txtView->setDelegate(nullptr);
}

void AddBookmarkNote::viewDidLoad() {
    lblTitle->setText(tr("Note"));
    imgBG->setImage(stretched("note-bg.png", 159, 175));
    imgTopHeader->setImage(stretched("note-header.png", 159, 0));
    imgFade->setImage(stretched("note-fade.png", 159, 0));
    txtView->setBackgroundColor(UIColor::clearColor());
    txtView->setDelegate(this);
    txtView->textView()->setText(ChapterInfo::getBookmarkNote(userDb(), surah_, verse_));
    std::string number = stringWithFormat("%i", verse_);
    // The same number appears on the button and the label, in Arabic digits under the Arabic
    // interface.
    if (LumenoSDKAppDelegate::IsLanguageArabic()) number = ChapterInfo::getArabicNumbersFrom(number);
    btnAyah->setTitle(number, UIControlStateDisabled);
    lblVerseNumber->setText(number);
    for (unsigned state : {unsigned(UIControlStateNormal), unsigned(UIControlStateHighlighted)})
        btnDone->setTitle(tr("Done"), state);
    btnDone->setBackgroundImage(stretched("black-button.png", 16, 0), UIControlStateNormal);
    btnDone->setBackgroundImage(stretched("black-button-t.png", 16, 0), UIControlStateHighlighted);
    btnMore->setBackgroundImage(stretched("extras-arrow.png", 16, 0), UIControlStateNormal);
    resizeVerse();
    // The quit observer lives from here until settled() or the destructor removes it.
    NSNotificationCenter::defaultCenter().addObserver(this, kWillQuitNotification, [this] { saveAtQuit(); });
}

// Stored or deleted: nothing is left for a quit to keep, and a later quit must not bring back a
// note (or a bookmark) removed meanwhile elsewhere.
void AddBookmarkNote::settled() {
    // Only the quit observer is removed; the keyboard observers stay until viewWillDisappear.
    NSNotificationCenter::defaultCenter().removeObserver(this, kWillQuitNotification);
}

void AddBookmarkNote::resizeVerse() {
    if (!lblArabicAyah || !scrollAyahContainer) return;
    const int trans = currentTranslation();
    // Translation 0 shows the Arabic verse, right-aligned.
    if (trans == 0) {
        lblArabicAyah->setTextAlignment(UITextAlignmentRight);
        lblArabicAyah->setFont(UIFont::fontWithName("GeezaPro", 16));
        lblArabicAyah->setText(ChapterInfo::getArabicVerseFor(contentDb(), surah_, verse_));
    } else {
        // The font follows the translation's direction.
        if (ChapterInfo::isTranslationRTL(trans)) {
            lblArabicAyah->setFont(ChapterInfo::translationFont("GeezaPro", 16, trans));
        } else {
            lblArabicAyah->setFont(UIFont::fontWithName("Helvetica", 14));
        }
        if (trans == 1000) {
            lblArabicAyah->setTextAlignment(UITextAlignmentRight);
            lblArabicAyah->setText(ChapterInfo::getArabicVerseFor(contentDb(), surah_, verse_));
        } else if (const std::string text = ChapterInfo::getTranslationFor(contentDb(), trans, surah_, verse_);
                   translation_notice::standsInFor(trans, text)) {
            // A translation without text here says so as the reading screen's rows do: in the
            // interface's language, from its side.
            lblArabicAyah->setFont(UIFont::fontWithName("Helvetica", 14));
            lblArabicAyah->setTextAlignment(translation_notice::readsRightToLeft() ? UITextAlignmentRight
                                                                                   : UITextAlignmentLeft);
            lblArabicAyah->setText(translation_notice::text());
        } else {
            lblArabicAyah->setTextAlignment(UITextAlignmentLeft);
            lblArabicAyah->setText(text);
        }
    }
    // The area holds the lines as they are laid out, whatever their spacing in the interface's
    // language; the label is as tall as its text, so the verse starts at the top of the area.
    CGRect area = scrollAyahContainer->frame();
    // 12 points less than the area, since the label sits 8 points in.
    const double width = area.size.width - 12;
    const double textHeight = std::ceil(lblArabicAyah->sizeThatFits(CGSizeMake(width, 0)).height);
    // The content is at least 55 points tall, trunc(60 - 5), or the text plus 8 so that scrolling
    // reaches the last line. Text 100 tall gives content 108; text 30 tall gives 55.
    const double height = std::max(textHeight + 8, std::trunc(kVerseAreaHeight - 5));
    scrollAyahContainer->setContentSize(CGSize{area.size.width, height});
    lblArabicAyah->setFrame(CGRectMake(8, kVerseTop, width, textHeight));
    // A verse that runs on below: the area ends under the last line that fits, not through the next.
    area.size.height = kVerseAreaHeight;
    // Suppose lines are 18 points tall from top 0. Their bottoms are 23, 41 and 59, and the
    // fourth, at 77, is over 60, so the area becomes ceil(59) + 2 = 61 tall. If even the first
    // line is too tall, or every line fits, the height stays 60.
    double wholeLines = 0;
    for (const TextLineFrame& line : lineFramesInWidth(lblArabicAyah->text(), *lblArabicAyah->font(), width)) {
        const double bottom = kVerseTop + line.top + line.height;
        if (bottom > kVerseAreaHeight) {
            if (wholeLines > 0) area.size.height = std::ceil(wholeLines) + 2;
            break;
        }
        wholeLines = bottom;
    }
    scrollAyahContainer->setFrame(area);
}

void AddBookmarkNote::viewWillAppear(bool) {
    // Laid out again for the width the editor is shown at: a tablet's is wider than the
    // interface's.
    resizeVerse();
    auto& center = NSNotificationCenter::defaultCenter();
    // The keyboard observers exist only while the editor is on screen; viewWillDisappear removes
    // them.
    center.addObserver(this, UIKeyboardWillShowNotification, [this] { keyboardWillShow(); });
    center.addObserver(this, UIKeyboardWillHideNotification, [this] { keyboardWillHide(); });
    // The pad takes typed keys at once; only a new note opens with the keyboard up.
    txtView->textView()->becomeFirstResponder();
}

void AddBookmarkNote::viewDidAppear(bool) {
    // The text view became first responder before the view was in a window; raise the
    // keyboard for it now.
    UITextView* text = txtView->textView().get();
    // The keyboard is raised only for an empty pad that still holds focus, and only when the
    // keyboard is not already up.
    if (text->text().empty() && text->isFirstResponder() && !UIKeyboard::shared().isVisible())
        UIKeyboard::shared().inputDidBecomeFirstResponder(text);
}

void AddBookmarkNote::viewWillDisappear(bool) {
    endEditing();
    auto& center = NSNotificationCenter::defaultCenter();
    center.removeObserver(this, UIKeyboardWillShowNotification);
    center.removeObserver(this, UIKeyboardWillHideNotification);
}

void AddBookmarkNote::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation o, double) {
    if (!imgAyahImg) return;
    CGRect f = imgAyahImg->frame();
    f.origin.y = UIInterfaceOrientationIsLandscape(o) ? -2 : 11;
    imgAyahImg->setFrame(f);
}

void AddBookmarkNote::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    // A touch on the bare root view, outside any control, closes the keyboard. The touch is still
    // passed on to the base class.
    for (UITouch* touch : touches)
        if (touch->view() == view()) endEditing();
    UIViewController::touchesBegan(touches, event);
}

void AddBookmarkNote::endEditing() {
    if (txtView && txtView->textView()->isFirstResponder()) txtView->textView()->resignFirstResponder();
}

void AddBookmarkNote::keyboardWillShow() {
    for (unsigned state : {unsigned(UIControlStateNormal), unsigned(UIControlStateHighlighted)})
        btnMore->setBackgroundImage(stretched("note-close-keyboard.png", 16, 0), state);
    isKeyboardShowing_ = true;
    btnMore->setEnabled(true);
}

void AddBookmarkNote::keyboardWillHide() {
    for (unsigned state : {unsigned(UIControlStateNormal), unsigned(UIControlStateHighlighted)})
        btnMore->setBackgroundImage(stretched("extras-arrow.png", 16, 0), state);
    isKeyboardShowing_ = false;
    // When the keyboard goes away over an empty pad, More is disabled.
    if (txtView->textView()->text().empty()) btnMore->setEnabled(false);
}

bool AddBookmarkNote::addsBookmarkOnSave() const {
    // A bookmark is added only when bookmarkOnSave_ holds a value, 0 included, and the verse has
    // no bookmark yet.
    return bookmarkOnSave_ && !ChapterInfo::isBookmarked(userDb(), surah_, verse_);
}

UserChange AddBookmarkNote::noteChange(bool addsBookmark) const {
    const std::string note = txtView->textView()->text();
    // Bookmark and note go in as one row, so a refused save leaves no empty bookmark behind.
    return addsBookmark ? UserChange::addBookmark(surah_, verse_, bookmarkOnSave_.value_or(0), note)
                        : UserChange::setNote(surah_, verse_, note);
}

void AddBookmarkNote::donePressed() {
    // While a store is pending, further presses are ignored.
    if (waitingToSave_) return;
    const bool addsBookmark = addsBookmarkOnSave();
    // For an existing bookmark the change is announced before the store. A newly added bookmark is
    // announced in noteStored instead, after it is stored.
    if (bookmarkChanged_ && !addsBookmark) NSNotificationCenter::defaultCenter().postNotificationName("BookmarkDidChange");
    const UserChange change = noteChange(addsBookmark);
    // run can settle at once, or later through the callback. The callback holds the editor weakly
    // because it may already be closed by then.
    const PendingUserWrites::Outcome outcome = PendingUserWrites::shared().run(
        change, [addsBookmark, weakSelf = weak_from_this()](bool stored) {
            auto self = std::static_pointer_cast<AddBookmarkNote>(weakSelf.lock());
            if (!self) return;  // closed meanwhile
            self->waitForStore(false);
            if (stored) self->noteStored(addsBookmark);
            else self->noteNotStored();
        });
    switch (outcome) {
    case PendingUserWrites::Outcome::stored: noteStored(addsBookmark); break;
    case PendingUserWrites::Outcome::failed: noteNotStored(); break;
    // Another program holds the database: the note stays here until it is stored.
    case PendingUserWrites::Outcome::waiting:
    case PendingUserWrites::Outcome::unkept:
        // Both outcomes keep the change and disable Done. saveAtQuit later uses the kept change to
        // ask whether the journal holds it.
        waitingChange_ = change;
        waitForStore(true);
        break;
    }
}

// The program ends with the editor open: what was typed is stored as Done stores it. A store
// that must wait for another program goes with the other waiting changes (kept for the next
// start). Where the database cannot take the text (a full disk, a file put in its place, the
// bookmark removed by another program) or it waits without the journal holding it, the text is
// kept in a file a desktop notice names.
void AddBookmarkNote::saveAtQuit() {
    // Without bookmarkChanged_ set, the quit stores nothing.
    if (!bookmarkChanged_ || !txtView) return;
    PendingUserWrites& pending = PendingUserWrites::shared();
    // Why the journal did not take it, as it last refused.
    const auto unkept = [] {
        return tr(PendingUserWrites::lastRefusal() == PendingUserWrites::Refusal::locked
                      ? "Another program is using it, and another holds the file that keeps waiting changes: the "
                        "note is saved only if the database is free before Lumeno ends."
                      : "Another program is using it, and there is no room to keep the note until it is free: the "
                        "note is saved only if the database is free before Lumeno ends.");
    };
    if (waitingToSave_) {
        // A waiting change is already with PendingUserWrites. Only one the journal has not kept is
        // written to a file.
        if (waitingChange_ && pending.isUnkept(*waitingChange_)) keepTextNotStored(unkept());
        return;
    }
    // The completion is empty because nothing runs after the quit.
    const PendingUserWrites::Outcome outcome = pending.run(noteChange(addsBookmarkOnSave()), {});
    if (outcome == PendingUserWrites::Outcome::unkept) keepTextNotStored(unkept());
    // Stored and waiting outcomes end here, as does unkept once its text is kept.
    if (outcome != PendingUserWrites::Outcome::failed) return;
    NSLog("[AddBookmarkNote] Error: the note of %i:%i being written at the quit was not stored.", surah_, verse_);
    const std::optional<DataStoreConnection::Failure> failure = DataStoreConnection::lastFailure();
    // Only a note on a bookmark fails without a failure of the store: the bookmark is gone.
    keepTextNotStored(failure ? DataStoreConnection::describe(*failure)
                              : tr("Another program removed the verse's bookmark meanwhile."));
}

void AddBookmarkNote::keepTextNotStored(const std::string& why) {
    // A note emptied and not stored loses nothing typed: the stored one stays.
    const std::string typed = txtView->textView()->text();
    // Keeping nothing for an empty pad also leaves any stored note as it is.
    if (typed.empty()) return;
    const std::string kept = keepTextAtQuit(
        stringWithFormat(tr("Lumeno quit while your note on verse %i:%i was open, and its database could not take "
                            "it: %@")
                             .c_str(),
                         surah_, verse_, why),
        stringWithFormat("Note %i-%i.txt", surah_, verse_), typed);
    if (!kept.empty()) NSLog("[AddBookmarkNote] The note of %i:%i is kept in %@.", surah_, verse_, kept);
}

void AddBookmarkNote::waitForStore(bool waiting) {
    waitingToSave_ = waiting;
    if (waiting) endEditing();
    // Done stays disabled until the callback calls this with false.
    btnDone->setEnabled(!waiting);
    lblTitle->setText(waiting ? tr("Waiting to save...") : tr("Note"));
}

void AddBookmarkNote::noteStored(bool addedBookmark) {
    // Removing the quit observer first means a later quit cannot write this note again.
    settled();
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    if (addedBookmark) {
        NSNotificationCenter::defaultCenter().postNotificationName("BookmarkDidChange");
        // Only a newly added bookmark is announced and refreshes the chapter's index row; the
        // reading screen is refreshed either way.
        if (app) app->refreshIndexSurahRow(surah_);
    }
    if (app) app->refreshSurahViewWith(surah_, verse_);
    endEditing();
    dismissModalViewControllerAnimated(true);
}

void AddBookmarkNote::noteNotStored() {
    NSLog("[AddBookmarkNote] Error: the note of %i:%i was not stored.", surah_, verse_);
    // The editor stays with the text, so it can be saved again.
    showWriteFailure("Note Not Saved", "Your note is still in the editor.");
}

void AddBookmarkNote::morePressed() {
    if (isKeyboardShowing_) {
        endEditing();
        return;
    }
    // actionSheetClickedButtonAtIndex handles index 0 as Delete and index 1 as Mail. Any other
    // index does nothing.
    moreSheet_ = std::make_shared<UIActionSheet>("", this, tr("Cancel"), tr("Delete"), std::vector<std::string>{tr("Mail")});
    moreSheet_->setActionSheetStyle(UIActionSheetStyleBlackTranslucent);
    moreSheet_->showInView(view());
}

void AddBookmarkNote::actionSheetClickedButtonAtIndex(UIActionSheet*, int index) {
    if (index == 0) deletePressed();
    else if (index == 1) mailPressed();
}

void AddBookmarkNote::deletePressed() {
    lastAlert_ = std::make_shared<UIAlertView>(tr("Delete Note"), tr("Are you sure you want to delete this note?"), this,
                                               tr("No"), std::vector<std::string>{tr("Yes")});
    lastAlert_->show();
}

void AddBookmarkNote::alertViewClickedButtonAtIndex(UIAlertView* alert, int index) {
    // Only the latest delete alert, with this editor as its delegate, acts, and only on its Yes
    // button at index 1. The mail alerts have no delegate, so they never pass this check.
    if (alert != lastAlert_.get() || alert->delegate() != this || index != 1) return;
    NSNotificationCenter::defaultCenter().postNotificationName("BookmarkDidChange");
    // Cleared first so that any failure recorded afterwards comes from this delete.
    DataStoreConnection::clearLastFailure();
    if (!ChapterInfo::deleteBookmarkNote(userDb(), surah_, verse_)) {
        NSLog("[AddBookmarkNote] Error: the note of %i:%i was not deleted.", surah_, verse_);
        showWriteFailure("Note Not Deleted");
        return;
    }
    // After a delete, settled() keeps a later quit from storing the note again.
    settled();
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance()) app->refreshSurahViewWith(surah_, verse_);
    endEditing();
    dismissModalViewControllerAnimated(true);
}

std::string AddBookmarkNote::mailBody() const {
    // Every piece of text is escaped for HTML. The Arabic verse goes in a right-to-left block,
    // followed by the translation, the note and the store link.
    std::string body = mailHTMLText(tr("Qur'an")) + " <b>" + mailHTMLText(verseHeading(surah_, verse_)) + "</b>:<br>";
    body += stringWithFormat("<div dir='rtl'>%@</div><br>",
                             mailHTMLText(ChapterInfo::getArabicVerseFor(contentDb(), surah_, verse_)));
    body += mailTranslationBlock(contentDb(), currentTranslation(), surah_, verse_);
    // With the pad present, the typed text is mailed even if it has not been saved; otherwise the
    // stored note is used.
    const std::string note = txtView ? txtView->textView()->text() : ChapterInfo::getBookmarkNote(userDb(), surah_, verse_);
    body += stringWithFormat("%@:<br>%@<br><br><br><br>", mailHTMLText(tr("Notes")), mailHTMLText(note));
    body += mailStoreLink() + "<br>";
    return body;
}

void AddBookmarkNote::mailPressed() {
    // Without mail set up, an alert with no delegate is shown and no composer opens.
    if (!MFMailComposeViewController::canSendMail()) {
        lastAlert_ = std::make_shared<UIAlertView>(
            tr("Email Not Setup"), tr("Set up a mail program on this computer before using this feature."),
            nullptr, tr("OK"), std::vector<std::string>{});
        lastAlert_->show();
        return;
    }
    auto composer = std::make_shared<MFMailComposeViewController>();
    composer->setMailComposeDelegate(this);
    composer->setMessageBody(mailBody(), true);
    composer->setDraftTopic("note " + mailTopicOfVerse(surah_, verse_));
    presentModalViewController(composer, true);
}

void AddBookmarkNote::mailComposeController(MFMailComposeViewController&, MFMailComposeResult result, const NSError* error) {
    // On a failed send, an alert tagged -2 is shown. The composer is dismissed whatever the
    // result.
    if (result == MFMailComposeResultFailed) {
        lastAlert_ = std::make_shared<UIAlertView>(
            "Message Failed",
            stringWithFormat("The message could not be sent with error: %@", error ? error->localizedDescription : std::string()),
            nullptr, tr("OK"), std::vector<std::string>{});
        lastAlert_->setTag(-2);
        lastAlert_->show();
    }
    dismissModalViewControllerAnimated(true);
}
