// Two fingers on the verses: followed and logged as zooming in or out; nothing else reacts.

#include "Classes/GlyphEngine/VerseCanvas.h"
#include "Classes/Reading/SurahVerseView.h"
#include "Classes/Reading/SurahViewController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UITouch.h"

#include <cmath>

namespace {

// Follows touch events for a two-finger gesture that begins with both fingers on verse views. It
// logs a zoom in or out once the fingers' spread changes by more than 100 points. interceptEvent
// keeps pinchZoomBegan_ and initialDistance_ between events and returns false on every path.
bool onAVerse(const UITouch& touch) {
    UIView* view = touch.view();
    return dynamic_cast<VerseCanvas*>(view) || dynamic_cast<SurahVerseView*>(view);
}

}  // namespace

bool SurahViewController::interceptEvent(UIEvent* event) {
    if (!event || event->type() != UIEventTypeTouches) return false;
    const std::vector<UITouch*>& touches = event->touchList();
    if (!pinchZoomBegan_) {
        // A gesture starts only when exactly two touches both land on verse views.
        if (touches.size() != 2 || !onAVerse(*touches[0]) || !onAVerse(*touches[1])) return false;
        pinchZoomBegan_ = true;
    } else if (touches.size() != 2) {
        // Any other touch count ends a gesture already under way.
        pinchZoomBegan_ = false;
        initialDistance_ = 0;
        return false;
    }
    const CGPoint a = touches[0]->locationInView(view()), b = touches[1]->locationInView(view());
    const float distance = static_cast<float>(std::hypot(a.x - b.x, a.y - b.y));
    bool began = false, ended = false;
    for (const UITouch* touch : touches) {
        began = began || touch->phase() == UITouchPhaseBegan;
        ended = ended || touch->phase() == UITouchPhaseEnded || touch->phase() == UITouchPhaseCancelled;
    }
    if (ended) {
        initialDistance_ = 0;
        pinchZoomBegan_ = false;
    } else if (began) {
        // The spread when a finger lands is the baseline for later moves.
        initialDistance_ = distance;
    } else if (initialDistance_ > 0) {
        // For example, fingers starting 120 apart and now 230 apart have grown by 110, which logs
        // a zoom in.
        if (distance - initialDistance_ > 100) NSLog("Zoom in: %f", distance);
        else if (initialDistance_ - distance > 100) NSLog("Zoom out: %f", distance);
    }
    return false;
}
