// The audio bar (bottom in portrait, beside the play button in landscape), the repeat bubbles
// in the option bar, the seek overlay and the play-option sheets.

#include "Classes/Audio/AyaRepeatController.h"
#include "Classes/Audio/PlayNextAyasController.h"
#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Reading/SurahViewController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/StringDrawing.h"
#include "platform/text/UIFont.h"
#include "platform/ui/UIApplication.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the screen's audio controls once and moves them in and out as playback starts and stops.
// loadAudioBarViews makes a bottom bar and a landscape bar with the same three transport buttons,
// plus two repeat bubbles, a seek overlay and empty route-picker views. The show and hide methods
// for each bar then insert, slide and remove these views, and push the header's reciter and
// translation buttons aside while the bubbles hold their row. Every show sets isShowingBubbles_
// and every hide clears it, so a hide's end-of-slide handler removes views only if no show came in
// meanwhile. Tapping a bubble opens a play-option sheet, as a popover on a tablet or as a
// full-screen slide, and closing it may bring the tab bar back.
constexpr double kBarHeight = 49;
constexpr double kOptionBarHeight = 44;
constexpr double kLandscapeBarWidth = 132;
// Seconds for each slide of the bars, bubbles and sheets here, and for the tab-bar calls made with
// animation.
constexpr double kSlide = 0.3;
// Room in a bubble beside its title: the ends of its picture, and the verse bubble's count.
constexpr double kBubbleMargins = 28;
constexpr double kCountRoom = 30;

// A 44-point square button whose normal and highlighted pictures are audio-<symbol>.png and
// audio-<symbol>-t.png; for example "rr" gives audio-rr.png and audio-rr-t.png.
std::shared_ptr<UIButton> transportButton(const std::string& symbol) {
    auto button = std::make_shared<UIButton>(CGRect{{0, 0}, {44, 44}});
    button->setImage(UIImage::imageNamed("audio-" + symbol + ".png"), UIControlStateNormal);
    button->setImage(UIImage::imageNamed("audio-" + symbol + "-t.png"), UIControlStateHighlighted);
    return button;
}

// A repeat bubble: its background pictures stretch from a 16-point left cap so any width keeps the
// ends, and its dark brown title turns light while highlighted.
std::shared_ptr<UIButton> bubble(CGRect frame) {
    auto button = std::make_shared<UIButton>(frame);
    button->setBackgroundImage(screen_support::stretched("repeat-bubble.png", 16, 0), UIControlStateNormal);
    button->setBackgroundImage(screen_support::stretched("repeat-bubble-t.png", 16, 0), UIControlStateHighlighted);
    button->setFont(UIFont::fontWithName("Helvetica-Bold", 11));
    button->setTitleColor(UIColor::colorWithRed(92 / 255.0, 62 / 255.0, 20 / 255.0, 1), UIControlStateNormal);
    button->setTitleColor(UIColor::colorWithRed(251 / 255.0, 236 / 255.0, 196 / 255.0, 1), UIControlStateHighlighted);
    return button;
}

}  // namespace

// Restores the three play-option counters from user defaults and updates the surah bubble to
// match. The show methods call it only when they newly bring the bubbles on screen.
void SurahViewController::loadRepeatCounters() {
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    surahRepeatBubbleCounter_ = static_cast<int>(defaults.integerForKey("SurahRepeatCounter"));
    ayahRepeatBubbleCounter_ = static_cast<int>(defaults.integerForKey("AyahRepeatCounter"));
    playVerseRangeCounter_ = static_cast<int>(defaults.integerForKey("PlayVerseRange"));
    setCorrectSurahRepeatButton();
}

// Orientation read from the status bar, which is passed to the app delegate's tab-bar calls.
UIInterfaceOrientation SurahViewController::interfaceOrientationNow() const {
    return UIApplication::sharedApplication().statusBarOrientation();
}

