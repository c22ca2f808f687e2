// The reading screen's download panel: fades in over the lower part of the screen while the
// application delegate downloads a chapter, with the size, a progress bar and a cancel button.

#include "Classes/Reading/SurahViewController.h"

#include "Classes/Audio/DownloadCancelButton.h"
#include "Classes/Audio/DownloadProgressText.h"
#include "Classes/Core/Language.h"
#include "platform/graphics/UIColor.h"
#include "platform/text/UIFont.h"
#include "platform/ui/ReadingDirection.h"

namespace {

// Height of the panel strip; the panel's top is the view's height minus this, so a 480-point-tall
// view puts the panel at y 416.
constexpr double kPanelHeight = 64;

// Builds the panel once, at the bottom of the screen's view, hidden.
void makeDownloadPanel(SurahViewController& s) {
    // The panel is built only once. Nothing is built before the view is loaded, so
    // didBeginDownloading finds no panel and returns without showing anything.
    if (s.viewDownloadAudioProgress || !s.isViewLoaded()) return;
    UIView* root = s.view();
    const CGRect box = root->bounds();
    const double w = box.size.width;
    // The flexible top margin keeps the strip pinned to the bottom edge when the view changes
    // height, and the flexible width keeps it full width.
    s.viewDownloadAudioProgress = std::make_shared<UIView>(CGRectMake(0, box.size.height - kPanelHeight, w, kPanelHeight));
    s.viewDownloadAudioProgress->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    s.viewDownloadAudioProgress->setBackgroundColor(UIColor::clearColor());
    // The panel shows in two steps: the outer view is hidden and the container is transparent.
    // didBeginDownloading unhides the outer view and fades the container in, and didEndDownloading
    // fades it out and hides the outer view afterwards.
    s.viewDownloadAudioProgress->setHidden(true);
    s.viewDownloadAudioProgressContainer = std::make_shared<UIView>(CGRectMake(0, 0, w, kPanelHeight));
    s.viewDownloadAudioProgressContainer->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    // Opaque: the verse and the legend under it would otherwise show through the text.
    s.viewDownloadAudioProgressContainer->setBackgroundColor(UIColor::colorWithRed(0.1, 0.08, 0.05, 1));
    // Starting at alpha 0 gives the fade-in a visible start. didEndDownloading also relies on an
    // alpha of 0 meaning that the panel is meant to be gone.
    s.viewDownloadAudioProgressContainer->setAlpha(0);
    s.viewDownloadAudioProgress->addSubview(s.viewDownloadAudioProgressContainer);

    // The label and the bar leave 100 points on the right for the cancel button, which is 66 wide
    // and starts at w - 78. At w 320 the label and bar span 12 to 232 and the button spans 242 to
    // 308.
    s.lblAudioDownloadDetails = std::make_shared<UILabel>(CGRectMake(12, 10, w - 100, 18));
    s.lblAudioDownloadDetails->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    s.lblAudioDownloadDetails->setBackgroundColor(UIColor::clearColor());
    s.lblAudioDownloadDetails->setFont(UIFont::fontWithName("Helvetica-Bold", 13));
    s.lblAudioDownloadDetails->setTextColor(UIColor::whiteColor());
    s.lblAudioDownloadDetails->setTextAlignment(UITextAlignmentLeading);
    letDownloadTextFit(*s.lblAudioDownloadDetails);
    s.viewDownloadAudioProgressContainer->addSubview(s.lblAudioDownloadDetails);

    s.downloadAudioProgressBar = std::make_shared<UIProgressView>(CGRectMake(12, 38, w - 100, 9));
    s.downloadAudioProgressBar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    s.viewDownloadAudioProgressContainer->addSubview(s.downloadAudioProgressBar);

    s.btnAudioDownloadCancel = makeDownloadCancelButton(CGRectMake(w - 78, 17, 66, 30));
    // A tap on the button goes through cancelAudioDownload to the app delegate. The panel itself
    // is not changed here.
    s.btnAudioDownloadCancel->addTarget(&s, [&s](UIControl*, UIEvent*) { s.cancelAudioDownload(); },
                                        UIControlEventTouchUpInside);
    s.viewDownloadAudioProgressContainer->addSubview(s.btnAudioDownloadCancel);
    // All frames above are laid out left to right. Each part is then handed to
    // placeForReadingDirection together with the panel width.
    for (UIView* part : {static_cast<UIView*>(s.lblAudioDownloadDetails.get()),
                         static_cast<UIView*>(s.downloadAudioProgressBar.get()),
                         static_cast<UIView*>(s.btnAudioDownloadCancel.get())})
        placeForReadingDirection(*part, w);
    root->addSubview(s.viewDownloadAudioProgress);
}

}  // namespace

