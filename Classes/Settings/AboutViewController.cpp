/*
 * Builds and runs the About screen: the builder registered as "AboutView" creates every view and
 * stores it in the controller's outlets, then viewDidLoad fills in localized texts, the version
 * line and the stretchable artwork. Two credit buttons and the questions-and-answers button open
 * site pages whose addresses come from settings, plus a path. The second credit button opens an
 * action sheet, kept in sheet_ until replaced, whose choices open pages or hand a mail address to
 * the desktop. A failed mail hand-off is reported in an alert, even after the controller is gone.
 */
#include "Classes/Settings/AboutViewController.h"

#include "LumenoBuildNumber.h"

#include "Classes/App/ShellScreens.h"
#include "Classes/App/UprightScreen.h"
#include "Classes/Core/Language.h"
#include "Classes/Reference/SitePages.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/UIImage.h"
#include "platform/services/ComposerAlert.h"
#include "platform/services/URLOpener.h"
#include "platform/text/UIFont.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/hosting/UIAlertView.h"

#ifndef LUMENO_VERSION
// Builds that do not define the version still compile, and show "0" as the version.
#define LUMENO_VERSION "0"
#endif

namespace {

// The text is both key and fallback, so a missing translation shows the English text as written.
std::string tr(const char* text) { return Language::get(text, text); }

// A missing image gives nullptr, which callers pass straight on as the image. With topCap 0 the
// picture stretches only sideways, past the left cap.
UIImagePtr stretched(const char* name, int leftCap = 159, int topCap = 0) {
    UIImagePtr image = UIImage::imageNamed(name);
    return image ? image->stretchableImageWithLeftCapWidth(leftCap, topCap) : nullptr;
}

// Every label is centered on a clear background and widens with its parent. Height and font size
// come from the caller.
std::shared_ptr<UILabel> label(CGRect frame, double size, bool bold, UIColorPtr color) {
    auto l = std::make_shared<UILabel>(frame);
    l->setFont(UIFont::fontWithName(bold ? "Helvetica-Bold" : "Helvetica", size));
    l->setTextColor(std::move(color));
    l->setBackgroundColor(UIColor::clearColor());
    l->setTextAlignment(UITextAlignmentCenter);
    l->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    return l;
}

// The member-function pointer lets both logo buttons share this setup. The lambda holds the
// controller by reference, so the controller must outlive the button.
std::shared_ptr<UIButton> creditButton(AboutViewController& c, double y, double width, const char* title,
                                       void (AboutViewController::*action)()) {
    auto b = std::make_shared<UIButton>(CGRectMake(0, y, width, 60));
    b->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    b->setTitle(title, UIControlStateNormal);
    b->setFont(UIFont::fontWithName("Helvetica-Bold", 16));
    b->setTitleColor(UIColor::colorWithRed(0.33, 0.24, 0.10, 1), UIControlStateNormal);
    b->setTitleColor(UIColor::colorWithRed(0.95, 0.86, 0.62, 1), UIControlStateHighlighted);
    b->addTarget(&c, [&c, action](UIControl*, UIEvent*) { (c.*action)(); }, UIControlEventTouchUpInside);
    return b;
}

// Creates the views and also assigns the controller's outlets as it goes. Any outlet this function
// does not create stays null, which is why viewDidLoad checks each one.
std::shared_ptr<UIView> buildAboutView(AboutViewController& c) {
    CGRect frame = UIScreen::mainScreen().applicationFrame();
    // The application frame may start below the status bar. Zeroing its origin puts the root's own
    // layout at 0,0.
    frame.origin = CGPointMake(0, 0);
    const double w = frame.size.width, h = frame.size.height;
    auto root = std::make_shared<UIView>(frame);
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->setBackgroundColor(UIColor::colorWithRed(0.96, 0.93, 0.86, 1));
    // The background fills the whole root. Its image is set in viewDidLoad, not here.
    c.imgBG = std::make_shared<UIImageView>(CGRectMake(0, 0, w, h));
    c.imgBG->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(c.imgBG);

    const auto ink = UIColor::colorWithRed(0.33, 0.24, 0.10, 1);
    const auto sepia = UIColor::colorWithRed(0.45, 0.37, 0.25, 1);
    // Under the frame's inner rule, level with the back button.
    c.lblAbout = label(CGRectMake(80, 20, w - 160, 40), 18, true, ink);
    root->addSubview(c.lblAbout);
    // Inside the frame, beside its corner ornament.
    const CGRect backFrame = CGRectMake(66, 26, 56, 28);
    c.btnBack = std::make_shared<UIButton>(backFrame);
    c.btnBack->setFont(UIFont::fontWithName("Helvetica-Bold", 12));
    c.btnBack->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    c.btnBack->addTarget(&c, [&c](UIControl*, UIEvent*) { c.cancelPressed(); }, UIControlEventTouchUpInside);
    root->addSubview(c.btnBack);
    // The back button's caption for screen readers and the tests; the button draws its own title.
    c.lblBack = label(backFrame, 12, true, UIColor::whiteColor());
    c.lblBack->setHidden(true);
    root->addSubview(c.lblBack);

    // Rows of full-width items use a 10-point margin on each side: on a 320-point screen a label
    // is 300 wide, starting at x 10.
    c.lblVersion = label(CGRectMake(10, 70, w - 20, 24), 14, true, ink);
    root->addSubview(c.lblVersion);
    c.lblDevelopedBy = label(CGRectMake(10, 130, w - 20, 20), 13, false, sepia);
    root->addSubview(c.lblDevelopedBy);
    // The logo button runs from y 152 to 212, under the "Developed by" line at 130 to 150.
    c.btnDeveloped = creditButton(c, 152, w, "Lumeno", &AboutViewController::wendropLogoPressed);
    root->addSubview(c.btnDeveloped);
    // The makers' button is inset 60 points on each side, so on 320 points it is 200 wide.
    c.btnMakers = std::make_shared<UIButton>(CGRectMake(60, 216, w - 120, 30));
    c.btnMakers->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.btnMakers->setFont(UIFont::fontWithName("Helvetica-Bold", 14));
    c.btnMakers->setTitleColor(UIColor::colorWithRed(0.10, 0.30, 0.55, 1), UIControlStateNormal);
    c.btnMakers->setTitleColor(UIColor::colorWithRed(0.45, 0.37, 0.25, 1), UIControlStateHighlighted);
    c.btnMakers->addTarget(&c, [&c](UIControl*, UIEvent*) { c.makersPressed(); }, UIControlEventTouchUpInside);
    root->addSubview(c.btnMakers);
    c.lblAnalysis = label(CGRectMake(10, 256, w - 20, 20), 13, false, sepia);
    root->addSubview(c.lblAnalysis);
    c.btnCorvel = creditButton(c, 278, w, "Lumeno Design", &AboutViewController::corvelLogoPressed);
    root->addSubview(c.btnCorvel);
    // Two lines at 12 points fit the longer recitations text in the 40-point height.
    c.lblRecitations = label(CGRectMake(10, 356, w - 20, 40), 12, false, sepia);
    c.lblRecitations->setNumberOfLines(2);
    root->addSubview(c.lblRecitations);
    return root;
}

}  // namespace

