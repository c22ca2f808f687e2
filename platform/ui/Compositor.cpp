/*
 * Renders the application's visible windows into one screen-sized image by walking each view tree,
 * and turns that image to the interface's orientation for display and screenshots. renderIfNeeded
 * advances animations and lays windows out, then redraws only when a frame was asked for through a
 * flag shared by the whole program, an animation runs, or no screen image exists yet. drawView
 * places each view by its centre, transform and bounds, then paints its background, layer
 * contents, a cached backing image that updateBacking fills by calling drawRect, its border and
 * its subviews, inside a transparency group when the view is partly transparent. The turned
 * display image is made on demand and dropped by every render.
 */
#include "platform/ui/Compositor.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <typeindex>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/ViewBacking.h"

namespace {
// Starts true so the first renderIfNeeded draws; one flag for the whole program, not one per
// Compositor.
bool g_needsFrame = true;
// In points, along the top of the interface as the user sees it, drawn over all windows.
constexpr double kStatusBarHeight = 20;

// Classes known to draw nothing get no backing image at all.
bool isPlainClass(const UIView& view)
{
    // Compares the exact dynamic class, so any subclass of these, even one that draws nothing, is
    // not plain and gets a backing.
    std::type_index t = typeid(view);
    return t == typeid(UIView) || t == typeid(UIWindow) || t == typeid(UIControl);
}

// A plain image view whose image fits it pixel for pixel is painted straight from the image,
// without a backing image to fill. Images drawn resized keep a backing: resampling them in
// every frame would cost more than the copy.
const UIImage* directImage(const UIView& view, CGSize size, CGRect* place)
{
    // Only an exact UIImageView; a subclass may draw more than its image and goes through
    // drawRect.
    if (typeid(view) != typeid(UIImageView)) return nullptr;
    const UIImage* image = static_cast<const UIImageView&>(view).shownImage();
    // The image must have the screen's scale so one image pixel is one screen pixel: a scale-2
    // image on a scale-1 screen takes a backing.
    if (!image || !image->surface() || image->scale() != UIScreen::mainScreen().scale()) return nullptr;
    *place = UIImageView::rectForContentMode(view.contentMode(), image->size(), CGRectMake(0, 0, size.width, size.height));
    // place is written even when null is returned; callers read it only for a non-null image.
    return place->size == image->size() ? image : nullptr;
}

void setColorSource(cairo_t* cr, const UIColor& color)
{
    // A pattern colour tiles its image; the pattern matrix maps user points to image pixels, so a
    // scale-2 image repeats every half its pixel width in points.
    if (auto& img = color.patternImage(); img && img->surface()) {
        CairoPattern p(cairo_pattern_create_for_surface(img->surface()));
        cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_REPEAT);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, img->scale(), img->scale());
        cairo_pattern_set_matrix(p.get(), &m);
        cairo_set_source(cr, p.get());
        return;
    }
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
}