// Brings the panel in line with the delegate's current state. With no delegate or no download
// running, the panel fades out. Otherwise playback stops, the panel shows the size and the last
// progress, and it switches to the setup state if the delegate is already setting up the chapter.
void SurahViewController::checkDownloadStatus() {
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    if (!app || !app->isDownloading()) {
        didEndDownloading();
        return;
    }
    stopIfPlaying();
    didBeginDownloading();
    // The order matters here. didBeginDownloading resets the bar to 0, so the stored progress must
    // come after it. The setup state comes last because it overwrites both the bar and the label.
    didUpdateFileSize(app->fileSize());
    didUpdateDownloadProgress(app->lastDownloadProgress());
    if (app->settingUpSurah()) willPerformAudioSetup();
}

void SurahViewController::cancelAudioDownload() {
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance()) app->cancelDownload();
}

void SurahViewController::didBeginDownloading() {
    makeDownloadPanel(*this);
    if (!viewDownloadAudioProgress) return;
    downloadAudioProgressBar->setProgressViewStyle(UIProgressViewStyleDefault);
    downloadAudioProgressBar->setProgress(0);
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    // Without a delegate the label is shown with a size of 0.
    didUpdateFileSize(app ? app->fileSize() : 0);
    // The button is enabled again here because willPerformAudioSetup disables it for the setup
    // phase.
    btnAudioDownloadCancel->setEnabled(true);
    // Raised on each download so that views added to the screen since the panel was built cannot
    // cover it.
    view()->bringSubviewToFront(viewDownloadAudioProgress.get());
    // The unhiding takes effect at once. Only the container's alpha animates, going from 0 to 1
    // over 0.2 seconds.
    UIView::beginAnimations("PrepLand");
    UIView::setAnimationDuration(0.2);
    viewDownloadAudioProgress->setHidden(false);
    viewDownloadAudioProgressContainer->setAlpha(1.0);
    UIView::commitAnimations();
}

void SurahViewController::didUpdateFileSize(int bytes) {
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    // Before the panel exists the label is null, and the call does nothing.
    if (lblAudioDownloadDetails) showDownloadProgressText(*lblAudioDownloadDetails, app ? app->downloadingSurah() : 0, bytes);
}

void SurahViewController::didUpdateDownloadProgress(float progress) {
    if (downloadAudioProgressBar) downloadAudioProgressBar->setProgress(progress);
}

// Setup phase: the bar is full, the label reads a waiting message, and cancel can no longer be
// pressed. A later didUpdateFileSize would replace this label text.
void SurahViewController::willPerformAudioSetup() {
    if (!viewDownloadAudioProgress) return;
    downloadAudioProgressBar->setProgress(1.0);
    lblAudioDownloadDetails->setText(Language::get("Setting Up... Please Wait", "Setting Up... Please Wait"));
    btnAudioDownloadCancel->setEnabled(false);
}

void SurahViewController::downloadRequiresRefreshOfStatus() { updateReciterLabel(); }

void SurahViewController::didEndDownloading() {
    if (!viewDownloadAudioProgress) return;
    UIView::beginAnimations("PrepLand");
    UIView::setAnimationDuration(0.18);
    // The views are held weakly so the pending animation keeps neither alive. The panel is hidden
    // only if the container is still at alpha 0 when the fade stops.
    UIView::setAnimationDidStopSelector([panel = std::weak_ptr<UIView>(viewDownloadAudioProgress),
                                         container = std::weak_ptr<UIView>(viewDownloadAudioProgressContainer)](
                                            const std::string&, bool, void*) {
        // A download that began meanwhile shows the panel again.
        if (auto p = panel.lock(); p && container.lock() && container.lock()->alpha() == 0) p->setHidden(true);
    });
    viewDownloadAudioProgressContainer->setAlpha(0);
    UIView::commitAnimations();
}
