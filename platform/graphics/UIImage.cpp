/*
 * Wraps a cairo image surface with a scale and an orientation, and gives it loading, drawing,
 * tinting, rescaling, pixel reading and PNG export. Files are tried as a 2x variant first on a 2x
 * screen, and an already decoded pixel file beside a file is read in place of decoding it;
 * imageNamed adds a process-wide cache keyed by file and screen scale. Drawing at a point or in a
 * rect hands the image to the current context. paintInto cuts an image with caps into up to nine
 * pieces, using slices() once per axis.
 */
#include "platform/graphics/UIImage.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/PixelFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <algorithm>

namespace {

// Holds named images keyed by file plus "#1" or "#2". The mutex is held only to look up and to
// store, never while loading, so two threads asking for the same new name may both load it; the
// later store wins.
std::mutex gNamedMutex;
std::map<std::string, UIImagePtr> gNamed;

bool hasSuffix(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// An empty file gives an empty vector, not nullopt. Only a failed open or a read error (badbit)
// gives nullopt.
std::optional<std::vector<uint8_t>> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// "dir/name.png" -> "dir/name@2x.png".
std::string retinaVariant(const std::string& path) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    // A dot counts only in the last component: "a.b/name" becomes "a.b/name@2x", and "name"
    // becomes "name@2x".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "@2x";
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

}  // namespace

// A scale of zero or below becomes 1, so size() never divides by zero or turns negative.
UIImage::UIImage(cairo_surface_t* surface, double scale, UIImageOrientation orientation)
    : surface_(retainSurface(surface)), scale_(scale > 0 ? scale : 1), orientation_(orientation) {}

UIImagePtr UIImage::imageWithData(const std::vector<uint8_t>& data, double scale) {
    return imageWithData(data.data(), data.size(), scale);
}

UIImagePtr UIImage::imageWithData(const uint8_t* bytes, size_t length, double scale) {
    std::string error;
    CairoSurface s = decodeImage(bytes, length, &error);
    if (!s) {
        NSLog("UIImage: cannot decode image data (%@)", error);
        return nullptr;
    }
    return std::make_shared<UIImage>(s.get(), scale);
}

UIImagePtr UIImage::imageWithContentsOfFile(const std::string& path) {
    std::vector<std::pair<std::string, double>> candidates;
    if (path.find("@2x.") != std::string::npos || hasSuffix(path, "@2x")) {
        candidates.push_back({path, 2.0});
    } else {
        if (UIGraphicsGetScreenScale() >= 2) candidates.push_back({retinaVariant(path), 2.0});
        candidates.push_back({path, 1.0});
    }
    for (const auto& [file, scale] : candidates) {
        std::error_code ec;
        // Missing candidates are skipped; the error_code overload reports failure instead of
        // throwing.
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        // A large image may sit beside its PNG already decoded.
        if (const std::string pixels = pixelFileFor(file); std::filesystem::is_regular_file(pixels, ec)) {
            std::string error;
            if (CairoSurface s = readPixelFile(pixels, &error)) return std::make_shared<UIImage>(s.get(), scale);
            // A pixel file that cannot be read falls through to decoding the image file itself.
            NSLog("UIImage: cannot read %@ (%@); decoding the image instead", pixels, error);
        }
        auto bytes = readFile(file);
        if (!bytes) continue;
        std::string error;
        CairoSurface s = decodeImage(bytes->data(), bytes->size(), &error);
        // A file that exists and reads but fails to decode ends the search: the 1x file is not
        // tried after a broken @2x one.
        if (!s) {
            NSLog("UIImage: cannot read %@ (%@)", file, error);
            return nullptr;
        }
        return std::make_shared<UIImage>(s.get(), scale);
    }
    return nullptr;
}

UIImagePtr UIImage::imageNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string file = name;
    auto dot = file.find_last_of('.');
    // Adds ".png" when the last component has no extension: "arrow" and "v1.2/arrow" become
    // "arrow.png" and "v1.2/arrow.png", while "arrow.jpg" stays as it is.
    if (dot == std::string::npos || file.find('/', dot) != std::string::npos) file += ".png";
    // The key carries the screen scale, so a change of scale loads the other variant instead of
    // reusing the one picked for the old scale.
    std::string key = file + (UIGraphicsGetScreenScale() >= 2 ? "#2" : "#1");
    {
        std::lock_guard<std::mutex> lock(gNamedMutex);
        auto it = gNamed.find(key);
        if (it != gNamed.end()) return it->second;
    }
    UIImagePtr image = imageWithContentsOfFile(Paths::bundleResource(file));
    // Failures are not cached, so each later request for the name tries the disk again.
    if (!image) {
        NSLog("UIImage: no image named %@", name);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(gNamedMutex);
    gNamed[key] = image;
    return image;
}

// Images already handed out stay alive through their shared pointers; only later lookups reload.
void UIImage::clearNamedCache() {
    std::lock_guard<std::mutex> lock(gNamedMutex);
    gNamed.clear();
}

int UIImage::pixelWidth() const { return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0; }
int UIImage::pixelHeight() const { return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0; }
// Points are pixels divided by scale: 200 by 100 pixels at scale 2 is 100 by 50 points.
CGSize UIImage::size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }

// The copy shares the surface, scale and orientation. Caps are in points and clamped so at least
// one point is left after the cap: a 20-point-wide image allows a left cap of 0 to 19. Two caps of
// 0 make paintInto draw the image plainly.
UIImagePtr UIImage::stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const {
    auto copy = std::make_shared<UIImage>(surface_.get(), scale_, orientation_);
    CGSize sz = size();
    // A cap must leave the one-point stretch strip inside the image.
    copy->leftCap_ = std::clamp(leftCapWidth, 0, std::max(0, static_cast<int>(sz.width) - 1));
    copy->topCap_ = std::clamp(topCapHeight, 0, std::max(0, static_cast<int>(sz.height) - 1));
    return copy;
}

namespace {

// Source offsets and lengths are in image pixels. The destination offset is relative to the start
// of the axis.
struct Slice {
    double src0, srcLen;  // pixels
    double dst0, dstLen;  // points
};

// Up to three slices along one axis: fixed cap, one stretching point, fixed remainder. The
// destination starts at dst0; onPixelEdge moves a point of the axis to the nearest edge of the
// context's pixels.
template <class Snap>
std::vector<Slice> slices(int cap, double sizePts, double scale, double dst0, double dstLen, Snap onPixelEdge) {
    double total = sizePts * scale;
    // With no cap, a single slice maps the whole axis onto the whole destination.
    if (cap <= 0) return {{0, total, 0, dstLen}};
    // The far cap is whatever follows the cap and the one-point strip: a 20-point image with cap 6
    // has endCap 13. With cap 19, endCap is 0, and its empty slice is skipped by the caller.
    double endCap = sizePts - cap - 1;
    double c0 = cap, c1 = endCap, mid = dstLen - cap - endCap;
    if (mid < 0) {  // too small for both caps: shrink them in proportion
        // Example: a 20-point image with cap 6, endCap 13 and dstLen 10 gives mid -9. Then k is
        // 10/19 and c0 is about 3.16 before snapping; c1 takes the rest and the strip gets no
        // width.
        double k = (cap + endCap) > 0 ? dstLen / (cap + endCap) : 0;
        c0 = cap * k;
        // The caps meet on a pixel edge, so no half-covered pixel shows a seam between them.
        c0 = std::clamp(onPixelEdge(dst0 + c0) - dst0, 0.0, dstLen);
        c1 = dstLen - c0;
        mid = 0;
    }
    // The middle slice's source is one point, that is scale pixels, stretched across mid.
    return {{0, cap * scale, 0, c0},
            {cap * scale, scale, c0, mid},
            {(cap + 1) * scale, endCap * scale, c0 + mid, c1}};
}

}  // namespace