void layerPath(cairo_t* cr, double w, double h, double radius)
{
    // A radius of 0 or less gives a plain rectangle.
    if (radius <= 0) {
        cairo_rectangle(cr, 0, 0, w, h);
        return;
    }
    // Clamped to half the shorter side so the arcs meet: 100 x 40 with radius 30 uses 20, making
    // the short ends fully round.
    radius = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr);
    // Corners traced clockwise in cairo's y-down space, from the top right round to the top left.
    cairo_arc(cr, w - radius, radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, w - radius, h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, radius, h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, radius, radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Paints a pixel surface of `pixelSize` made at `scale` into rect (points).
void paintSurface(cairo_t* cr, cairo_surface_t* s, double scale, CGRect rect, double alpha = 1)
{
    // The scale below maps the whole surface onto rect, whatever the surface's own scale, so a
    // backing made at another size is stretched to fit.
    int pw = cairo_image_surface_get_width(s), ph = cairo_image_surface_get_height(s);
    if (pw <= 0 || ph <= 0 || rect.size.width <= 0 || rect.size.height <= 0) return;
    // A view an animation grows out of nothing starts far under a pixel.
    if (shrunkPastSampling(cr, rect.size.width, rect.size.height, pw, ph)) return;
    // Saved and restored so the caller's matrix survives the scale.
    cairo_save(cr);
    cairo_translate(cr, rect.origin.x, rect.origin.y);
    cairo_scale(cr, rect.size.width / pw, rect.size.height / ph);
    cairo_set_source_surface(cr, s, 0, 0);
    if (alpha < 1)
        cairo_paint_with_alpha(cr, alpha);
    else
        cairo_paint(cr);
    cairo_restore(cr);
    (void)scale;
}

// Display (upright interface) points to the portrait screen's points.
cairo_matrix_t displayToScreen(UIInterfaceOrientation o, CGSize screen)
{
    // Each matrix maps display points to screen points. For LandscapeRight x' = screen.width - y
    // and y' = x, so the display's top-left (0, 0) lands at the portrait screen's top-right
    // (screen.width, 0).
    cairo_matrix_t m;
    switch (o) {
    case UIInterfaceOrientationLandscapeRight: cairo_matrix_init(&m, 0, 1, -1, 0, screen.width, 0); break;
    case UIInterfaceOrientationLandscapeLeft: cairo_matrix_init(&m, 0, -1, 1, 0, 0, screen.height); break;
    case UIInterfaceOrientationPortraitUpsideDown: cairo_matrix_init(&m, -1, 0, 0, -1, screen.width, screen.height); break;
    default: cairo_matrix_init_identity(&m); break;
    }
    return m;
}

// Where a view and its subviews can paint, in the view's own points from its top-left corner;
// CGRectNull when nothing of it shows. A view that clips paints inside its bounds.
CGRect drawnExtent(UIView& view, bool pres)
{
    // A hidden or fully transparent view adds nothing, nor do its subviews.
    if (view.isHidden() || (pres ? view.presentationAlpha() : view.alpha()) <= 0) return CGRectNull;
    const CGRect b = pres ? view.presentationBounds() : view.bounds();
    CGRect extent = CGRectMake(0, 0, b.size.width, b.size.height);
    // A clipping view returns its bounds without visiting subviews, since nothing can paint
    // outside them.
    if (view.clipsToBounds()) return extent;
    if (const ViewBacking* bk = view.backing(); bk && bk->surface && bk->drawnSize != b.size)
        extent = CGRectUnion(extent, UIImageView::rectForContentMode(view.contentMode(), bk->drawnSize, extent));
    // A backing drawn at another size (a resize not yet redrawn) is placed by content mode and may
    // reach past the bounds; a transition snapshot paints from the origin at its own size.
    if (const auto* state = view.animationState(); state && state->transition)
        extent = CGRectUnion(extent, CGRectMake(0, 0, state->transition->snapshotSize.width,
                                                state->transition->snapshotSize.height));
    for (auto& sub : view.subviews()) {
        const CGRect inner = drawnExtent(*sub, pres);
        if (CGRectIsNull(inner)) continue;
        const CGRect sb = pres ? sub->presentationBounds() : sub->bounds();
        const CGPoint c = pres ? sub->presentationCenter() : sub->center();
        // The subview's top-left space to this view's: about its middle by its transform, to its
        // centre, less this view's bounds origin.
        const CGRect centred = CGRectOffset(inner, -sb.size.width / 2, -sb.size.height / 2);
        const CGRect turned = CGRectApplyAffineTransform(centred, pres ? sub->presentationTransform() : sub->transform());
        extent = CGRectUnion(extent, CGRectOffset(turned, c.x - b.origin.x, c.y - b.origin.y));
    }
    return extent;
}

// Narrows the clip to whole device pixels around `extent` (user space), so a transparency group
// is no larger than what is painted into it.
void clipToPixelsAround(cairo_t* cr, CGRect extent)
{
    // All four corners are mapped because a rotation can carry any of them to an extreme.
    double xs[4] = {extent.origin.x, extent.origin.x + extent.size.width, extent.origin.x, extent.origin.x + extent.size.width};
    double ys[4] = {extent.origin.y, extent.origin.y, extent.origin.y + extent.size.height, extent.origin.y + extent.size.height};
    double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        x1 = std::min(x1, xs[i]), y1 = std::min(y1, ys[i]), x2 = std::max(x2, xs[i]), y2 = std::max(y2, ys[i]);
    }
    // With a non-finite corner the clip is left as it was.
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // Under the identity matrix the rectangle is in device pixels; floor and ceil plus one pixel
    // of margin keep antialiased edges: x from 10.3 to 20.6 clips from 9 to 22.
    cairo_identity_matrix(cr);
    x1 = std::floor(x1) - 1, y1 = std::floor(y1) - 1;
    cairo_rectangle(cr, x1, y1, std::ceil(x2) + 1 - x1, std::ceil(y2) + 1 - y1);
    cairo_clip(cr);
    // The clip, kept by cairo in device space, stays after the matrix is put back.
    cairo_set_matrix(cr, &matrix);
}

}  // namespace