// Builds every audio view once: a non-null bottom bar means all were built, and nothing is built
// before the root view is loaded, so callers check the members after calling it.
void SurahViewController::loadAudioBarViews() {
    if (viewBottomAudioBar || !isViewLoaded()) return;
    const double W = view()->bounds().size.width;
    const unsigned centred = UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin;
    // Hooks up one bar's three buttons. Both skip buttons report touch down and every way a touch
    // ends, for hold-to-seek, and their taps skip. The pause button shows the play picture while
    // selected, so selected means paused.
    auto wire = [this](UIButton& rr, UIButton& pause, UIButton& ff) {
        for (UIButton* skip : {&rr, &ff}) {
            skip->addTarget(this, [this](UIControl* c, UIEvent*) { btnAudioFingerDown(static_cast<UIButton*>(c)); },
                            UIControlEventTouchDown);
            skip->addTarget(this, [this](UIControl*, UIEvent*) { btnAudioFingerUp(); },
                            UIControlEventTouchUpInside | UIControlEventTouchUpOutside | UIControlEventTouchCancel);
        }
        rr.addTarget(this, [this](UIControl*, UIEvent*) { btnAudioRRPressed(); }, UIControlEventTouchUpInside);
        ff.addTarget(this, [this](UIControl*, UIEvent*) { btnAudioFFPressed(); }, UIControlEventTouchUpInside);
        pause.addTarget(this, [this](UIControl*, UIEvent*) { btnAudioPausePressed(); }, UIControlEventTouchUpInside);
        pause.setImage(UIImage::imageNamed("audio-play.png"), UIControlStateSelected);
        pause.setImage(UIImage::imageNamed("audio-play-t.png"), UIControlStateSelected | UIControlStateHighlighted);
    };

    viewBottomAudioBar = std::make_shared<UIView>(CGRect{{0, 0}, {W, kBarHeight}});
    viewBottomAudioBar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    imgBottomAudioBG = std::make_shared<UIImageView>(viewBottomAudioBar->bounds());
    imgBottomAudioBG->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    viewBottomAudioBar->addSubview(imgBottomAudioBG);
    btnBottomAudioRR = transportButton("rr");
    btnBottomAudioPause = transportButton("pause");
    btnBottomAudioFF = transportButton("ff");
    // Centres the trio with 72 points from origin to origin: for W = 320, mid = 138, and i runs
    // -1, 0, 1, giving RR at 66, pause at 138 and FF at 210.
    const double mid = std::floor(W / 2) - 22;
    int i = -1;
    for (const auto& b : {btnBottomAudioRR, btnBottomAudioPause, btnBottomAudioFF}) {
        b->setFrame(CGRect{{mid + 72 * i++, 4}, {44, 44}});
        b->setAutoresizingMask(centred);
        viewBottomAudioBar->addSubview(b);
    }
    wire(*btnBottomAudioRR, *btnBottomAudioPause, *btnBottomAudioFF);

    // The landscape bar packs the same trio edge to edge into 132 points, at x = 0, 44 and 88,
    // inside the header row.
    viewLandscapeAudioBar = std::make_shared<UIView>(CGRect{{0, 0}, {132, kOptionBarHeight}});
    viewLandscapeAudioBar->setAutoresizingMask(centred);
    auto landscapeBG = std::make_shared<UIImageView>(viewLandscapeAudioBar->bounds());
    landscapeBG->setImage(screen_support::stretched("tabbar.png", 159, 0));
    viewLandscapeAudioBar->addSubview(landscapeBG);
    btnLandscapeAudioRR = transportButton("rr");
    btnLandscapeAudioPause = transportButton("pause");
    btnLandscapeAudioFF = transportButton("ff");
    i = 0;
    for (const auto& b : {btnLandscapeAudioRR, btnLandscapeAudioPause, btnLandscapeAudioFF}) {
        b->setFrame(CGRect{{44.0 * i++, 0}, {44, 44}});
        viewLandscapeAudioBar->addSubview(b);
    }
    wire(*btnLandscapeAudioRR, *btnLandscapeAudioPause, *btnLandscapeAudioFF);

    // The bubbles take the places of the reciter and translation buttons; layoutBubbles places them.
    viewTopRepeatBubbles = std::make_shared<UIView>(CGRect{{0, 0}, {W, kOptionBarHeight}});
    viewTopRepeatBubbles->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    // Bubbles start at a fixed width of 100; layoutBubbles replaces these frames each time they
    // are placed.
    btnSurahRepeatBubble = bubble(CGRect{{6, 7}, {100, 30}});
    btnSurahRepeatBubble->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin);
    btnSurahRepeatBubble->addTarget(this, [this](UIControl*, UIEvent*) { btnPlayNextPressed(); }, UIControlEventTouchUpInside);
    btnAyahRepeatBubble = bubble(CGRect{{W - 106, 7}, {100, 30}});
    btnAyahRepeatBubble->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleLeftMargin);
    btnAyahRepeatBubble->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    btnAyahRepeatBubble->setContentEdgeInsets(UIEdgeInsets{0, 12, 0, 0});
    btnAyahRepeatBubble->addTarget(this, [this](UIControl*, UIEvent*) { btnAyahRepeatPressed(); }, UIControlEventTouchUpInside);
    // The verse bubble's count sits inside the bubble at its right end. It ignores touches, so a
    // tap on it reaches the bubble.
    lblAyahRepeatCount = std::make_shared<UILabel>(CGRect{{66, 5}, {24, 20}});
    lblAyahRepeatCount->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    lblAyahRepeatCount->setFont(UIFont::fontWithName("Helvetica-Bold", 14));
    lblAyahRepeatCount->setTextAlignment(UITextAlignmentCenter);
    lblAyahRepeatCount->setTextColor(UIColor::colorWithRed(122 / 255.0, 75 / 255.0, 31 / 255.0, 1));
    lblAyahRepeatCount->setBackgroundColor(UIColor::clearColor());
    lblAyahRepeatCount->setUserInteractionEnabled(false);
    btnAyahRepeatBubble->addSubview(lblAyahRepeatCount);
    viewTopRepeatBubbles->addSubview(btnSurahRepeatBubble);
    viewTopRepeatBubbles->addSubview(btnAyahRepeatBubble);

    // Seek overlay, 100 by 70 and transparent, and it takes no touches. showAudioFFRRHUD fades it
    // in over the surah display, with its time label at y = 44 under the picture.
    viewFFRRHud = std::make_shared<UIView>(CGRect{{0, 0}, {100, 70}});
    viewFFRRHud->setUserInteractionEnabled(false);
    viewFFRRHud->setAlpha(0);
    imgFFRRType = std::make_shared<UIImageView>(viewFFRRHud->bounds());
    viewFFRRHud->addSubview(imgFFRRType);
    lblFFRR = std::make_shared<UILabel>(CGRect{{0, 44}, {100, 20}});
    lblFFRR->setTextAlignment(UITextAlignmentCenter);
    lblFFRR->setFont(UIFont::fontWithName("Helvetica-Bold", 14));
    lblFFRR->setTextColor(UIColor::colorWithRed(251 / 255.0, 236 / 255.0, 196 / 255.0, 1));
    lblFFRR->setBackgroundColor(UIColor::clearColor());
    viewFFRRHud->addSubview(lblFFRR);

    // The route picker's place: nothing to pick on a desktop, so empty views that show and hide.
    viewAirPlayControl = std::make_shared<UIView>(CGRect{{W - 40, 4}, {36, 40}});
    viewAirPlayControl->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    viewAirPlayControl->setAlpha(0);
    viewBottomAudioBar->addSubview(viewAirPlayControl);
    // The landscape holder has no size; showAudioControls and hideAudioControls only fade the two
    // holders in and out.
    viewLandscapeAirPlayControl = std::make_shared<UIView>(CGRect{{0, 0}, {0, 0}});
    viewLandscapeAirPlayControl->setAlpha(0);
    viewLandscapeAudioBar->addSubview(viewLandscapeAirPlayControl);
}

