// The interface "SurahView": the reading screen's view tree with its outlets.

#include "Classes/Reading/SurahViewController.h"
#include "platform/text/UIFont.h"
#include "platform/ui/UIScreen.h"

#include <tuple>

namespace {

// The header and option strip are 44 points each; their sum of 88 places the display area, the
// loading label and the spinner.
constexpr double kHeaderHeight = 44;
constexpr double kOptionBarHeight = 44;

UIColorPtr sepia() { return UIColor::colorWithRed(92 / 255.0, 62 / 255.0, 20 / 255.0, 1); }

// Gives the header and strip buttons a common font and colours; callers add actions, alignment and
// insets.
std::shared_ptr<UIButton> headerButton(CGRect frame, unsigned mask) {
    auto button = std::make_shared<UIButton>(frame);
    button->setAutoresizingMask(mask);
    button->setFont(UIFont::fontWithName("Helvetica-Bold", 13));
    button->setTitleColor(sepia(), UIControlStateNormal);
    button->setTitleColor(UIColor::colorWithRed(0.55, 0.45, 0.3, 1), UIControlStateDisabled);
    button->setTitleShadowColor(UIColor::colorWithWhite(1, 0.6), UIControlStateNormal);
    return button;
}

// The chapter-information panel. Its rows share out its height, so they are measured again
// whenever that changes (a turn, the tab bar coming or going).
class SurahInfoPanel : public UIView {
public:
    using UIView::UIView;
    // A weak reference, so the panel never keeps the table alive; once the table is gone the
    // reload is skipped.
    std::weak_ptr<UITableView> rows;

    // Reloads only when the height actually changes; a width change alone does not reload. The −1
    // start makes the first layout always reload.
    void layoutSubviews() override {
        const double height = bounds().size.height;
        if (height == measuredHeight_) return;
        measuredHeight_ = height;
        if (auto table = rows.lock()) table->reloadData();
    }

private:
    double measuredHeight_ = -1;
};

// Builds the reading screen from the application frame and stores each view in the controller's
// outlets. An owner that is not a SurahViewController gets only the background root. The add order
// sets stacking: background image, display area, loading views, option strip, and the header bar
// on top.
std::shared_ptr<UIView> buildSurahView(UIViewController& owner) {
    auto* screen = dynamic_cast<SurahViewController*>(&owner);
    const CGRect frame = UIScreen::mainScreen().applicationFrame();
    const double W = frame.size.width, H = frame.size.height;
    auto root = std::make_shared<UIView>(frame);
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->setBackgroundColor(UIColor::colorWithRed(0.96, 0.94, 0.87, 1));
    if (!screen) return root;
    SurahViewController& s = *screen;
    const unsigned flexible = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;
    const unsigned centred = UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin;

    s.imgBG = std::make_shared<UIImageView>(CGRect{{0, 0}, {W, H}});
    s.imgBG->setAutoresizingMask(flexible);
    root->addSubview(s.imgBG);

    // The display area under the header: the verse table and the chapter-information panel.
    const double top = kHeaderHeight + kOptionBarHeight;
    // Starts below header and strip at y = 88; for example, a 460-point screen leaves 372 points.
    s.viewSurahDisplay = std::make_shared<UIView>(CGRect{{0, top}, {W, H - top}});
    s.viewSurahDisplay->setAutoresizingMask(flexible);
    s.viewSurahDisplay->setBackgroundColor(UIColor::clearColor());
    s.viewSurahDisplay->setOpaque(false);
    root->addSubview(s.viewSurahDisplay);

    // The verse table fills the display area. The panel, added next with the same bounds, covers
    // it.
    s.tblVerses = std::make_shared<UITableView>(s.viewSurahDisplay->bounds(), UITableViewStylePlain);
    s.tblVerses->setAutoresizingMask(flexible);
    s.tblVerses->setBackgroundColor(UIColor::clearColor());
    s.tblVerses->setOpaque(false);
    s.tblVerses->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    s.viewSurahDisplay->addSubview(s.tblVerses);

    auto panel = std::make_shared<SurahInfoPanel>(s.viewSurahDisplay->bounds());
    s.viewSurahInfoHUD = panel;
    s.viewSurahInfoHUD->setAutoresizingMask(flexible);
    // Opaque: the verses under the panel must not show through its rows.
    s.viewSurahInfoHUD->setBackgroundColor(UIColor::colorWithRed(0.98, 0.96, 0.9, 1));
    s.viewSurahInfoHUD->setOpaque(true);
    // The panel starts fully transparent.
    s.viewSurahInfoHUD->setAlpha(0);
    // The rows scroll in what the display area leaves above the hint at its foot.
    const double hintTop = s.viewSurahInfoHUD->bounds().size.height - 30;
    s.tblSurahInfo = std::make_shared<UITableView>(CGRect{{0, 0}, {W, hintTop - 4}}, UITableViewStylePlain);
    s.tblSurahInfo->setAutoresizingMask(flexible);
    s.tblSurahInfo->setBackgroundColor(UIColor::clearColor());
    s.tblSurahInfo->setOpaque(false);
    s.viewSurahInfoHUD->addSubview(s.tblSurahInfo);
    // Linked once the table exists, so the panel's next height change reloads these rows.
    panel->rows = s.tblSurahInfo;
    s.lblSurahInfoNotice = std::make_shared<UILabel>(CGRect{{0, hintTop}, {W, 20}});
    s.lblSurahInfoNotice->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    s.lblSurahInfoNotice->setTextAlignment(UITextAlignmentCenter);
    s.lblSurahInfoNotice->setFont(UIFont::fontWithName("Helvetica", 12));
    s.lblSurahInfoNotice->setTextColor(UIColor::colorWithRed(113 / 255.0, 83 / 255.0, 0, 1));
    s.lblSurahInfoNotice->setBackgroundColor(UIColor::clearColor());
    s.viewSurahInfoHUD->addSubview(s.lblSurahInfoNotice);

    // The loading label starts invisible 40 points into the display area, and the spinner's centre
    // is 90 points in.
    s.lblLoading = std::make_shared<UILabel>(CGRect{{0, top + 40}, {W, 24}});
    s.lblLoading->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    s.lblLoading->setTextAlignment(UITextAlignmentCenter);
    s.lblLoading->setTextColor(sepia());
    s.lblLoading->setBackgroundColor(UIColor::clearColor());
    s.lblLoading->setAlpha(0);
    root->addSubview(s.lblLoading);
    s.progressIndicator = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleGray);
    s.progressIndicator->setCenter(CGPoint{W / 2, top + 90});
    s.progressIndicator->setAutoresizingMask(centred);
    root->addSubview(s.progressIndicator);

