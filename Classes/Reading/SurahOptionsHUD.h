#pragma once
// The verse options panel of the reading screen: two pages (ten option buttons; the verse in
// the panel's own translation) sliding up over the tab bar, and the dialogs it raises for
// bookmarking, copying and sharing. Every dialog remembers the chapter and verse it was raised
// for and acts on those, whatever the screen highlights by the time it is answered.

#include "Classes/Social/FacebookViewController.h"
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Bookmarks/DTNotePadView.h"
#include "Classes/Reading/PanelOptionButton.h"
#include "Classes/Reading/PickTranslationController.h"
#include "platform/foundation/NSDate.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/MFMessageComposeViewController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/hosting/NSIndexPath.h"
#include "platform/ui/hosting/UIActionSheet.h"
#include "platform/ui/hosting/UIAlertView.h"
#include "platform/ui/hosting/UIPageControl.h"
#include "platform/ui/hosting/UIScrollView.h"
#include "platform/ui/hosting/UITableView.h"

class SurahViewController;
class UIPopoverController;
class SurahVerseView;
struct PanelLayout;

class SurahOptionsHUD : public UIAlertViewDelegate,
                        public UIActionSheetDelegate,
                        public MFMailComposeViewControllerDelegate,
                        public MFMessageComposeViewControllerDelegate,
                        public PickTranslationControllerDelegate,
                        public UIScrollViewDelegate,
                        public FacebookViewDelegate,
                        public FBSessionDelegate {
public:
    // Dialog tags.
    enum : int {
        kDeleteBookmarkAlert = 102, kBookmarkGroupSheet = 103, kCopySheet = 104, kFacebookSheet = 105,
        kTweetSheet = 106, kSMSSheet = 107, kEmailSheet = 108, kShareSheet = 109
    };

    explicit SurahOptionsHUD(SurahViewController& screen);  // the screen owns the panel
    ~SurahOptionsHUD() override;

    // ---- Views (made once) ----
    std::shared_ptr<UIView> viewAyahDial, viewHUDTranslation, viewHUDNotesContainer, viewEmptyNotesPlaceholder;
    std::shared_ptr<UIScrollView> viewScrollHUD, scrollHUDTranslation;
    std::shared_ptr<UIImageView> imgHUDBG, imgHUDBGPage1, imgHUDNotesBG, imgDownArrowHUDTrans;
    // Fades over the top and the foot of the translation text, shown on the translation page.
    std::shared_ptr<UIImageView> imgSurahHUDFade, imgSurahHUDFadeBottom;
    std::shared_ptr<UIPageControl> pgHUDCtl;
    std::shared_ptr<PanelOptionButton> btnHUDMatches, btnHUDNote, btnHUDBookmark, btnHUDTranslation, btnHUDEmail,
        btnHUDSMS, btnHUDCopy, btnHUDTweet, btnHUDTallowmir, btnHUDFacebook;
    std::shared_ptr<UIButton> btnHUDCancel, btnHUDCancel1, btnHUDTranslationSwitcher, btnHUDNotesAddEdit;
    std::shared_ptr<UILabel> txtHUDTranslation, lblHUDEmptyNotesPlaceHolder;
    std::shared_ptr<DTNotePadView> txtHUDNotesPreview;

    // ---- Opening, closing, layout ----
    void showDialControlForVerseCell(SurahVerseView* row, UITableView* table, int verse, int surah);
    void hideDialControl();
    void dialCancelledPressed() { hideDialControl(); }
    void setupAyahHUD(UITableView* table);
    void refreshHUDButtons();
    void prepareAyahHUDForPortrait();
    void prepareAyahHUDForLandscape();
    void updateHUDTranslationLabel();
    void ayahHudButtonPressed(UIButton* button);
    void pageHUDTapped();
    void hudAddEditNotePressed();
    // Page tracking of the page scroller: the page control, the two "Done" buttons, the
    // light background and the fades follow the page.
    void scrollViewDidScroll(UIScrollView* scrollView) override;
    void scrollViewDidEndDragging(UIScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(UIScrollView* scrollView) override;
    void scrollViewDidEndScrollingAnimation(UIScrollView* scrollView) override;

    // ---- The panel's translation picker ----
    void showTranslationPicker();
    void hideTranslationPicker();
    void translationPickerPicked(int translation) override;
    void translationPickerCancelled() override { hideTranslationPicker(); }
    PickTranslationController* pickTranslationView() const { return pickTranslationView_.get(); }

    // ---- Dialog answers and senders ----
    void alertViewClickedButtonAtIndex(UIAlertView* alert, int index) override;
    void actionSheetClickedButtonAtIndex(UIActionSheet* sheet, int index) override;
    // A mail about the verse: what was typed in one about it kept at the last quit comes back.
    void emailText(const std::string& html, int surah, int verse);
    // A text message about the verse: what was typed in one about it kept at the last quit comes back.
    void smsText(const std::string& text, int surah, int verse);
    // Opens the post screen with the verse's text; without a valid session it logs in first.
    void facebookText(const std::string& text, int surah, int verse);
    void facebookViewSentMessage() override;
    void facebookViewCancelled() override;
    void fbDidLogin() override;
    void fbDidNotLogin(bool cancelled) override;
    FacebookViewController* facebookScreen() const { return facebookScreen_.get(); }
    // Hands the text to the first tweet program installed; where none takes it, the "not
    // installed" alert says so.
    void tweetText(const std::string& text);
    // Whether a tweet program or the reading log is installed, told later on the main run loop
    // (the desktop is asked where the window is not held); for a tweet, also which of the
    // programs, the first in the clients' order.
    void whenTwitterKnown(std::function<void(UIApplication::LinkAnswer, size_t client)> then);
    void whenTallowmirKnown(std::function<void(UIApplication::LinkAnswer)> then);
    void mailComposeController(MFMailComposeViewController& controller, MFMailComposeResult result,
                               const NSError* error) override;
    void messageComposeViewController(MFMessageComposeViewController& controller, MessageComposeResult result) override;
    static std::string urlencode(const std::string& text);

    // ---- State ----
    bool showingDialControl() const { return showingDialControl_; }
    int currentHUDPage() const { return currentHUDPage_; }
    const std::optional<NSIndexPath>& mouseLocation() const { return mouseLocation_; }
    void setMouseLocation(std::optional<NSIndexPath> path) { mouseLocation_ = path; }
    CGRect verseHUDPoint() const { return verseHUDPoint_; }
    // The dialog shown last (alert or sheet), while it may still be answered.
    UIDialogView* lastDialog() const { return lastDialog_.get(); }

private:
    void buildViews();
    // The titles of the options and "Done", and the empty notes area's invitation, in the
    // interface language (Bookmark's, which tells the verse's state, with the other states).
    void nameOptions();
    void setButtonStates(UITableView* table);
    void showPage(int page, bool animated);
    void applyLayout(const PanelLayout& layout);
    void layOutForOrientation();
    // The panel's place: over the whole screen on a phone (its foot in the tab bar's place,
    // the notes in the header's), at the pressed verse in the screen's popover on a tablet.
    CGRect dialFrame(const PanelLayout& layout) const;
    // The held verse's rows (its Arabic and, with a translation, its translation) in the table.
    CGRect verseRows(UITableView& table) const;
    // How far below the top of the verses the held verse goes so that the popover, when it has
    // no room under the verse's rows, fits above them (0 where it fits under them).
    double popoverDrop(double rowsHeight) const;
    // Shows the popover pointing at the verse's rows, which start `drop` below the verses' top.
    void showInPopover(double drop, double rowsHeight);
    // The screen's popover while it shows the panel (tablet), else null.
    UIPopoverController* panelPopover() const;
    void settleHUDPage();
    // The note editor for the verse (bookmarked, without a group, when the note is saved).
    void openNoteEditor(int surah, int verse);
    // What the notes area previews of the verse's note.
    static std::string notePreviewText(int surah, int verse);
    void showSheet(int tag, const std::string& title, const std::vector<std::string>& choices);
    // The panel's button a sheet of choices answers (null when it is not on screen).
    UIView* sheetAnchor(int tag) const;
    void showTwitterNotInstalled();
    void showTallowmirNotInstalled();
    void showAlert(const std::string& title, const std::string& message, int tag = 0, bool withDelegate = false,
                   const std::string& cancel = "OK", const std::vector<std::string>& others = {});
    // Texts of the verse a dialog acts on.
    std::string arabicText(int surah, int verse) const;
    std::string searchText(int surah, int verse) const;
    std::string translationText(int surah, int verse) const;
    // What a copy, a text message or a post carries for the translation.
    std::string sentTranslationText(int surah, int verse) const;
    std::string mailHeading(int surah, int verse) const;
    bool dialogStillApplies() const;

    SurahViewController& screen_;
    bool showingDialControl_ = false;
    bool hasSetupAyahHUD_ = false;
    int currentHUDPage_ = 0;
    std::optional<NSIndexPath> mouseLocation_;
    CGRect verseHUDPoint_{};
    CGPoint currTblOffset_{};
    int extraTblOffset_ = 0;
    std::shared_ptr<PickTranslationController> pickTranslationView_;
    std::shared_ptr<UIDialogView> lastDialog_;
    int dialogSurah_ = 0, dialogVerse_ = 0;
    std::shared_ptr<FacebookViewController> facebookScreen_;
    std::shared_ptr<UIViewController> popoverContent_;  // holds the panel in the tablet's popover
    std::string pendingPost_;  // posted once the login started for it succeeds
    int pendingPostSurah_ = 0, pendingPostVerse_ = 0;
    // Answers about other programs that come after the panel is gone find this expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