// Portrait: the bubbles sit in the option strip on either side of the play button. Landscape:
// they share the header bar's room left of the landscape bar.
void SurahViewController::layoutBubbles(bool landscape) {
    // W is the strip's width, which placeBubbles has just set to its host's width.
    const double W = viewTopRepeatBubbles->bounds().size.width;
    double ruleRight = 0, verseLeft = 0, verseRight = 0;
    // Landscape example: the landscape bar at x = 300 gives end = 294, ruleRight = 6 + floor(284 /
    // 2) = 148, verseLeft = 152 and verseRight = 294, which is two halves with a 4-point gap.
    if (landscape) {
        const double end = viewLandscapeAudioBar->frame().origin.x - 6;
        ruleRight = 6 + std::floor((end - 10) / 2);
        verseLeft = ruleRight + 4;
        verseRight = end;
    } else {
        // Portrait example: with no play button and W = 320, play = 138, ruleRight = 130,
        // verseLeft = 190 and verseRight = 314, so each bubble has 124 points.
        const double play = btnPlay ? btnPlay->frame().origin.x : std::floor((W - 44) / 2);
        ruleRight = play - 8;
        verseLeft = play + 52;
        verseRight = W - 6;
    }
    // Each bubble is as wide as what it says, within its room (a tablet's room is far wider).
    auto fitted = [](UIButton& bubble, double extra, double room) {
        const UIFontPtr font = bubble.font();
        const double text = font ? std::ceil(sizeWithFont(bubble.titleForState(UIControlStateNormal), *font).width) : room;
        return std::max(0.0, std::min(room, text + extra));
    };
    btnSurahRepeatBubble->setFrame(CGRect{{6, 7}, {fitted(*btnSurahRepeatBubble, kBubbleMargins, ruleRight - 6), 30}});
    btnAyahRepeatBubble->setFrame(
        CGRect{{verseLeft, 7}, {fitted(*btnAyahRepeatBubble, kBubbleMargins + kCountRoom, verseRight - verseLeft), 30}});
    // Keeps the count 34 points from the verse bubble's right edge: a 118-wide bubble puts it at x
    // = 84.
    lblAyahRepeatCount->setFrame(CGRect{{btnAyahRepeatBubble->frame().size.width - 34, 5}, {24, 20}});
}

