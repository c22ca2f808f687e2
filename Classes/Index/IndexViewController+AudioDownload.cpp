// The download strip above the list, driven by the application delegate's download flow.
#include "Classes/Index/IndexViewController.h"

#include "Classes/Audio/DownloadProgressText.h"
#include "Classes/Core/Language.h"
#include "Classes/Index/IndexTableViewCell.h"

namespace {
// Height of the download strip. The strip also uses it as its off-screen offset (y = -36 when
// hidden) and as the list's top while the strip shows.
constexpr double kStripHeight = 36;
constexpr double kSlideSeconds = 0.3;
}  // namespace

void IndexViewController::cancelDownload() {
    if (auto* a = app()) a->cancelDownload();
}

// Replays the application's current download state into the strip. viewWillAppear calls this right
// after taking the download delegate, to catch up on callbacks that went to another screen. The
// order matters: didBeginDownloading resets the bar to 0, the size and progress follow, and the
// setup step last forces the bar to 1 and disables cancel.
void IndexViewController::checkDownloadStatus() {
    auto* a = app();
    if (!a) return;
    if (!a->isDownloading()) {
        if (showingDownloadStrip_) didEndDownloading();  // the download ended while another screen listened
        return;
    }
    didBeginDownloading();
    didUpdateFileSize(a->fileSize());
    didUpdateDownloadProgress(a->lastDownloadProgress());
    if (a->settingUpSurah()) willPerformAudioSetup();
}

// The flag is stored before the early return, so placeListUnderStripAndCaption reads the new state
// even when the views are absent. The frames animate together inside the block, while the list's
// top inset (8 shown, 0 hidden) is set after the commit.
void IndexViewController::layoutDownloadStrip(bool shown) {
    showingDownloadStrip_ = shown;
    if (!viewCenterContainer || !surahListTable) return;
    const CGRect box = viewCenterContainer->bounds();
    UIView::beginAnimations(shown ? "ShowIndexDownload" : "HideIndexDownload");
    UIView::setAnimationDuration(kSlideSeconds);
    // The hidden position sits just above the container, which clips its bounds, so the slide
    // hides the strip without resizing it.
    if (viewIndexDownloadContainer)
        viewIndexDownloadContainer->setFrame(
            CGRectMake(0, shown ? 0 : -kStripHeight, box.size.width - kDownloadStripInset, kStripHeight));
    placeListUnderStripAndCaption();
    UIView::commitAnimations();
    UIEdgeInsets inset = surahListTable->contentInset();
    inset.top = shown ? 8 : 0;
    surahListTable->setContentInset(inset);
}

// Stacks from the top: the strip's height if it shows, then the caption, then the list filling the
// rest. Example: strip shown and caption visible at 23 high gives the caption y 36 and the list y
// 59 with height container − 59. The caption is moved even while hidden, so it is already in place
// when shown.
void IndexViewController::placeListUnderStripAndCaption() {
    if (!viewCenterContainer || !surahListTable) return;
    double top = showingDownloadStrip_ ? kStripHeight : 0;
    if (viewTablePartition) {
        CGRect caption = viewTablePartition->frame();
        caption.origin.y = top;
        viewTablePartition->setFrame(caption);
        if (!viewTablePartition->isHidden()) top += caption.size.height;
    }
    const CGRect list = surahListTable->frame();
    surahListTable->setFrame(CGRectMake(list.origin.x, top, list.size.width, viewCenterContainer->bounds().size.height - top));
}

void IndexViewController::setDownloadText(int bytes) {
    auto* a = app();
    // With no application delegate the text is built for chapter 0.
    if (lblIndexDownload) showDownloadProgressText(*lblIndexDownload, a ? a->downloadingSurah() : 0, bytes);
}

// The strip is unhidden before it slides in, so the animation is visible. Cancel is re-enabled
// because the setup step disables it.
void IndexViewController::didBeginDownloading() {
    if (viewIndexDownloadContainer) viewIndexDownloadContainer->setHidden(false);
    layoutDownloadStrip(true);
    if (progressIndexDownload) progressIndexDownload->setProgress(0);
    setDownloadText(app() ? app()->fileSize() : 0);
    if (btnIndexDownload) btnIndexDownload->setEnabled(true);
}

void IndexViewController::didUpdateFileSize(int bytes) { setDownloadText(bytes); }

void IndexViewController::didUpdateDownloadProgress(float progress) {
    if (progressIndexDownload) progressIndexDownload->setProgress(progress);
}

// Setup stage: the bar is full and cancel is turned off until the next download begins.
void IndexViewController::willPerformAudioSetup() {
    if (progressIndexDownload) progressIndexDownload->setProgress(1);
    if (lblIndexDownload) lblIndexDownload->setText(Language::get("Setting Up... Please Wait", "Setting Up... Please Wait"));
    if (btnIndexDownload) btnIndexDownload->setEnabled(false);
}

void IndexViewController::didSetupDownloadedAudio() { refreshInstalledAudioCache(); }

void IndexViewController::downloadRequiresRefreshOfStatus() { updateVisibleSoundStatus(); }

// Only slides the strip out of the clipped area. Its hidden flag stays false, so the next begin
// just slides it back.
void IndexViewController::didEndDownloading() { layoutDownloadStrip(false); }