Compositor::Compositor() = default;
Compositor::~Compositor() = default;

void Compositor::setNeedsFrame()
{
    g_needsFrame = true;
}

bool Compositor::needsFrame()
{
    return g_needsFrame;
}

void Compositor::ensureSurfaces()
{
    CGSize px = UIScreen::mainScreen().pixelSize();
    // The screen surface has no alpha channel (RGB24) and is exactly the screen's pixel size,
    // rounded.
    int w = static_cast<int>(std::lround(px.width)), h = static_cast<int>(std::lround(px.height));
    // A surface a failed paint left in an error state would freeze the screen: it is made again.
    if (!screen_ || cairo_surface_status(screen_.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_width(screen_.get()) != w || cairo_image_surface_get_height(screen_.get()) != h)
        screen_ = createImageSurface(CAIRO_FORMAT_RGB24, w, h);
}

bool Compositor::renderIfNeeded()
{
    // Animations advance and visible windows lay out on every call, even when no frame is drawn.
    ViewAnimator::shared().tick();
    for (UIWindow* w : UIApplication::sharedApplication().windows())
        if (!w->isHidden()) w->layoutIfNeeded();
    // A missing screen image forces a frame whatever the flag says.
    if (!g_needsFrame && !ViewAnimator::shared().hasRunning() && screen_) return false;
    render();
    return true;
}

void Compositor::render()
{
    // Cleared first, so a frame requested while views draw is kept for the next call rather than
    // lost.
    g_needsFrame = false;
    // Counts drawRect calls in this frame; updateBacking adds to it.
    lastDrawRects_ = 0;
    ensureSurfaces();
    double scale = UIScreen::mainScreen().scale();
    Cairo cr(cairo_create(screen_.get()));
    // Uncovered areas show black; the scale then makes all drawing below work in points.
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_paint(cr.get());
    cairo_scale(cr.get(), scale, scale);
    auto windows = UIApplication::sharedApplication().windows();
    // A stable sort keeps the application's order among windows of equal level, and higher levels
    // draw last, on top.
    std::stable_sort(windows.begin(), windows.end(),
                     [](UIWindow* a, UIWindow* b) { return a->windowLevel() < b->windowLevel(); });
    for (UIWindow* w : windows)
        if (!w->isHidden()) drawView(*w, cr.get(), true);
    // Drawn after all windows so it lies over them.
    drawStatusBar(cr.get());
    cairo_surface_flush(screen_.get());
    displayOrientation_ = -1;  // the display image is made again on demand
    ++frames_;
}

void Compositor::drawStatusBar(cairo_t* cr)
{
    auto& app = UIApplication::sharedApplication();
    if (app.isStatusBarHidden()) return;
    CGSize screen = UIScreen::mainScreen().bounds().size;
    CGSize display = displaySize();
    cairo_save(cr);
    // Drawn in display space turned onto the portrait screen, so the bar lies along the top edge
    // as the interface reads.
    cairo_matrix_t m = displayToScreen(app.statusBarOrientation(), screen);
    cairo_transform(cr, &m);
    // The default style is a light grey bar with dark content; other styles are a black bar with
    // white content.
    bool light = app.statusBarStyle() == UIStatusBarStyleDefault;
    cairo_rectangle(cr, 0, 0, display.width, kStatusBarHeight);
    if (light)
        cairo_set_source_rgb(cr, 0.80, 0.82, 0.85);
    else
        cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
    if (app.isNetworkActivityIndicatorVisible()) {
        // A small wheel at the left, as the status bar shows network use.
        double cx = 12, cy = kStatusBarHeight / 2;
        // Eight spokes 45 degrees apart whose opacity rises from 0.3 to 1.0 around the wheel.
        cairo_set_line_width(cr, 1.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 8; ++i) {
            double a = i * M_PI / 4;
            double shade = light ? 0.1 : 1.0;
            cairo_set_source_rgba(cr, shade, shade, shade, 0.3 + 0.7 * i / 7);
            cairo_move_to(cr, cx + std::cos(a) * 2.5, cy + std::sin(a) * 2.5);
            cairo_line_to(cr, cx + std::cos(a) * 6, cy + std::sin(a) * 6);
            cairo_stroke(cr);
        }
    }
    // The clock, from the loop's wall clock.
    time_t t = static_cast<time_t>(RunLoop::main().wallClockNow());
    // Local time, hours unpadded and minutes two digits: "9:05".
    struct tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", local.tm_hour, local.tm_min);
    if (auto font = UIFont::boldSystemFontOfSize(12)) {
        // A CGContext on the same screen surface, given cr's current matrix so the text lands in
        // the same turned display space as the bar.
        CGContext ctx(cairo_get_target(cr), UIScreen::mainScreen().scale());
        cairo_matrix_t ctm;
        cairo_get_matrix(cr, &ctm);
        cairo_set_matrix(ctx.cairo(), &ctm);
        if (light)
            ctx.setRGBFillColor(0.1, 0.1, 0.1, 1);
        else
            ctx.setRGBFillColor(1, 1, 1, 1);
        double lh = font->lineHeight();
        // The line box centred in the 20-point bar: a line height of 14 puts its top at 3.
        drawInRect(ctx, text, CGRectMake(0, (kStatusBarHeight - lh) / 2, display.width, lh), *font,
                   UILineBreakModeClip, UITextAlignmentCenter);
    }
    cairo_restore(cr);
}

void Compositor::updateBacking(UIView& view)
{
    // Cleared before drawing, so a setNeedsDisplay made inside drawRect stays set for a later
    // frame.
    view.clearNeedsDisplay();
    CGRect b = view.bounds();
    double scale = UIScreen::mainScreen().scale();
    // The small subtraction stops rounding error adding a pixel, as when 100.0000001 would ceil to
    // 101; 33.5 points at scale 2 gives 67 pixels.
    int pw = static_cast<int>(std::ceil(b.size.width * scale - 1e-6));
    int ph = static_cast<int>(std::ceil(b.size.height * scale - 1e-6));
    // The ViewBacking object itself stays; only its pixels go.
    if (isPlainClass(view) || pw <= 0 || ph <= 0) {
        if (view.backing()) view.backing()->surface.reset();
        return;
    }
    ViewBacking& bk = view.ensureBacking();
    // An unchanged, healthy surface is reused and cleared to transparent, since drawRect need not
    // cover every pixel.
    if (!bk.surface || cairo_surface_status(bk.surface.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_width(bk.surface.get()) != pw ||
        cairo_image_surface_get_height(bk.surface.get()) != ph) {
        bk.surface = createImageSurface(CAIRO_FORMAT_ARGB32, pw, ph);
    } else {
        Cairo clear(cairo_create(bk.surface.get()));
        cairo_set_operator(clear.get(), CAIRO_OPERATOR_CLEAR);
        cairo_paint(clear.get());
    }
    // Recorded so drawView can place this image by content mode when the bounds change before the
    // next redraw.
    bk.drawnSize = b.size;
    bk.scale = scale;
    {
        CGContext ctx(bk.surface.get(), scale);
        // Shifting by the bounds origin puts the point drawRect(b) sees at b.origin at the
        // surface's top-left; the context's scale maps points to pixels.
        ctx.translateCTM(-b.origin.x, -b.origin.y);
        UIGraphicsPushContext(&ctx);
        // Reset before each draw; only the base drawRect sets it again.
        view.setDrawsNothing(false);
        view.drawRect(b);
        UIGraphicsPopContext();
    }
    view.noteDrawn();
    ++lastDrawRects_;
    // The base drawRect marks a view that drew nothing: it keeps no backing image.
    if (view.drawsNothing()) bk.surface.reset();
}

void Compositor::drawView(UIView& view, cairo_t* cr, bool pres)
{
    if (view.isHidden()) return;
    // A fully transparent view and its subviews are skipped.
    double alpha = pres ? view.presentationAlpha() : view.alpha();
    if (alpha <= 0) return;
    CGRect b = pres ? view.presentationBounds() : view.bounds();
    CGPoint c = pres ? view.presentationCenter() : view.center();
    CGAffineTransform t = pres ? view.presentationTransform() : view.transform();
    double w = b.size.width, h = b.size.height;
    // A flattened (singular) or broken transform shows nothing, and must not put
    // the frame's cairo context into an error state.
    double det = t.a * t.d - t.b * t.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12 || !std::isfinite(t.tx) || !std::isfinite(t.ty) ||
        !std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(w) || !std::isfinite(h) ||
        !std::isfinite(b.origin.x) || !std::isfinite(b.origin.y))
        return;

    cairo_save(cr);
    // Centre, then transform, then back by half the size: the transform turns and scales about the
    // view's middle.
    cairo_translate(cr, c.x, c.y);
    if (!CGAffineTransformIsIdentity(t)) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr, &m);
    }
    cairo_translate(cr, -w / 2, -h / 2);

    // Nothing of a clipping (or childless) view outside the visible area shows.
    if (view.clipsToBounds() || view.subviews().empty()) {
        // Clip extents are in the view's own space, so these compare the visible area with its
        // bounds; a non-clipping view with subviews is not culled, as they may lie outside it.
        double x1, y1, x2, y2;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        if (x2 <= 0 || y2 <= 0 || x1 >= w || y1 >= h) {
            cairo_restore(cr);
            return;
        }
    }

    // Negative when the view has no running transition; otherwise its progress from 0 to 1.
    double turn = pres ? ViewAnimator::shared().transitionProgress(view) : -1;
    TransitionAnimation* transition = nullptr;
    if (turn >= 0 && view.animationState()) transition = view.animationState()->transition.get();
    bool flip = false;
    if (transition) {
        auto kind = transition->tx->transition;
        flip = kind == UIViewAnimationTransitionFlipFromLeft || kind == UIViewAnimationTransitionFlipFromRight;
        if (flip) {
            // A turn about the vertical axis: the old face narrows away, the new one widens in.
            double s = std::max(0.001, std::fabs(1 - 2 * turn));
            // The scale |1 - 2 * turn| is 0.5 at a quarter and reaches the 0.001 floor at half,
            // which keeps the matrix invertible; it is applied about the horizontal middle.
            cairo_translate(cr, w / 2, 0);
            cairo_scale(cr, s, 1);
            cairo_translate(cr, -w / 2, 0);
            // In the first half only the old snapshot shows; the view's own content takes over
            // after.
            if (turn < 0.5) {
                paintSurface(cr, transition->snapshot.get(), 1,
                             CGRectMake(0, 0, transition->snapshotSize.width, transition->snapshotSize.height), alpha);
                cairo_restore(cr);
                return;
            }
        }
    }

    const CALayer& layer = view.layer();
    UIColorPtr bg = pres ? view.presentationBackgroundColor() : view.backgroundColor();
    // A pattern colour fills even though its alpha may be 0.
    const bool fills = bg && (bg->alpha() > 0 || bg->isPattern());
    // A view whose only paint is its backing takes its alpha in that paint: a transparency
    // group (a surface as large as the clip, cleared and composited) would give the same pixels.
    const bool backingOnly = !transition && !fills && !(layer.contents() && layer.contents()->surface()) &&
                             layer.borderWidth() <= 0 && view.subviews().empty();
    // A group is needed only when more than the backing image would take the alpha.
    bool group = alpha < 1 && !backingOnly;
    if (group) {
        // The group is limited to what the view can paint, so the offscreen surface stays small.
        const CGRect extent = drawnExtent(view, pres);
        if (!CGRectIsNull(extent)) clipToPixelsAround(cr, extent);
        cairo_push_group(cr);
    }
    // Clipping comes before any paint so rounded corners cut the background, contents, backing and
    // subviews alike.
    if (view.clipsToBounds()) {
        layerPath(cr, w, h, layer.cornerRadius());
        cairo_clip(cr);
    }
    if (fills) {
        setColorSource(cr, *bg);
        layerPath(cr, w, h, layer.cornerRadius());
        cairo_fill(cr);
    }
    // Layer contents are stretched to the bounds.
    if (auto& img = layer.contents(); img && img->surface()) paintSurface(cr, img->surface(), img->scale(), CGRectMake(0, 0, w, h));

    CGRect imagePlace;
    if (const UIImage* image = directImage(view, b.size, &imagePlace)) {
        // While an animation resizes the view, the size it ends at may need a backing.
        if (view.bounds().size == b.size) {
            view.clearNeedsDisplay();
            if (view.backing()) view.backing()->surface.reset();
        }
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_clip(cr);
        // Inside a group the alpha is applied once when the group is painted, so the image paints
        // opaque here.
        image->paintInto(cr, imagePlace, CAIRO_FILTER_GOOD, group ? 1 : alpha);
        cairo_restore(cr);
    } else if (view.needsDisplay() || view.drawnWithOtherTexts()) {
        updateBacking(view);
    }
    if (ViewBacking* bk = view.backing(); bk && bk->surface) {
        CGRect place = CGRectMake(0, 0, w, h);
        // A backing made at another size is placed by content mode rather than stretched.
        if (bk->drawnSize != b.size)
            place = UIImageView::rectForContentMode(view.contentMode(), bk->drawnSize, CGRectMake(0, 0, w, h));
        paintSurface(cr, bk->surface.get(), bk->scale, place, group ? 1 : alpha);
    }
    if (layer.borderWidth() > 0 && layer.borderColor()) {
        setColorSource(cr, *layer.borderColor());
        cairo_set_line_width(cr, layer.borderWidth());
        cairo_save(cr);
        // A stroke straddles its path, so the path is inset by half the width to keep the whole
        // line inside the bounds; a width of 2 with radius 10 uses a path inset 1 with radius 9.
        double inset = layer.borderWidth() / 2;
        cairo_translate(cr, inset, inset);
        layerPath(cr, w - 2 * inset, h - 2 * inset, std::max(0.0, layer.cornerRadius() - inset));
        // The path survives cairo_restore, which only undoes the translation before the stroke.
        cairo_restore(cr);
        cairo_stroke(cr);
    }

    cairo_save(cr);
    // Subview centres are in this view's bounds space, hence the shift by the bounds origin; the
    // loop runs over a copy of the list.
    cairo_translate(cr, -b.origin.x, -b.origin.y);
    auto subs = view.subviews();
    for (auto& sub : subs) drawView(*sub, cr, pres);
    cairo_restore(cr);

    // The snapshot paints over the new content with alpha 1 - turn, fading out as the transition
    // runs.
    if (transition && !flip) {
        // Other transitions cross-fade from the old picture.
        paintSurface(cr, transition->snapshot.get(), 1,
                     CGRectMake(0, 0, transition->snapshotSize.width, transition->snapshotSize.height), 1 - turn);
    }
    // Composited once with the view's alpha, so overlapping children do not show through each
    // other.
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