namespace {

// A header control moved `away` (down by the bar's height, transparent) or back to its row.
void giveWay(UIView* view, double rowY, bool away) {
    if (!view) return;
    CGRect f = view->frame();
    // Frame and alpha change together, so inside an animation block the control slides down and
    // fades at once. rowY is the row's own y: 7 for the buttons and 0 for the title view.
    f.origin.y = rowY + (away ? kOptionBarHeight : 0);
    view->setFrame(f);
    view->setAlpha(away ? 0 : 1);
}

}  // namespace

// The reciter and translation buttons leave their row whenever bubbles show. The titles view
// leaves only in landscape, where the bubbles fill the header left of the landscape bar.
void SurahViewController::headerGivesWayToBubbles(bool bubbles, bool landscape) {
    giveWay(btnReciter.get(), 7, bubbles);
    giveWay(btnTranslation.get(), 7, bubbles);
    giveWay(viewTopButtonsAndTitles.get(), 0, bubbles && landscape);
}

// Puts the bubbles into the orientation's bar, `dy` above their place and transparent when they
// are to slide in.
void SurahViewController::placeBubbles(bool landscape, double dy) {
    UIView* host = landscape ? viewTopOptionsBar.get() : viewSurahDispAndOrnaments.get();
    if (!host) return;
    // The strip goes below the landscape bar or the play button so those stay on top. It is
    // re-inserted only when its host changes.
    if (viewTopRepeatBubbles->superview() != host) {
        UIView* above = landscape ? viewLandscapeAudioBar.get() : btnPlay.get();
        host->insertSubviewBelowSubview(viewTopRepeatBubbles, above);
    }
    // With dy > 0 the strip starts dy points above its row and transparent. A second call with dy
    // = 0 inside an animation block then slides it down and fades it in.
    viewTopRepeatBubbles->setFrame(CGRect{{0, -dy}, {host->bounds().size.width, kOptionBarHeight}});
    viewTopRepeatBubbles->setAlpha(dy > 0 ? 0 : 1);
    layoutBubbles(landscape);
}

