// The interface "IndexView": top bar, list with the juz bar beside it, juz caption and the
// download strip.
#include "Classes/Index/IndexViewController.h"

#include "Classes/Audio/DownloadCancelButton.h"
#include "Classes/Audio/DownloadProgressText.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/UIFont.h"
#include "platform/ui/ReadingDirection.h"
#include "platform/ui/UIScreen.h"

namespace {

// Height shared by the top bar, its header image and the current-chapter button.
constexpr double kTopBarHeight = 44;
// Width kept free at the right of the list for the juz bar; the caption and the list both end
// where it starts.
constexpr double kJuzBarWidth = 30;
constexpr unsigned kFlexibleSize = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;

// Transparent, non-opaque label with the given font and colour, used for every text label built
// here.
std::shared_ptr<UILabel> clearLabel(CGRect frame, UIFontPtr font, UIColorPtr color) {
    auto label = std::make_shared<UILabel>(frame);
    label->setBackgroundColor(UIColor::clearColor());
    label->setOpaque(false);
    label->setFont(std::move(font));
    label->setTextColor(std::move(color));
    return label;
}

// Builds the whole view tree and stores each subview into the controller's members. viewDidLoad
// later attaches images, data source and delegates to these members, so it must run after this
// builder. The origin is zeroed so the root lays out in its own coordinates rather than the
// screen's.
std::shared_ptr<UIView> buildIndexView(IndexViewController& c) {
    CGRect frame = UIScreen::mainScreen().applicationFrame();
    frame.origin = CGPointMake(0, 0);
    const double w = frame.size.width;
    const double h = frame.size.height;
    auto root = std::make_shared<UIView>(frame);
    root->setAutoresizingMask(kFlexibleSize);
    root->setBackgroundColor(UIColor::colorWithRed(0.96, 0.93, 0.86, 1));

    // Full-size background; refreshTheme supplies its image.
    c.imgIndexBG = std::make_shared<UIImageView>(CGRectMake(0, 0, w, h));
    c.imgIndexBG->setAutoresizingMask(kFlexibleSize);
    root->addSubview(c.imgIndexBG);

    // Top bar: mode button, title, current-chapter button.
    c.viewTopBar = std::make_shared<UIView>(CGRectMake(0, 0, w, kTopBarHeight));
    c.viewTopBar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.imgIndexHeader = std::make_shared<UIImageView>(CGRectMake(0, 0, w, kTopBarHeight));
    c.imgIndexHeader->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.viewTopBar->addSubview(c.imgIndexHeader);
    // The title leaves 90 points on each side (w − 180) for the mode button at the left and the
    // chapter button at the right.
    c.lblTopBarLabel = clearLabel(CGRectMake(90, 0, w - 180, kTopBarHeight), UIFont::fontWithName("Helvetica-Bold", 18),
                                  UIColor::colorWithRed(0.33, 0.24, 0.10, 1));
    c.lblTopBarLabel->setTextAlignment(UITextAlignmentCenter);
    c.lblTopBarLabel->setShadowColor(UIColor::colorWithWhite(1, 0.6));
    c.lblTopBarLabel->setShadowOffset(CGSizeMake(0, 1));
    c.lblTopBarLabel->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.viewTopBar->addSubview(c.lblTopBarLabel);
    c.btnSections = std::make_shared<UIButton>(CGRectMake(6, 7, 76, 30));
    c.btnSections->setFont(UIFont::fontWithName("Helvetica-Bold", 12));
    c.btnSections->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    // The actions capture the controller by reference, so they rely on the controller living as
    // long as these buttons it owns.
    c.btnSections->addTarget(&c, [&c](UIControl*, UIEvent*) { c.btnSectionsPressed(); }, UIControlEventTouchUpInside);
    c.viewTopBar->addSubview(c.btnSections);
    // Initial frame only: setTopCurrentSurahButton resizes it to its title, and the flexible left
    // margin keeps it pinned to the right edge on resize.
    c.btnTopCurrentSurah = std::make_shared<UIButton>(CGRectMake(w - 100, 0, 100, kTopBarHeight));
    c.btnTopCurrentSurah->setFont(UIFont::fontWithName("Helvetica-Bold", 12));
    c.btnTopCurrentSurah->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    c.btnTopCurrentSurah->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    c.btnTopCurrentSurah->addTarget(&c, [&c](UIControl*, UIEvent*) { c.btnTopCurrentSurahPressed(); },
                                    UIControlEventTouchUpInside);
    c.viewTopBar->addSubview(c.btnTopCurrentSurah);
    root->addSubview(c.viewTopBar);

    // The list, the juz bar at its right edge, and the strip that slides in above the list.
    const double ch = h - kTopBarHeight;
    // Clipping here is what hides the download strip parked at y −36.
    c.viewCenterContainer = std::make_shared<UIView>(CGRectMake(0, kTopBarHeight, w, ch));
    c.viewCenterContainer->setAutoresizingMask(kFlexibleSize);
    c.viewCenterContainer->setClipsToBounds(true);
    c.viewCenterContainer->setOpaque(false);
    // Inserted below the top bar so the bar draws over anything sliding up under it.
    root->insertSubviewBelowSubview(c.viewCenterContainer, c.viewTopBar.get());

    c.surahListTable = std::make_shared<UITableView>(CGRectMake(0, 0, w - kJuzBarWidth, ch), UITableViewStylePlain);
    c.surahListTable->setAutoresizingMask(kFlexibleSize);
    c.surahListTable->setBackgroundColor(UIColor::clearColor());
    c.surahListTable->setOpaque(false);
    c.surahListTable->setSeparatorColor(UIColor::colorWithRed(0.80, 0.73, 0.60, 1));
    c.surahListTable->setRowHeight(45);
    c.viewCenterContainer->addSubview(c.surahListTable);

    // Sits at the container's right edge and follows its height; only its left margin stretches.
    c.viewJuzzScroller = std::make_shared<UIScrollableBar>(CGRectMake(w - kJuzBarWidth, 0, kJuzBarWidth, ch));
    c.viewJuzzScroller->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleHeight);
    c.viewCenterContainer->addSubview(c.viewJuzzScroller);