void UIImage::paintInto(cairo_t* cr, CGRect rect, cairo_filter_t filter, double alpha) const {
    // An image with no pixels draws nothing.
    if (!surface_ || pixelWidth() == 0 || pixelHeight() == 0) return;
    CGSize sz = size();
    // Matching sizes make every slice map onto itself, so the one-piece path gives the same result
    // with less work.
    bool plain = (leftCap_ == 0 && topCap_ == 0) || (rect.size.width == sz.width && rect.size.height == sz.height);
    auto piece = [&](cairo_surface_t* src, double sw, double sh, CGRect dst) {
        // Skips empty pieces, such as a middle slice collapsed to zero width.
        if (sw <= 0 || sh <= 0 || dst.size.width <= 0 || dst.size.height <= 0) return;
        // Skipping here keeps the target surface out of the lasting error state that such a paint
        // would cause.
        if (shrunkPastSampling(cr, dst.size.width, dst.size.height, sw, sh)) return;
        cairo_save(cr);
        // Clears any path the caller left, so only this rectangle is filled or clipped.
        cairo_new_path(cr);
        cairo_rectangle(cr, dst.origin.x, dst.origin.y, dst.size.width, dst.size.height);
        cairo_translate(cr, dst.origin.x, dst.origin.y);
        // Maps the piece's sw by sh pixels onto dst: a one-pixel strip drawn 40 points wide scales
        // x by 40.
        cairo_scale(cr, dst.size.width / sw, dst.size.height / sh);
        cairo_set_source_surface(cr, src, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), filter);
        // Padding only matters where pixels are resampled; pixel for pixel, cairo's fast copy serves.
        double dw = 1, dh = 1;
        cairo_user_to_device_distance(cr, &dw, &dh);
        // Tests one source pixel's size in device space after the scale. Only when it is not
        // exactly one device pixel does padding keep filtered edges from blending with
        // transparency outside the piece.
        if (std::fabs(dw - 1) > 1e-9 || std::fabs(dh - 1) > 1e-9)
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        // cairo_fill has no alpha, so a partly transparent piece is clipped to its rectangle and
        // painted with alpha.
        if (alpha < 1) {
            cairo_clip(cr);
            cairo_paint_with_alpha(cr, alpha);
        } else {
            cairo_fill(cr);
        }
        // Undoes the clip, transform and source, so pieces do not affect each other or the caller.
        cairo_restore(cr);
    };
    if (plain) {
        piece(surface_.get(), pixelWidth(), pixelHeight(), rect);
        return;
    }
    // A point of the destination moved to the nearest pixel corner (the context may scale,
    // move or turn user space).
    auto snapped = [cr](double x, double y) {
        cairo_user_to_device(cr, &x, &y);
        x = std::round(x);
        y = std::round(y);
        cairo_device_to_user(cr, &x, &y);
        return CGPointMake(x, y);
    };
    // Only one coordinate is snapped; the other is held at the rect's origin.
    auto cols = slices(leftCap_, sz.width, scale_, rect.origin.x, rect.size.width,
                       [&](double x) { return snapped(x, rect.origin.y).x; });
    auto rows = slices(topCap_, sz.height, scale_, rect.origin.y, rect.size.height,
                       [&](double y) { return snapped(rect.origin.x, y).y; });
    // Rows times columns give up to nine pieces. Their dst0 offsets are added to the rect's
    // origin.
    for (const auto& r : rows) {
        for (const auto& c : cols) {
            if (c.srcLen <= 0 || r.srcLen <= 0) continue;
            // The sub-surface is a view of the slice's pixels in the shared surface, not a copy.
            CairoSurface sub(cairo_surface_create_for_rectangle(surface_.get(), c.src0, r.src0, c.srcLen, r.srcLen));
            piece(sub.get(), c.srcLen, r.srcLen,
                  CGRectMake(rect.origin.x + c.dst0, rect.origin.y + r.dst0, c.dstLen, r.dstLen));
        }
    }
}

// Draws at the image's natural size in points, with the context's own blend mode and alpha.
void UIImage::drawAtPoint(CGPoint point) const {
    drawInRect(CGRectMake(point.x, point.y, size().width, size().height));
}

void UIImage::drawAtPoint(CGPoint point, CGBlendMode mode, double alpha) const {
    drawInRect(CGRectMake(point.x, point.y, size().width, size().height), mode, alpha);
}

void UIImage::drawInRect(CGRect rect) const {
    CGContext* ctx = UIGraphicsGetCurrentContext();
    // Without a current context nothing is drawn.
    if (!ctx) return;
    ctx->drawImageUpright(rect, *this, ctx->blendMode(), ctx->alpha());
}