// Shows the bar for the current orientation, building the views first. In portrait it also calls
// showHideTabBar, taking kSlide seconds if animated, when the tab bar is physically visible,
// before the bottom bar comes up.
void SurahViewController::showAudioControls(bool animated) {
    loadAudioBarViews();
    // Without a loaded view nothing was built, so nothing is shown.
    if (!viewBottomAudioBar) return;
    viewAirPlayControl->setAlpha(1);
    viewLandscapeAirPlayControl->setAlpha(1);
    if (statusBarIsLandscape()) {
        showLSAudioBar(animated, true);
        return;
    }
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    if (app && app->isTabBarPhysicallyVisible(interfaceOrientationNow()))
        app->showHideTabBar(interfaceOrientationNow(), animated ? kSlide : 0, true);
    showBottomAudioBar(animated, true);
}

// Mirror of showAudioControls. The tab-bar call is skipped while a play-option sheet is open,
// because playOptionsSheetClosed makes its own call when the sheet closes.
void SurahViewController::hideAudioControls(bool animated) {
    if (!viewBottomAudioBar) return;
    viewAirPlayControl->setAlpha(0);
    viewLandscapeAirPlayControl->setAlpha(0);
    if (statusBarIsLandscape()) {
        hideLSAudioBar(animated, true);
        return;
    }
    hideBottomAudioBar(animated, true);
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    if (app && !isShowingPlayOptions_ && !app->isTabBarPhysicallyVisible(interfaceOrientationNow()))
        app->showHideTabBar(interfaceOrientationNow(), animated ? kSlide : 0, true);
}

// The bubbles count as on screen whenever the strip has any superview, whichever bar hosts it; the
// hide handlers take it out of its superview.
bool SurahViewController::bubblesOnScreen() const {
    return viewTopRepeatBubbles && viewTopRepeatBubbles->superview();
}

namespace {

// Opens an animation block of kSlide seconds only when animated; otherwise the frame changes that
// follow take effect at once.
void beginSlide(const char* name, bool animated) {
    if (!animated) return;
    UIView::beginAnimations(name);
    UIView::setAnimationDuration(kSlide);
}

// Runs `done` when the slide ends, or at once without animation; the screen may be gone by then.
void endSlide(bool animated, const std::weak_ptr<UIViewController>& screen, std::function<void()> done) {
    if (!animated) {
        done();
        return;
    }
    // Holds the screen weakly, so a pending animation does not keep it alive, and done is skipped
    // once the screen is gone.
    UIView::setAnimationDidStopSelector([done, screen](const std::string&, bool, void*) {
        if (!screen.expired()) done();
    });
    UIView::commitAnimations();
}

}  // namespace

// Places the portrait bar off the bottom edge and transparent before the animation block, then
// sets its final frame and alpha inside it, so only the slide is animated.
void SurahViewController::showBottomAudioBar(bool animated, bool alterBubbles) {
    loadAudioBarViews();
    UIView& root = *view();
    const CGRect bounds = root.bounds();
    // Set before any slide, so the end handler of a hide that is still running sees that a show
    // came in and leaves the views in place.
    isShowingBubbles_ = true;
    imgBottomAudioBG->setImage(screen_support::stretched("tabbar.png", 159, 0));
    if (viewBottomAudioBar->superview() != &root) root.addSubview(viewBottomAudioBar);
    viewBottomAudioBar->setFrame(CGRect{{0, bounds.size.height}, {bounds.size.width, kBarHeight}});
    viewBottomAudioBar->setAlpha(0);
    // New bubbles slide in; bubbles that come from the landscape bar change bars in place.
    const bool bringBubbles = alterBubbles && !bubblesOnScreen();
    if (bringBubbles) loadRepeatCounters();
    if (bringBubbles || bubblesOnScreen()) placeBubbles(false, bringBubbles ? kOptionBarHeight : 0);
    // Bubbles that the landscape bar hosted until now are moved without animation, and the header
    // is pushed aside at once.
    if (!bringBubbles && bubblesOnScreen()) headerGivesWayToBubbles(true, false);
    beginSlide("ShowBottomAudioBar", animated);
    // Inside the block, new bubbles drop from 44 points above into their row while the header
    // buttons slide down and fade.
    if (bringBubbles) {
        placeBubbles(false, 0);
        headerGivesWayToBubbles(true, false);
    }
    // The surah display ends at the bar's top edge: in a 480-high root, a display at y = 44 gets
    // 480 - 49 - 44 = 387.
    if (viewSurahDisplay) {
        CGRect f = viewSurahDisplay->frame();
        f.size.height = bounds.size.height - kBarHeight - f.origin.y;
        viewSurahDisplay->setFrame(f);
    }
    viewBottomAudioBar->setFrame(CGRect{{0, bounds.size.height - kBarHeight}, {bounds.size.width, kBarHeight}});
    viewBottomAudioBar->setAlpha(1);
    if (animated) UIView::commitAnimations();
}