    // Option strip under the header: reciter, play and translation. Added before the header
    // bar so that landscape can slide it up behind the bar.
    s.viewSurahDispAndOrnaments = std::make_shared<UIView>(CGRect{{0, kHeaderHeight}, {W, kOptionBarHeight}});
    s.viewSurahDispAndOrnaments->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    root->addSubview(s.viewSurahDispAndOrnaments);
    UIView& strip = *s.viewSurahDispAndOrnaments;
    s.btnTopOptionBar = std::make_shared<UIButton>(CGRect{{0, 0}, {W, kOptionBarHeight}});
    s.btnTopOptionBar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    s.btnTopOptionBar->setAdjustsImageWhenHighlighted(false);
    strip.addSubview(s.btnTopOptionBar);
    // Each side button gets half the width left of the play button, less 8. At W = 320 it is 130
    // wide, giving reciter 6–136, play 138–182 and translation 184–314.
    const double buttonWidth = std::floor((W - 44) / 2) - 8;
    s.btnReciter = headerButton(CGRect{{6, 7}, {buttonWidth, 30}}, UIViewAutoresizingFlexibleWidth |
                                                                   UIViewAutoresizingFlexibleRightMargin);
    s.btnReciter->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentRight);
    // The reciter button aligns its content right, toward the play button, with a 14-point right
    // inset; the translation button aligns left.
    s.btnReciter->setContentEdgeInsets(UIEdgeInsets{0, 0, 0, 14});
    // Actions capture the controller by reference, and the buttons live inside the view tree it
    // owns.
    s.btnReciter->addTarget(&s, [&s](UIControl*, UIEvent*) { s.btnReciterPressed(); }, UIControlEventTouchUpInside);
    strip.addSubview(s.btnReciter);
    s.btnPlay = std::make_shared<UIButton>(CGRect{{std::floor((W - 44) / 2), 0}, {44, 44}});
    s.btnPlay->setAutoresizingMask(centred);
    s.btnPlay->addTarget(&s, [&s](UIControl*, UIEvent*) { s.playStopOrDownload(); }, UIControlEventTouchUpInside);
    strip.addSubview(s.btnPlay);
    s.btnTranslation = headerButton(CGRect{{W - 6 - buttonWidth, 7}, {buttonWidth, 30}},
                                    UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleLeftMargin);
    s.btnTranslation->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    s.btnTranslation->addTarget(&s, [&s](UIControl*, UIEvent*) { s.btnTranslatorPressed(); },
                                UIControlEventTouchUpInside);
    strip.addSubview(s.btnTranslation);

    // Header bar: back button, ornaments and the chapter name.
    s.viewTopOptionsBar = std::make_shared<UIView>(CGRect{{0, 0}, {W, kHeaderHeight}});
    s.viewTopOptionsBar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    root->addSubview(s.viewTopOptionsBar);
    UIView& bar = *s.viewTopOptionsBar;
    s.imgHeaderCover = std::make_shared<UIImageView>(CGRect{{0, 0}, {W, kHeaderHeight}});
    s.imgHeaderCover->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    bar.addSubview(s.imgHeaderCover);
    // What the bar shows when no recitation controls take its place in landscape.
    s.viewTopButtonsAndTitles = std::make_shared<UIView>(CGRect{{0, 0}, {W, kHeaderHeight}});
    s.viewTopButtonsAndTitles->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    bar.addSubview(s.viewTopButtonsAndTitles);
    UIView& titles = *s.viewTopButtonsAndTitles;
    s.btnBackToIndex = headerButton(CGRect{{6, 7}, {56, 30}}, UIViewAutoresizingNone);
    s.btnBackToIndex->setFont(UIFont::fontWithName("Helvetica-Bold", 12));
    s.btnBackToIndex->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    s.btnBackToIndex->addTarget(&s, [&s](UIControl*, UIEvent*) { s.btnIndexPressed(); }, UIControlEventTouchUpInside);
    titles.addSubview(s.btnBackToIndex);

    // The chapter's name between its ornaments, kept together and centred as the bar widens.
    auto nameGroup = std::make_shared<UIView>(CGRect{{std::floor((W - 94) / 2) - 44, 0}, {182, kHeaderHeight}});
    nameGroup->setAutoresizingMask(centred);
    titles.addSubview(nameGroup);
    const double nameX = 44;
    s.btnLeftOrnament = std::make_shared<UIButton>(CGRect{{nameX - 44, 0}, {40, 44}});
    s.btnRightOrnament = std::make_shared<UIButton>(CGRect{{nameX + 98, 0}, {40, 44}});
    s.btnLeftOrnament->setImage(UIImage::imageNamed("sura-header-orna-left.png"), UIControlStateNormal);
    s.btnRightOrnament->setImage(UIImage::imageNamed("sura-header-orna-right.png"), UIControlStateNormal);
    // Invisible touch buttons cover the ornaments with the same frames. The ornaments ignore
    // touches, so presses land on these overlays, which are added on top.
    s.btnTopLeftOrnTop = std::make_shared<UIButton>(s.btnLeftOrnament->frame());
    s.btnTopRightOrnTop = std::make_shared<UIButton>(s.btnRightOrnament->frame());
    for (const auto& b : {s.btnLeftOrnament, s.btnRightOrnament}) {
        b->setUserInteractionEnabled(false);
        nameGroup->addSubview(b);
    }
    // Returns two actions for one ornament: touch-down shows the "-t" image, and release inside or
    // outside restores the normal one.
    auto ornament = [](UIButton& shown, const char* normal, const char* touched) {
        return std::make_pair(
            [&shown, touched](UIControl*, UIEvent*) { shown.setImage(UIImage::imageNamed(touched), UIControlStateNormal); },
            [&shown, normal](UIControl*, UIEvent*) { shown.setImage(UIImage::imageNamed(normal), UIControlStateNormal); });
    };
    auto left = ornament(*s.btnLeftOrnament, "sura-header-orna-left.png", "sura-header-orna-left-t.png");
    auto right = ornament(*s.btnRightOrnament, "sura-header-orna-right.png", "sura-header-orna-right-t.png");
    s.btnTopLeftOrnTop->addTarget(&s, left.first, UIControlEventTouchDown);
    s.btnTopLeftOrnTop->addTarget(&s, left.second, UIControlEventTouchUpInside | UIControlEventTouchUpOutside);
    s.btnTopRightOrnTop->addTarget(&s, right.first, UIControlEventTouchDown);
    s.btnTopRightOrnTop->addTarget(&s, right.second, UIControlEventTouchUpInside | UIControlEventTouchUpOutside);
    // Like the landscape buttons: the left ornament goes back a chapter, the right one forward.
    s.btnTopLeftOrnTop->addTarget(&s, [&s](UIControl*, UIEvent*) { s.showPreviousSurahNow(); }, UIControlEventTouchUpInside);
    s.btnTopRightOrnTop->addTarget(&s, [&s](UIControl*, UIEvent*) { s.showNextSurahNow(); }, UIControlEventTouchUpInside);
    nameGroup->addSubview(s.btnTopLeftOrnTop);
    nameGroup->addSubview(s.btnTopRightOrnTop);

    s.imgSurahName = std::make_shared<UIImageView>(CGRect{{nameX, 4}, {94, 36}});
    nameGroup->addSubview(s.imgSurahName);
    s.lblSurahName = std::make_shared<UILabel>(s.imgSurahName->frame());
    s.lblSurahName->setBackgroundColor(UIColor::clearColor());
    s.lblSurahName->setTextAlignment(UITextAlignmentCenter);
    nameGroup->addSubview(s.lblSurahName);
    // A clear button over the name image and label takes the taps meant for the name.
    s.btnSurahNameOptionsBar = std::make_shared<UIButton>(s.imgSurahName->frame());
    s.btnSurahNameOptionsBar->addTarget(&s, [&s](UIControl*, UIEvent*) { s.surahNameOptionsPressed(); },
                                        UIControlEventTouchUpInside);
    nameGroup->addSubview(s.btnSurahNameOptionsBar);

    // Landscape's previous and next chapter buttons, at the bar's right end before the play
    // button that landscape moves into the bar.
    s.viewTopLSButtons = std::make_shared<UIView>(CGRect{{W - 146, 0}, {92, kHeaderHeight}});
    s.viewTopLSButtons->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    s.viewTopLSButtons->setUserInteractionEnabled(false);
    titles.addSubview(s.viewTopLSButtons);
    s.btnLSPrevSurah = std::make_shared<UIButton>(CGRect{{2, 7}, {42, 30}});
    s.btnLSNextSurah = std::make_shared<UIButton>(CGRect{{48, 7}, {42, 30}});
    const std::tuple<UIButton*, const char*, const char*> arrows[] = {
        {s.btnLSPrevSurah.get(), "button-arrow-left", "\u2039"}, {s.btnLSNextSurah.get(), "button-arrow-right", "\u203A"}};
    for (const auto& [button, image, title] : arrows) {
        button->setTitle(title, UIControlStateNormal);
        button->setFont(UIFont::fontWithName("Helvetica-Bold", 22));
        button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        for (const auto& [suffix, state] : {std::pair{".png", UIControlStateNormal}, std::pair{"-t.png", UIControlStateHighlighted}})
            if (UIImagePtr img = UIImage::imageNamed(std::string(image) + suffix))
                button->setBackgroundImage(img->stretchableImageWithLeftCapWidth(19, 0), state);
        button->setAlpha(0);
        // addSubview takes a shared pointer, so shared_from_this recovers it from the raw pointer
        // stored in the tuple.
        s.viewTopLSButtons->addSubview(button->shared_from_this());
    }
    s.btnLSPrevSurah->addTarget(&s, [&s](UIControl*, UIEvent*) { s.showPreviousSurah(); }, UIControlEventTouchUpInside);
    s.btnLSNextSurah->addTarget(&s, [&s](UIControl*, UIEvent*) { s.showNextSurah(); }, UIControlEventTouchUpInside);
    s.viewEverything = root;
    return root;
}

}  // namespace

void SurahViewController::registerInterface() {
    // Registers the builder only once; later calls leave the first registration in place.
    if (!UIViewController::hasInterface("SurahView")) UIViewController::registerInterface("SurahView", buildSurahView);
}