void UIImage::drawInRect(CGRect rect, CGBlendMode mode, double alpha) const {
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (!ctx) return;
    ctx->drawImageUpright(rect, *this, mode, alpha);
}

// Fills a new ARGB32 surface of the same pixel size with color through the image used as a mask.
// Copy mode replaces the target instead of blending with it.
UIImagePtr UIImage::copyImageWithColor(const UIColor& color) const {
    if (!surface_ || pixelWidth() == 0 || pixelHeight() == 0) return nullptr;
    CairoSurface target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth(), pixelHeight()));
    CGContext ctx(target.get(), scale_, false);
    CGRect rect = CGRectMake(0, 0, size().width, size().height);
    ctx.setFillColorWithColor(color);
    ctx.translateCTM(0, rect.size.height);
    ctx.scaleCTM(1, -1);
    ctx.setBlendMode(kCGBlendModeCopy);
    ctx.clipToMask(rect, *this);
    ctx.fillRect(rect);
    return ctx.makeImage();
}

UIImagePtr UIImage::normalize(double scale) const {
    if (!surface_ || scale <= 0) return nullptr;
    // Keeps the size in points: a 100 by 50 point image normalized to scale 2 gives 200 by 100
    // pixels.
    int w = static_cast<int>(std::lround(size().width * scale));
    int h = static_cast<int>(std::lround(size().height * scale));
    // An image that rounds to no pixels at this scale gives nullptr.
    if (w <= 0 || h <= 0) return nullptr;
    CairoSurface target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    {
        Cairo cr(cairo_create(target.get()));
        // Stretches the whole source exactly onto w by h.
        cairo_scale(cr.get(), static_cast<double>(w) / pixelWidth(), static_cast<double>(h) / pixelHeight());
        cairo_set_source_surface(cr.get(), surface_.get(), 0, 0);
        cairo_paint(cr.get());
    }
    return std::make_shared<UIImage>(target.get(), scale);
}

UIImage::Pixel UIImage::pixelAt(int x, int y) const {
    Pixel p;
    // Out-of-range coordinates give a default Pixel.
    if (!surface_ || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return p;
    // Flushes so drawing still pending on the surface reaches memory before it is read.
    cairo_surface_flush(surface_.get());
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    int stride = cairo_image_surface_get_stride(surface_.get());
    // One 32-bit word per pixel in native byte order, holding alpha in the top byte and
    // premultiplied RGB below it.
    uint32_t v = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
    bool opaqueFormat = cairo_image_surface_get_format(surface_.get()) == CAIRO_FORMAT_RGB24;
    // In RGB24 the top byte is unused, so the pixel is taken as opaque.
    p.a = opaqueFormat ? 255 : static_cast<uint8_t>(v >> 24);
    auto un = [&](uint32_t c) -> uint8_t {
        if (p.a == 0) return 0;
        // Undoes premultiplication with rounding: c 64 and a 128 give (16320 + 64) / 128 = 128.
        // Values above alpha are capped at 255.
        return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + p.a / 2) / p.a));
    };
    p.r = un((v >> 16) & 0xff);
    p.g = un((v >> 8) & 0xff);
    p.b = un(v & 0xff);
    return p;
}

std::vector<uint8_t> UIImagePNGRepresentation(const UIImage& image) { return encodePNG(image.surface()); }

std::vector<uint8_t> UIImageJPEGRepresentation(const UIImage& image, double quality) {
    return encodeJPEG(image.surface(), quality);
}

bool UIImageWritePNGToFile(const UIImage& image, const std::string& path) {
    std::vector<uint8_t> bytes = UIImagePNGRepresentation(image);
    // An empty encoding is taken as failure.
    if (bytes.empty()) return false;
    // Writing beside the target and renaming means path holds either its old contents or the whole
    // new file.
    std::string tmp = path + ".partial";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closes before checking, so a failed final flush counts as a write error.
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            NSLog("UIImage: cannot write %@", path);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // A failed rename removes the temporary file; ec is reused only to keep remove from
        // throwing.
        std::filesystem::remove(tmp, ec);
        NSLog("UIImage: cannot write %@", path);
        return false;
    }
    return true;
}