// Slides the portrait bar below the bottom edge. The bubbles leave only if alterBubbles asks and
// they are up, rising out of sight while the header controls come back.
void SurahViewController::hideBottomAudioBar(bool animated, bool alterBubbles) {
    if (!viewBottomAudioBar) return;
    UIView& root = *view();
    const CGRect bounds = root.bounds();
    isShowingBubbles_ = false;
    const bool withBubbles = alterBubbles && bubblesOnScreen();
    beginSlide("HideBottomAudioBar", animated);
    if (withBubbles) {
        viewTopRepeatBubbles->setFrame(CGRect{{0, -kOptionBarHeight}, viewTopRepeatBubbles->frame().size});
        viewTopRepeatBubbles->setAlpha(0);
        headerGivesWayToBubbles(false, false);
    }
    if (viewSurahDisplay) {
        CGRect f = viewSurahDisplay->frame();
        // The display takes back the bar's height and runs to the root's bottom.
        f.size.height = bounds.size.height - f.origin.y;
        viewSurahDisplay->setFrame(f);
    }
    viewBottomAudioBar->setFrame(CGRect{{0, bounds.size.height}, {bounds.size.width, kBarHeight}});
    viewBottomAudioBar->setAlpha(0);
    // The end handler removes the bubbles and the landscape bar only if no show has set
    // isShowingBubbles_ again. The bottom bar also goes when the status bar is landscape, where
    // the landscape bar takes its place.
    endSlide(animated, weak_from_this(), [this, withBubbles] {
        if (withBubbles && !isShowingBubbles_) {
            viewTopRepeatBubbles->removeFromSuperview();
            viewLandscapeAudioBar->removeFromSuperview();
        }
        // Gone unless the bar came back meanwhile.
        if (!isShowingBubbles_ || statusBarIsLandscape()) viewBottomAudioBar->removeFromSuperview();
    });
}

// Shows the landscape bar in the header, its 132 points ending at the play button's left edge, or
// at x = 0 with no play button. With no header it returns before isShowingBubbles_ is set.
void SurahViewController::showLSAudioBar(bool animated, bool alterBubbles) {
    loadAudioBarViews();
    UIView* header = viewTopOptionsBar.get();
    if (!header) return;
    isShowingBubbles_ = true;
    const double x = btnPlay ? btnPlay->frame().origin.x - kLandscapeBarWidth : 0;
    const CGRect place{{x, 0}, {kLandscapeBarWidth, kOptionBarHeight}};
    // Inserted below the play button so the button stays on top.
    if (viewLandscapeAudioBar->superview() != header) header->insertSubviewBelowSubview(viewLandscapeAudioBar, btnPlay.get());
    const bool bringBubbles = alterBubbles && !bubblesOnScreen();
    if (bringBubbles) loadRepeatCounters();
    // New bubbles bring the bar down with them from 44 points above; otherwise the bar only fades
    // in at its place.
    viewLandscapeAudioBar->setFrame(bringBubbles ? CGRectOffset(place, 0, -kOptionBarHeight) : place);
    viewLandscapeAudioBar->setAlpha(0);
    if (bringBubbles || bubblesOnScreen()) placeBubbles(true, bringBubbles ? kOptionBarHeight : 0);
    // Bubbles that come from the bottom bar change bars in place.
    if (!bringBubbles && bubblesOnScreen()) headerGivesWayToBubbles(true, true);
    beginSlide("ShowLSAudioBar", animated);
    viewLandscapeAudioBar->setFrame(place);
    viewLandscapeAudioBar->setAlpha(1);
    if (bringBubbles) {
        placeBubbles(true, 0);
        headerGivesWayToBubbles(true, true);
    }
    if (animated) UIView::commitAnimations();
}