// Registering here makes sure "AboutView" exists for any controller that loads it. The popover
// size applies only when the screen is shown in a popover.
AboutViewController::AboutViewController(const std::string& nibName) : UIViewController(nibName) {
    registerInterface();
    setContentSizeForViewInPopover(CGSizeMake(320, 476));
}

AboutViewController::~AboutViewController() {
    // A sheet that is still shown would otherwise keep calling back into this destroyed
    // controller.
    if (sheet_) sheet_->setDelegate(nullptr);
}

void AboutViewController::registerInterface() {
    // The hasInterface check registers the builder only once, however many controllers are made.
    // The factory maker below is set on every call.
    if (!UIViewController::hasInterface("AboutView"))
        UIViewController::registerInterface("AboutView", [](UIViewController& owner) -> std::shared_ptr<UIView> {
            // Another controller that loads "AboutView" gets no view, because the cast fails and
            // the builder returns nullptr.
            auto* about = dynamic_cast<AboutViewController*>(&owner);
            return about ? buildAboutView(*about) : nullptr;
        });
    ShellScreenFactory::setMaker("AboutView", [] { return std::make_shared<AboutViewController>(); });
}

std::string AboutViewController::versionText() {
    // Both arguments fill the %@ placeholders: a version "2.1" and a build "40" give "… v2.1
    // (Build 40)".
    return stringWithFormat("Lumeno III v%@ (Build %@)", LUMENO_VERSION, LUMENO_BUILD);
}

void AboutViewController::viewDidLoad() {
    // The frame's corners and rules keep their size and place on a taller screen: only the
    // plain middle of the picture stretches.
    if (imgBG) imgBG->setImage(stretched("about-bg.png", 159, 229));
    if (lblDevelopedBy) lblDevelopedBy->setText(tr("Developed by"));
    if (lblAnalysis) lblAnalysis->setText(tr("Analysis and Interface"));
    if (lblRecitations) lblRecitations->setText(tr("Recitations: synthetic speech (espeak-ng), not recordings of the reciters"));
    if (lblVersion) {
        // The font is set again here, after the text, at the same 14-point bold the builder used.
        lblVersion->setText(versionText());
        lblVersion->setFont(UIFont::fontWithName("Helvetica-Bold", 14));
    }
    if (btnBack) {
        // Both states get the same title, so the caption does not change while the button is
        // pressed.
        for (unsigned state : {unsigned(UIControlStateNormal), unsigned(UIControlStateHighlighted)})
            btnBack->setTitle(tr("Back"), state);
        // A left cap of 16 keeps the button's rounded ends intact as the title width changes.
        btnBack->setBackgroundImage(stretched("black-button.png", 16), UIControlStateNormal);
        btnBack->setBackgroundImage(stretched("black-button-t.png", 16), UIControlStateHighlighted);
    }
    if (lblBack) lblBack->setText(tr("Back"));
    if (lblAbout) lblAbout->setText(tr("About"));
    if (btnDeveloped) {
        // Both logo images use the default 159-point left cap.
        btnDeveloped->setBackgroundImage(stretched("about-wendrop.png"), UIControlStateNormal);
        btnDeveloped->setBackgroundImage(stretched("about-wendrop-t.png"), UIControlStateHighlighted);
    }
    if (btnMakers)
        for (unsigned state : {unsigned(UIControlStateNormal), unsigned(UIControlStateHighlighted)})
            btnMakers->setTitle(tr("Questions and Answers"), state);
    if (btnCorvel) {
        btnCorvel->setBackgroundImage(stretched("about-corvel.png"), UIControlStateNormal);
        btnCorvel->setBackgroundImage(stretched("about-corvel-t.png"), UIControlStateHighlighted);
    }
}