    // 23 high, the same as the list's juz headers (kHeaderHeight in the table code). It starts
    // hidden and is shown while a finger is on the juz bar.
    c.viewTablePartition = std::make_shared<UIView>(CGRectMake(0, 0, w - kJuzBarWidth, 23));
    c.viewTablePartition->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    // The juz under the finger on the bar, dark with white letters as the reading screen's
    // fast-scroll bubble: a caption, not one more of the list's juz headers.
    c.viewTablePartition->setBackgroundColor(UIColor::colorWithRed(60 / 255.0, 46 / 255.0, 28 / 255.0, 1));
    c.viewTablePartition->setOpaque(true);
    c.viewTablePartition->setHidden(true);
    // Takes no touches, so the list under it keeps scrolling.
    c.viewTablePartition->setUserInteractionEnabled(false);
    c.lblPartitionTitle = clearLabel(CGRectMake(0, 0, w - kJuzBarWidth, 23), UIFont::fontWithName("Helvetica-Bold", 15),
                                     UIColor::whiteColor());
    c.lblPartitionTitle->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.lblPartitionTitle->setTextAlignment(UITextAlignmentCenter);
    c.viewTablePartition->addSubview(c.lblPartitionTitle);
    c.viewCenterContainer->addSubview(c.viewTablePartition);

    // The strip stops short of the juz bar (at the right in either language).
    const double sw = w - IndexViewController::kDownloadStripInset;
    // Starts hidden above the container at the strip height (36); layoutDownloadStrip slides it to
    // y 0.
    c.viewIndexDownloadContainer = std::make_shared<UIView>(CGRectMake(0, -36, sw, 36));
    c.viewIndexDownloadContainer->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.viewIndexDownloadContainer->setBackgroundColor(UIColor::colorWithRed(0.23, 0.19, 0.13, 0.92));
    c.viewIndexDownloadContainer->setHidden(true);
    // Label and bar take the width minus 90, leaving room for the 64-wide cancel button at sw − 72
    // and its 8-point margin.
    c.lblIndexDownload = clearLabel(CGRectMake(10, 3, sw - 90, 16), UIFont::fontWithName("Helvetica-Bold", 12),
                                    UIColor::whiteColor());
    c.lblIndexDownload->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    letDownloadTextFit(*c.lblIndexDownload);
    c.viewIndexDownloadContainer->addSubview(c.lblIndexDownload);
    c.progressIndexDownload = std::make_shared<UIProgressView>(CGRectMake(10, 23, sw - 90, 9));
    c.progressIndexDownload->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    c.viewIndexDownloadContainer->addSubview(c.progressIndexDownload);
    c.btnIndexDownload = makeDownloadCancelButton(CGRectMake(sw - 72, 4, 64, 28));
    c.btnIndexDownload->addTarget(&c, [&c](UIControl*, UIEvent*) { c.cancelDownload(); }, UIControlEventTouchUpInside);
    c.viewIndexDownloadContainer->addSubview(c.btnIndexDownload);
    // Alignment is set before the three parts are placed for the reading direction within the
    // strip width sw.
    c.lblIndexDownload->setTextAlignment(UITextAlignmentLeading);
    for (UIView* part : {static_cast<UIView*>(c.lblIndexDownload.get()), static_cast<UIView*>(c.progressIndexDownload.get()),
                         static_cast<UIView*>(c.btnIndexDownload.get())})
        placeForReadingDirection(*part, sw);
    // Added last, so it lies above the list and the caption.
    c.viewCenterContainer->addSubview(c.viewIndexDownloadContainer);
    return root;
}

}  // namespace

// The builder is registered only once per interface name, but the screen maker is set again on
// every call. The constructor calls this, so each new controller re-sets it. For an owner that is
// not an IndexViewController the builder gives no view.
void IndexViewController::registerInterface() {
    if (!UIViewController::hasInterface("IndexView"))
        UIViewController::registerInterface("IndexView", [](UIViewController& owner) -> std::shared_ptr<UIView> {
            auto* index = dynamic_cast<IndexViewController*>(&owner);
            return index ? buildIndexView(*index) : nullptr;
        });
    ShellScreenFactory::setMaker("IndexView", [] { return IndexViewController::make(); });
}