// With bubbles, the landscape bar rises 44 points as it fades, together with the strip, while
// every header control comes back. Without bubbles it fades in place.
void SurahViewController::hideLSAudioBar(bool animated, bool alterBubbles) {
    if (!viewLandscapeAudioBar) return;
    isShowingBubbles_ = false;
    const bool withBubbles = alterBubbles && bubblesOnScreen();
    beginSlide("HideLSAudioBar", animated);
    if (withBubbles) {
        viewTopRepeatBubbles->setFrame(CGRect{{0, -kOptionBarHeight}, viewTopRepeatBubbles->frame().size});
        viewTopRepeatBubbles->setAlpha(0);
        headerGivesWayToBubbles(false, true);
        viewLandscapeAudioBar->setFrame(CGRectOffset(viewLandscapeAudioBar->frame(), 0, -kOptionBarHeight));
    } else {
        // The bar's titles come back once no bubbles hold the header's room.
        giveWay(viewTopButtonsAndTitles.get(), 0, false);
    }
    viewLandscapeAudioBar->setAlpha(0);
    // As with the bottom bar, the end handler removes views only if no show came in meanwhile. It
    // also drops the landscape bar when the status bar has turned to portrait.
    endSlide(animated, weak_from_this(), [this, withBubbles] {
        if (withBubbles && !isShowingBubbles_) {
            viewTopRepeatBubbles->removeFromSuperview();
            viewBottomAudioBar->removeFromSuperview();
        }
        if (!isShowingBubbles_ || !statusBarIsLandscape()) viewLandscapeAudioBar->removeFromSuperview();
    });
}

// kind 0 shows the forward picture and any other value the rewind picture. seekForward and
// seekBackward call this on every tick, so the flag check shows the overlay once per hold and sets
// its picture only then.
void SurahViewController::showAudioFFRRHUD(int kind) {
    loadAudioBarViews();
    if (isShowingFFRRHUD_ || !viewSurahDisplay) return;
    isShowingFFRRHUD_ = true;
    if (viewFFRRHud->superview() != viewSurahDisplay.get()) viewSurahDisplay->addSubview(viewFFRRHud);
    // Reads 00:00 until the first tick writes the offset.
    lblFFRR->setText("00:00");
    const CGRect area = viewSurahDisplay->bounds();
    // Centred in the display: a 320 by 400 area gives x = 110 and y = 165.
    viewFFRRHud->setFrame(CGRect{{std::trunc((area.size.width - 100) / 2), std::trunc((area.size.height - 70) / 2)}, {100, 70}});
    imgFFRRType->setImage(UIImage::imageNamed(kind == 0 ? "sura-hud-ff.png" : "sura-hud-rr.png"));
    UIView::beginAnimations("ShowFFRRHud");
    UIView::setAnimationDuration(0.2);
    viewFFRRHud->setAlpha(1);
    UIView::commitAnimations();
}

// Fades out over 0.2 seconds and leaves the overlay in its superview for the next hold.
void SurahViewController::hideAudioFFRRHUD() {
    if (!isShowingFFRRHUD_) return;
    isShowingFFRRHUD_ = false;
    UIView::beginAnimations("HideFFRRHud");
    UIView::setAnimationDuration(0.2);
    viewFFRRHud->setAlpha(0);
    UIView::commitAnimations();
}

namespace {

// Slides a sheet's view up over the whole screen, or down out of it.
void slideSheet(UIView& root, UIView& sheet, bool up, std::function<void()> done = {}) {
    const CGRect bounds = root.bounds();
    UIView::beginAnimations(up ? "ShowPlayOptions" : "HidePlayOptions");
    UIView::setAnimationDuration(kSlide);
    // done runs when the animation stops; no slide up sets one.
    if (done) UIView::setAnimationDidStopSelector([done](const std::string&, bool, void*) { done(); });
    // The sheet keeps the root's size; only its y changes, to 0 when up and to the root's height
    // when down.
    sheet.setFrame(CGRect{{0, up ? 0 : bounds.size.height}, bounds.size});
    UIView::commitAnimations();
}

}  // namespace