void Compositor::renderViewTree(UIView& view, CGContext& context, bool usePresentation)
{
    cairo_t* cr = context.cairo();
    CGRect b = usePresentation ? view.presentationBounds() : view.bounds();
    CGPoint c = usePresentation ? view.presentationCenter() : view.center();
    cairo_save(cr);
    // Cancels the placement drawView adds: centre (50, 50) with 40 x 20 bounds translates by (-30,
    // -40), and drawView's moves by (50, 50) and (-20, -10) bring the view's top-left back to the
    // context's origin.
    cairo_translate(cr, b.size.width / 2 - c.x, b.size.height / 2 - c.y);
    drawView(view, cr, usePresentation);
    cairo_restore(cr);
}

cairo_surface_t* Compositor::screenSurface()
{
    // The first call renders a frame so there is always an image to return.
    if (!screen_) render();
    return screen_.get();
}

CGSize Compositor::displaySize()
{
    CGSize s = UIScreen::mainScreen().bounds().size;
    // Landscape swaps the screen's width and height.
    if (UIInterfaceOrientationIsLandscape(UIApplication::sharedApplication().statusBarOrientation()))
        return CGSizeMake(s.height, s.width);
    return s;
}

cairo_surface_t* Compositor::displaySurface()
{
    cairo_surface_t* screen = screenSurface();
    auto o = UIApplication::sharedApplication().statusBarOrientation();
    // Portrait needs no turned copy; the screen image is returned itself.
    if (o == UIInterfaceOrientationPortrait) return screen;
    // Reused until the next render resets the cached orientation.
    if (displayOrientation_ == o && display_) return display_.get();
    double scale = UIScreen::mainScreen().scale();
    CGSize d = displaySize();
    int w = static_cast<int>(std::lround(d.width * scale)), h = static_cast<int>(std::lround(d.height * scale));
    if (!display_ || cairo_image_surface_get_width(display_.get()) != w || cairo_image_surface_get_height(display_.get()) != h)
        display_ = createImageSurface(CAIRO_FORMAT_RGB24, w, h);
    Cairo cr(cairo_create(display_.get()));
    // Pixel space of the display to pixel space of the screen.
    CGSize screenPx = UIScreen::mainScreen().pixelSize();
    // Built from pixel sizes, it maps display pixels to screen pixels as the pattern matrix needs;
    // nearest filtering makes the copy an exact quarter turn of pixels.
    cairo_matrix_t m = displayToScreen(o, screenPx);
    CairoPattern p(cairo_pattern_create_for_surface(screen));
    cairo_pattern_set_matrix(p.get(), &m);
    cairo_pattern_set_filter(p.get(), CAIRO_FILTER_NEAREST);
    cairo_set_source(cr.get(), p.get());
    cairo_paint(cr.get());
    cairo_surface_flush(display_.get());
    displayOrientation_ = o;
    return display_.get();
}

CGPoint Compositor::screenPointFromDisplayPoint(CGPoint p)
{
    // Uses the screen's point size, so the mapping is in points, as input arrives.
    cairo_matrix_t m = displayToScreen(UIApplication::sharedApplication().statusBarOrientation(),
                                       UIScreen::mainScreen().bounds().size);
    double x = p.x, y = p.y;
    cairo_matrix_transform_point(&m, &x, &y);
    return CGPointMake(x, y);
}

CGPoint Compositor::displayPointFromScreenPoint(CGPoint p)
{
    cairo_matrix_t m = displayToScreen(UIApplication::sharedApplication().statusBarOrientation(),
                                       UIScreen::mainScreen().bounds().size);
    // The inverse maps screen points back to display points; these rotation matrices always
    // invert.
    cairo_matrix_invert(&m);
    double x = p.x, y = p.y;
    cairo_matrix_transform_point(&m, &x, &y);
    return CGPointMake(x, y);
}

bool Compositor::writePNG(const std::string& path)
{
    // The screenshot is in the orientation the user sees, rendering first when no frame exists
    // yet.
    cairo_surface_t* s = displaySurface();
    cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        NSLog("could not write the screenshot %@: %s", path, cairo_status_to_string(st));
        return false;
    }
    return true;
}
