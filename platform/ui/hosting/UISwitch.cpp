/*
 * Draws an on/off switch as a fixed 94 by 27 track whose thumb position, thumb_, runs from 0 for
 * off to 1 for on. setOn moves thumb_ either at once or through a custom animation. A drag moves
 * the thumb with the finger, and a release either toggles the switch or snaps it to the nearer
 * side. Value-changed is sent only when a touch ends in a different state, never from setOn.
 */
#include "platform/ui/hosting/UISwitch.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Localization.h"
#include "platform/graphics/CGContext.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/UITouch.h"

namespace {
constexpr double kDisabledAlpha = 0.5;
}

// Only the origin of the given frame is used; the size is always 94 by 27.
UISwitch::UISwitch(CGRect frame) : UIControl(CGRectMake(frame.origin.x, frame.origin.y, 94, 27)) {
    setOpaque(false);
    setBackgroundColor(UIColor::clearColor());
}

void UISwitch::setFrame(CGRect frame) {
    // The platform's switch keeps its size.
    UIControl::setFrame(CGRectMake(frame.origin.x, frame.origin.y, 94, 27));
}

void UISwitch::setOn(bool on, bool animated) {
    on_ = on;
    double target = on ? 1 : 0;
    // The animation holds only a weak pointer, so a switch released mid-animation is simply not
    // updated further. Each step moves thumb_ by fraction p from its starting value toward the
    // target.
    std::weak_ptr<UIView> weak = weak_from_this();
    double from = thumb_;
    if (animated) {
        UIView::beginAnimations("UISwitchThumb");
        UIView::setAnimationDuration(0.2);
        bool added = UIView::addCustomAnimation(this, "thumb", [weak, from, target](double p) {
            auto self = std::static_pointer_cast<UISwitch>(weak.lock());
            if (!self) return;
            self->thumb_ = from + (target - from) * p;
            self->setNeedsDisplay();
        });
        UIView::commitAnimations();
        // If the custom animation could not be added, the thumb jumps to the target below.
        if (added) return;
    }
    thumb_ = target;
    setNeedsDisplay();
}

bool UISwitch::beginTrackingWithTouch(UITouch* touch, UIEvent*) {
    startX_ = touch->locationInView(this).x;
    moved_ = false;
    return true;
}

bool UISwitch::continueTrackingWithTouch(UITouch* touch, UIEvent*) {
    double x = touch->locationInView(this).x;
    // A horizontal move of more than 4 points turns the touch into a drag. From then on, the thumb
    // follows the finger from the side it started on, at 54 points per full swing, clamped to
    // 0..1; starting on and dragging 27 points left gives 0.5.
    if (std::fabs(x - startX_) > 4) moved_ = true;
    if (moved_) {
        thumb_ = std::clamp((on_ ? 1.0 : 0.0) + (x - startX_) / 54.0, 0.0, 1.0);
        setNeedsDisplay();
    }
    return true;
}

void UISwitch::endTrackingWithTouch(UITouch*, UIEvent*) {
    // A tap toggles the switch; a drag settles on the side the thumb is nearer, with exactly
    // halfway counting as on.
    bool next = moved_ ? thumb_ >= 0.5 : !on_;
    bool changed = next != on_;
    setOn(next, true);
    // The change is measured before setOn so that only a real change is reported, and sent after
    // it so that targets already see the new state.
    if (changed) sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISwitch::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    CGRect b = CGRectInset(bounds(), 0.5, 0.5);
    // The inset track is 93 wide, so the 40-point thumb travels 53; a thumb_ of 0.5 puts its left
    // edge at 0.5 + 26.5 = 27.
    const double thumbW = 40, travel = b.size.width - thumbW;
    double tx = b.origin.x + travel * thumb_;
    // A disabled switch is drawn faded as a whole, so it reads as out of reach.
    const bool faded = !isEnabled();
    if (faded) {
        c->saveGState();
        c->setAlpha(kDisabledAlpha);
        c->beginTransparencyLayer();
    }
    c->saveGState();
    c->addRoundedRect(b, 6);
    c->clip();
    c->setRGBFillColor(0.0, 0.5, 0.92, 1);
    // Blue fills from the left edge to the thumb's centre, and grey from there on. The ON and OFF
    // labels sit in travel-wide boxes on either side of the thumb and slide with it under the
    // rounded clip.
    c->fillRect(CGRectMake(b.origin.x, b.origin.y, tx + thumbW / 2 - b.origin.x, b.size.height));
    c->setRGBFillColor(0.93, 0.93, 0.93, 1);
    c->fillRect(CGRectMake(tx + thumbW / 2, b.origin.y, b.size.width, b.size.height));
    auto font = UIFont::boldSystemFontOfSize(16);
    double th = std::ceil(font->lineHeight());
    c->setRGBFillColor(1, 1, 1, 1);
    drawInRect(*c, platformLocalizedString("ON"), CGRectMake(tx - travel, std::floor((b.size.height - th) / 2), travel, th), *font, UILineBreakModeClip, UITextAlignmentCenter);
    c->setRGBFillColor(0.45, 0.45, 0.45, 1);
    drawInRect(*c, platformLocalizedString("OFF"), CGRectMake(tx + thumbW, std::floor((b.size.height - th) / 2), travel, th), *font, UILineBreakModeClip, UITextAlignmentCenter);
    auto g = CGGradient::createWithColors({UIColor::colorWithWhite(0.98, 1), UIColor::colorWithWhite(0.8, 1)});
    c->saveGState();
    c->addRoundedRect(CGRectMake(tx, b.origin.y, thumbW, b.size.height), 6);
    c->clip();
    c->drawLinearGradient(*g, CGPointMake(0, 0), CGPointMake(0, b.size.height), 0);
    c->restoreGState();
    c->restoreGState();
    // The outline and the thumb border are stroked after the clip is restored, so they are not
    // cut.
    c->setRGBStrokeColor(0.55, 0.55, 0.55, 1);
    c->setLineWidth(1);
    c->addRoundedRect(b, 6);
    c->strokePath();
    c->addRoundedRect(CGRectMake(tx, b.origin.y, thumbW, b.size.height), 6);
    c->strokePath();
    if (faded) {
        c->endTransparencyLayer();
        c->restoreGState();
    }
}
