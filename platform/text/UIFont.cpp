/*
 * Builds fonts from a name and a size: a style suffix at the end of the name is split off to give
 * the family, weight and slant, which go into a Pango font description that the font owns and
 * frees when destroyed. Metrics are read lazily and once, by loading that description through the
 * shared text system's font map under its lock; Pango gives the ascent and descent, HarfBuzz the
 * cap and x heights. The factories return a new shared font each time, or null for an empty name
 * or a size that is not positive.
 */
#include "platform/text/UIFont.h"

#include "platform/text/TextSystem.h"

#include <hb-ot.h>
#include <pango/pangocairo.h>

#include <array>

namespace {

struct Style {
    const char* suffix;
    bool bold;
    bool italic;
};

// Tried in order and the first suffix that ends the name wins; "GeezaPro-Bold" becomes family
// "GeezaPro", bold and upright.
constexpr std::array<Style, 5> kStyles{{{"-BoldOblique", true, true},
                                        {"-BoldItalic", true, true},
                                        {"-Bold", true, false},
                                        {"-Oblique", false, true},
                                        {"-Italic", false, true}}};

}  // namespace

UIFont::UIFont(std::string name, std::string family, bool bold, bool italic, double pointSize, std::string language)
    : name_(std::move(name)),
      family_(std::move(family)),
      bold_(bold),
      italic_(italic),
      size_(pointSize),
      language_(std::move(language)) {
    desc_ = pango_font_description_new();
    pango_font_description_set_family(desc_, family_.c_str());
    pango_font_description_set_weight(desc_, bold_ ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc_, italic_ ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Sizes are in points, which are our user units.
    pango_font_description_set_absolute_size(desc_, size_ * PANGO_SCALE);
}

UIFont::~UIFont() { pango_font_description_free(desc_); }

UIFontPtr UIFont::fontWithName(const std::string& name, double size) { return fontWithName(name, size, ""); }

UIFontPtr UIFont::fontWithName(const std::string& name, double size, const std::string& language) {
    // Written as !(size > 0) so a NaN size is rejected along with zero and negative ones.
    if (name.empty() || !(size > 0)) return nullptr;
    std::string family = name;
    bool bold = false, italic = false;
    for (const auto& s : kStyles) {
        std::string suffix = s.suffix;
        // The name must be longer than the suffix, so a name that is just "-Bold" keeps it as its
        // family and stays regular.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            family = name.substr(0, name.size() - suffix.size());
            bold = s.bold;
            italic = s.italic;
            break;
        }
    }
    // The font keeps the full name as given, while the description gets only the family without
    // its suffix.
    return std::make_shared<UIFont>(name, family, bold, italic, size, language);
}

// These go through the same suffix parsing, so the bold one is family "Helvetica" with the bold
// weight.
UIFontPtr UIFont::systemFontOfSize(double size) { return fontWithName("Helvetica", size); }
UIFontPtr UIFont::boldSystemFontOfSize(double size) { return fontWithName("Helvetica-Bold", size); }
UIFontPtr UIFont::italicSystemFontOfSize(double size) { return fontWithName("Helvetica-Oblique", size); }

// A new font with its own description; the metrics are not carried over and load again on first
// use.
UIFontPtr UIFont::fontWithSize(double size) const {
    if (!(size > 0)) return nullptr;
    return std::make_shared<UIFont>(name_, family_, bold_, italic_, size, language_);
}

void UIFont::loadMetrics() const {
    // Checked once without the lock so loaded fonts never wait, and again under it because another
    // thread may have finished loading while this one waited.
    if (metricsLoaded_) return;
    TextSystem& ts = TextSystem::shared();
    std::lock_guard<std::recursive_mutex> lock(ts.lock());
    if (metricsLoaded_) return;
    // When no font loads, all metrics stay 0 and the flag is still set, so loading is not retried.
    PangoFont* font = pango_font_map_load_font(ts.fontMap(), ts.context(), desc_);
    if (font) {
        PangoFontMetrics* m = pango_font_get_metrics(font, pango_language_from_string("en"));
        ascender_ = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE);
        // Pango's descent is positive below the baseline; negating it keeps the descender
        // negative, so an ascent of 12 and a descent of 3 give a descender of -3 and a lineHeight
        // of 15.
        descender_ = -pango_font_metrics_get_descent(m) / double(PANGO_SCALE);
        pango_font_metrics_unref(m);
        hb_font_t* hb = pango_font_get_hb_font(font);
        int xScale = 0, yScale = 0;
        if (hb) hb_font_get_scale(hb, &xScale, &yScale);
        // Without a HarfBuzz font or with a zero scale, cap and x heights stay 0.
        if (hb && yScale != 0) {
            hb_position_t cap = 0, x = 0;
            hb_ot_metrics_get_position_with_fallback(hb, HB_OT_METRICS_TAG_CAP_HEIGHT, &cap);
            hb_ot_metrics_get_position_with_fallback(hb, HB_OT_METRICS_TAG_X_HEIGHT, &x);
            // HarfBuzz positions are in the font's scale units, so dividing by the y scale and
            // multiplying by the size gives points: 700 at a scale of 1000 and 20 pt is 14 pt.
            capHeight_ = cap * size_ / yScale;
            xHeight_ = x * size_ / yScale;
        }
        g_object_unref(font);
    }
    // The atomic store comes after every metric is written, so a thread that sees the flag set by
    // the first check reads finished values.
    metricsLoaded_ = true;
}

// Each getter loads the metrics on first use, so any of them may take the text system's lock once.
double UIFont::ascender() const { loadMetrics(); return ascender_; }
double UIFont::descender() const { loadMetrics(); return descender_; }
double UIFont::lineHeight() const { loadMetrics(); return ascender_ - descender_; }
double UIFont::capHeight() const { loadMetrics(); return capHeight_; }
double UIFont::xHeight() const { loadMetrics(); return xHeight_; }