namespace {

// On a tablet the sheet opens in the screen's popover at the bubble that asked for it.
template <class Sheet>
void presentSheet(SurahViewController& screen, std::shared_ptr<Sheet>& held, UIButton* anchor) {
    // A held sheet means one is already showing, so a second tap does nothing. The sheet stays
    // held until a dismiss call or the popover's dismissal clears it.
    if (held) return;
    held = std::make_shared<Sheet>();
    held->setDelegate(&screen);
    // The popover path needs an anchor that is in a window; without one a tablet also gets the
    // full-screen slide.
    if (LumenoSDKAppDelegate::IsDeviceIPad() && anchor && anchor->window()) {
        screen.createPopoverViewWithController(held).presentPopoverFromRect(anchor->bounds(), anchor,
                                                                            UIPopoverArrowDirectionAny, true);
        return;
    }
    UIView& root = *screen.view();
    UIView& sheet = *held->view();
    // The sheet starts below the bottom edge at full size, then slides up over the screen.
    sheet.setFrame(CGRect{{0, root.bounds().size.height}, root.bounds().size});
    root.addSubview(held->viewPtr());
    held->viewWillAppear(true);
    slideSheet(root, sheet, true);
}

template <class Sheet>
void dismissSheet(SurahViewController& screen, std::shared_ptr<Sheet>& held) {
    if (!held) return;
    // Clearing held first lets presentSheet open a new sheet at once. The local copy, captured by
    // the slide's end handler, keeps this sheet alive until its view is removed.
    std::shared_ptr<Sheet> sheet = std::move(held);
    UIPopoverController* popover = screen.popoverView();
    // A sheet shown in the popover is closed by dismissing the popover, with no slide.
    if (popover && popover->contentViewController() == sheet.get()) {
        if (popover->isPopoverVisible()) popover->dismissPopoverAnimated(true);
        return;
    }
    slideSheet(*screen.view(), *sheet->view(), false, [sheet] { sheet->view()->removeFromSuperview(); });
}

}  // namespace

// Marks a sheet as open before presenting it, so hideAudioControls leaves the tab bar alone
// meanwhile.
void SurahViewController::btnPlayNextPressed() {
    isShowingPlayOptions_ = true;
    presentSheet(*this, optionsview_, btnSurahRepeatBubble.get());
}

void SurahViewController::btnAyahRepeatPressed() {
    isShowingPlayOptions_ = true;
    presentSheet(*this, ayahOptionsView_, btnAyahRepeatBubble.get());
}

// Both dismiss paths end in playOptionsSheetClosed, even when no sheet was held.
void SurahViewController::dismissNextAyahOptionSheet() {
    dismissSheet(*this, optionsview_);
    playOptionsSheetClosed();
}

void SurahViewController::dismissAyahRepeatOptionSheet() {
    dismissSheet(*this, ayahOptionsView_);
    playOptionsSheetClosed();
}

// Runs when the popover closes by itself. With no sheet held it returns, so a close that a dismiss
// call already handled is not handled twice.
void SurahViewController::playOptionsPopoverDismissed() {
    if (!optionsview_ && !ayahOptionsView_) return;
    optionsview_.reset();
    ayahOptionsView_.reset();
    playOptionsSheetClosed();
}

// In portrait and outside play mode, brings the tab bar back if it is not physically visible. It
// then clears the open-sheet flag and refreshes the surah bubble.
void SurahViewController::playOptionsSheetClosed() {
    LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance();
    if (app && !statusBarIsLandscape() && !IsInPlayMode_ && !app->isTabBarPhysicallyVisible(interfaceOrientationNow()))
        app->showHideTabBar(interfaceOrientationNow(), kSlide, false);
    isShowingPlayOptions_ = false;
    setCorrectSurahRepeatButton();
}