void AboutViewController::viewWillAppear(bool) { turnUprightIfRefused(*this); }

bool AboutViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation o) {
    if (UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad)
        return o != UIInterfaceOrientationPortraitUpsideDown;
    return o == UIInterfaceOrientationPortrait;
}

void AboutViewController::viewDidAppear(bool) {
    // The status bar style is changed without animation once the screen is fully shown.
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyleBlackOpaque, false);
}

// Each link is the address stored under the setting key, followed by the given path.
void AboutViewController::wendropLogoPressed() { presentSitePage(*this, "AboutMakerSite", "/mobile/iphone"); }

void AboutViewController::makersPressed() { presentSitePage(*this, "AboutMakerSite", "/kb"); }

void AboutViewController::corvelLogoPressed() {
    // Button order matters: actionSheetClickedButtonAtIndex maps Site, Blog and Contact to offsets
    // 0, 1 and 2. sheet_ keeps the sheet alive while it is shown, and a second press replaces it.
    sheet_ = std::make_shared<UIActionSheet>("", this, tr("Cancel"), "",
                                             std::vector<std::string>{tr("Site"), tr("Blog"), tr("Contact")});
    sheet_->setActionSheetStyle(UIActionSheetStyleBlackOpaque);
    // The rect is in the button's own coordinates, so the sheet points at the button. Without the
    // button, it is shown over the whole view.
    if (btnCorvel) sheet_->showFromRect(btnCorvel->bounds(), btnCorvel.get(), true);
    else sheet_->showInView(view());
}

void AboutViewController::actionSheetClickedButtonAtIndex(UIActionSheet* sheet, int buttonIndex) {
    // Cancel, or a call with no sheet, does nothing.
    if (!sheet || buttonIndex == sheet->cancelButtonIndex()) return;
    // The choice is taken relative to the first other button, so the cancel button's position does
    // not matter. For example, with the first other button at 1, index 3 gives offset 2, which is
    // Contact.
    switch (buttonIndex - sheet->firstOtherButtonIndex()) {
        case 0: presentSitePage(*this, "AboutCreditSite", ""); break;
        case 1: presentSitePage(*this, "AboutCreditSite", "/wp"); break;
        case 2: {
            const std::string mail = NSUserDefaults::standardUserDefaults().stringForKey("AboutCreditMail").value_or("");
            // An address cleared in the settings leaves the Contact choice doing nothing.
            if (mail.empty()) break;
            contactByMail(mail);
            break;
        }
        default: break;
    }
}

// The desktop's mail program gets the address; what keeps it from opening is said, as Send says
// it: no program, a desktop that did not tell in time, a program (or the desktop) that refused.
void AboutViewController::contactByMail(const std::string& mail) {
    // The callback holds only a weak reference, so it may run after the controller is gone. A
    // successful opening shows nothing.
    URLOpener::shared().openThroughDesktop("mailto:" + mail, [weakSelf = weak_from_this(), mail](const URLOpener::Opening& opening) {
        using Outcome = URLOpener::Opening::Outcome;
        if (opening.outcome == Outcome::opened) return;
        auto self = weakSelf.lock();
        // With the controller gone or its view never loaded, the alert gets a null view.
        UIView* in = self && self->isViewLoaded() ? self->view() : nullptr;
        if (opening.outcome == Outcome::noProgram || opening.outcome == Outcome::refused)
            showComposerAlert(in, "Cannot Open Link",
                              stringWithFormat(userLocalizedString("No program on this computer opens \"%@\" links.").c_str(),
                                               str::leftToRightIsolate("mailto:")));
        else if (opening.outcome == Outcome::notKnownYet)
            showComposerAlert(in, "Cannot Open Link",
                              userLocalizedString("The desktop did not tell in time which program takes mail. Please try "
                                                  "again in a moment."));
        else if (opening.program.name.empty())
            showComposerAlert(in, "Mail Not Sent",
                              stringWithFormat(userLocalizedString("The desktop did not hand the mail to %@ to a mail "
                                                                   "program.").c_str(),
                                               str::leftToRightIsolate(mail)));
        else
            showComposerAlert(in, "Mail Not Sent",
                              stringWithFormat(userLocalizedString("The mail program %@ did not open the mail to %@.").c_str(),
                                               str::leftToRightIsolate(opening.program.name), str::leftToRightIsolate(mail)));
    });
}

// Back closes the modally presented screen, with animation.
void AboutViewController::cancelPressed() { dismissModalViewControllerAnimated(true); }
