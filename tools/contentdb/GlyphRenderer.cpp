/*
 * Renders a font's glyphs into one PNG image for each glyph code from 82 to 255, per style 0 to 9,
 * along with a width table and a mark offset table; findAmiriQuran locates the Amiri Quran font
 * through fontconfig. makeRecipes gives, for each code, the characters to shape with HarfBuzz and
 * which of them to draw. measureStyle shapes each recipe, draws it with cairo on a large scratch
 * surface, finds the ink bounds, and crops a box placed according to the recipe kind. open loads
 * the font once through FreeType, cairo and HarfBuzz, and rejects a font that lacks any recipe
 * character. renderStyle runs measureStyle first and then overwrites some measured metrics with
 * fixed values, so that order must be kept.
 */
#include "tools/contentdb/GlyphRenderer.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Joiner added beside a letter so that shaping picks its initial, medial or final form; open skips
// it when checking the font's coverage.
constexpr char32_t ZWJ = 0x200D;
constexpr char32_t TATWEEL = 0x0640;
constexpr char32_t LAM = 0x0644;

// Lets unique_ptr release cairo and HarfBuzz objects through their own destroy functions, skipping
// null pointers.
template <typename T, void (*Destroy)(T*)>
struct Deleter {
    void operator()(T* p) const { if (p) Destroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using CairoPtr = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
using FontFacePtr = std::unique_ptr<cairo_font_face_t, Deleter<cairo_font_face_t, cairo_font_face_destroy>>;
using HbBlobPtr = std::unique_ptr<hb_blob_t, Deleter<hb_blob_t, hb_blob_destroy>>;
using HbFacePtr = std::unique_ptr<hb_face_t, Deleter<hb_face_t, hb_face_destroy>>;
using HbFontPtr = std::unique_ptr<hb_font_t, Deleter<hb_font_t, hb_font_destroy>>;
using HbBufferPtr = std::unique_ptr<hb_buffer_t, Deleter<hb_buffer_t, hb_buffer_destroy>>;

enum class Kind {
    Letter,    // a letter form or lam-alef part: advance box, CHAR_HEIGHT high, baseline fixed
    MarkAbove, // TASHKIL_HEIGHT high, ink at the bottom
    MarkBelow, // TASHKIL_HEIGHT high, ink at the top
    Inline,    // small letter-like sign at its natural height in a CHAR_HEIGHT box, ink width
    Stroke,    // the justification stroke: centre of a tatweel
    Blank,     // transparent
};

// Describes how one glyph code is drawn: the whole text is shaped so neighbours choose the right
// forms, but only some characters' glyphs are kept.
struct Recipe {
    Kind kind = Kind::Blank;
    std::u32string text; // shaped as a whole
    // Cluster index of the first kept character; with character-level clusters, this is its
    // position in text.
    size_t firstDrawn = 0; // characters from this index on are drawn
    // Number of kept characters, counted from firstDrawn; more than one only for stacked marks
    // such as code 249.
    size_t drawnCount = 1;
    // Lam-alef parts overlap: the lam's ink left of its pen start goes with the alef part.
    enum class Part { Whole, Lam, Alef } part = Part::Whole;
};

// Codes that get no entry here stay Blank in measureStyle and become small transparent images.
std::map<int, Recipe> makeRecipes()
{
    std::map<int, Recipe> r;
    // The isolated form draws the bare letter. The initial form is the letter followed by ZWJ.
    // Medial and final forms put ZWJ before it, so firstDrawn 1 skips the joiner's cluster.
    auto letter = [&](int code, char32_t cp, const char* form) {
        std::string f = form;
        Recipe rec{Kind::Letter, {}, 0, 1};
        if (f == "isol") rec.text = {cp};
        if (f == "init") rec.text = {cp, ZWJ};
        if (f == "medi") { rec.text = {ZWJ, cp, ZWJ}; rec.firstDrawn = 1; }
        if (f == "fina") { rec.text = {ZWJ, cp}; rec.firstDrawn = 1; }
        r[code] = rec;
    };
    // code of the isolated form, then initial, medial, final (0 = none)
    struct Forms { char32_t cp; int isol, init, medi, fina; };
    // A zero code means the letter has no such form; the last two rows give a second code to an
    // already listed letter.
    static const Forms forms[] = {
        {0x0621, 164, 0, 0, 0},     {0x0622, 165, 0, 0, 166},     {0x0623, 167, 0, 0, 168},
        {0x0624, 169, 0, 0, 84},    {0x0625, 170, 0, 0, 171},     {0x0626, 173, 172, 128, 174},
        {0x0627, 175, 0, 0, 176},   {0x0628, 178, 177, 159, 158}, {0x0629, 179, 0, 0, 110},
        {0x062A, 181, 180, 157, 156}, {0x062B, 183, 182, 155, 154}, {0x062C, 185, 184, 153, 152},
        {0x062D, 187, 186, 151, 150}, {0x062E, 189, 188, 149, 148}, {0x062F, 190, 0, 0, 136},
        {0x0630, 191, 0, 0, 135},   {0x0631, 192, 0, 0, 87},      {0x0632, 193, 0, 0, 86},
        {0x0633, 195, 194, 90, 119}, {0x0634, 197, 196, 89, 118}, {0x0635, 199, 198, 147, 146},
        {0x0636, 201, 200, 145, 144}, {0x0637, 202, 117, 143, 83}, {0x0638, 203, 116, 142, 82},
        {0x0639, 205, 204, 206, 207}, {0x063A, 209, 208, 210, 211}, {0x0640, 212, 0, 0, 0},
        {0x0641, 214, 213, 141, 140}, {0x0642, 216, 215, 139, 85}, {0x0643, 218, 217, 138, 137},
        {0x0644, 220, 219, 130, 134}, {0x0645, 222, 221, 133, 132}, {0x0646, 224, 223, 131, 88},
        {0x0647, 226, 225, 227, 120}, {0x0648, 228, 0, 0, 91},    {0x0649, 229, 105, 104, 230},
        {0x064A, 232, 231, 129, 233}, {0x0671, 115, 0, 0, 111},
        {0x0621, 163, 0, 0, 0},     // second hamza carrier
        {0x0646, 0, 0, 160, 0},     // spare joining noon
    };
    for (const auto& f : forms) {
        if (f.isol) letter(f.isol, f.cp, "isol");
        if (f.init) letter(f.init, f.cp, "init");
        if (f.medi) letter(f.medi, f.cp, "medi");
        if (f.fina) letter(f.fina, f.cp, "fina");
    }
    // lam-alef: lam part and alef part of ل + alef, alone and after a joining letter
    struct LamAlef { char32_t alef; int isolAlef, finaAlef; };
    static const LamAlef lamAlefs[] = {
        {0x0671, 92, 94}, {0x0622, 234, 95}, {0x0623, 235, 96}, {0x0625, 236, 97}, {0x0627, 237, 98},
        {0x0623, 93, 0},
    };
    for (const auto& la : lamAlefs) {
        // The alef part is shaped after its lam, so firstDrawn points at the alef: 1 alone, 2
        // after a leading ZWJ.
        r[la.isolAlef] = {Kind::Letter, {LAM, la.alef}, 1, 1, Recipe::Part::Alef};
        if (la.finaAlef)
            r[la.finaAlef] = {Kind::Letter, {ZWJ, LAM, la.alef}, 2, 1, Recipe::Part::Alef};
    }
    // Lam parts keep the lam's cluster (0, or 1 after ZWJ) and let select clip away the ink left
    // of the lam's pen start.
    r[238] = {Kind::Letter, {LAM, 0x0627}, 0, 1, Recipe::Part::Lam};
    r[239] = {Kind::Letter, {ZWJ, LAM, 0x0627}, 1, 1, Recipe::Part::Lam};

    // marks are shaped on a beh: Amiri turns some of them into wide forms over a tatweel
    auto mark = [&](int code, Kind kind, std::u32string marks) {
        std::u32string text{0x0628};
        text += marks;
        // The beh at index 0 is shaped but not drawn; all of the mark characters from index 1 on
        // are kept.
        r[code] = {kind, text, 1, marks.size()};
    };
    mark(99, Kind::MarkAbove, U"\u064B");
    mark(101, Kind::MarkAbove, U"\u064C");
    mark(100, Kind::MarkBelow, U"\u064D");
    mark(240, Kind::MarkAbove, U"\u08F0");
    mark(242, Kind::MarkAbove, U"\u08F1");
    mark(243, Kind::MarkBelow, U"\u08F2");
    mark(241, Kind::MarkAbove, U"\u06E2");
    mark(244, Kind::MarkAbove, U"\u064E");
    mark(246, Kind::MarkAbove, U"\u064F");
    mark(248, Kind::MarkBelow, U"\u0650");
    mark(249, Kind::MarkBelow, U"\u0650\u06ED");
    mark(250, Kind::MarkAbove, U"\u0651");
    mark(252, Kind::MarkAbove, U"\u06E1");
    mark(253, Kind::MarkAbove, U"\u064F\u06E2");
    mark(254, Kind::MarkAbove, U"\u064E\u06E2");
    mark(245, Kind::MarkAbove, U"\u0654");
    mark(247, Kind::MarkAbove, U"\u0653");
    mark(255, Kind::MarkBelow, U"\u0655");
    mark(107, Kind::MarkAbove, U"\u06DF");
    // Codes 121 to 126 take consecutive codepoints, from 0x06D6 for 121 to 0x06DB for 126.
    for (int code = 121; code <= 126; ++code)
        mark(code, Kind::MarkAbove, std::u32string(1, static_cast<char32_t>(0x06D6 + code - 121)));
    // carried by a beh: Amiri joins some of these signs with a tatweel into one glyph
    auto inlineSign = [&](int code, char32_t cp) { r[code] = {Kind::Inline, {0x0628, cp}, 1, 1}; };
    inlineSign(109, 0x0670);
    inlineSign(106, 0x06E5);
    inlineSign(108, 0x06E6);
    inlineSign(113, 0x06E7);
    inlineSign(114, 0x06E8);
    inlineSign(102, 0x06DC);
    inlineSign(127, 0x06DC);
    inlineSign(103, 0x06E3);
    // The stroke shapes a lone tatweel; measureStyle later cuts a two-point-wide slice from its
    // centre.
    r[112] = {Kind::Stroke, {TATWEEL}, 0, 1};
    return r;
}

struct Placed {
    hb_codepoint_t glyph;
    // Character index in the shaped text, compared against firstDrawn and drawnCount.
    uint32_t cluster;
    double x, y, advance; // pixels; x to the right, y downwards
};

// Glyphs drawn with a horizontal clip (pen coordinates).
struct DrawPart {
    std::vector<Placed> glyphs;
    // Clip limits in pen coordinates relative to the drawing origin; the defaults leave the part
    // unclipped.
    double clipMin = -1e9;
    double clipMax = 1e9;
};

// Ink bounds with exclusive ends; an all-zero Ink counts as empty.
struct Ink {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // [x0, x1) x [y0, y1) in scratch pixels
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// cairo PNG writer callback that appends each chunk to the byte vector passed as closure, so it
// never reports failure.
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

// Style must be 0 to 9, because it indexes setOfStyle directly; measureStyle checks this before
// calling. For example, style 7 uses set 3: charHeight 36, tashkil 12, scale 2, maxWidth 35.
GlyphStyle glyphStyle(int style)
{
    struct Row { int charHeight, tashkil, width166, width207; };
    // metrics sets: 0/5, 1, 6, 2/7, 3/8, 4/9
    static const Row rows[] = {{26, 9, 11, 12}, {33, 8, 12, 15}, {30, 10, 11, 14},
                               {36, 12, 14, 18}, {40, 14, 15, 19}, {46, 16, 17, 23}};
    static const int setOfStyle[10] = {0, 1, 3, 4, 5, 0, 2, 3, 4, 5};
    GlyphStyle s;
    s.style = style;
    s.metricsSet = setOfStyle[style];
    const Row& row = rows[s.metricsSet];
    s.charHeight = row.charHeight;
    s.tashkilHeight = row.tashkil;
    // Styles 5 to 9 are drawn at twice the pixel size of their point metrics.
    s.scale = style >= 5 ? 2 : 1;
    s.maxWidth = row.charHeight - 1;
    s.forcedWidth166 = row.width166;
    s.forcedWidth207 = row.width207;
    return s;
}

// Holds the font as a FreeType face for cairo drawing and as a HarfBuzz face for shaping, plus the
// recipe table built once per renderer.
struct GlyphRenderer::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FontFacePtr cairoFace;
    HbBlobPtr blob;
    HbFacePtr hbFace;
    std::map<int, Recipe> recipes = makeRecipes();

    ~Impl()
    {
        // The cairo face is built on the FreeType face, so it is released before FT_Done_Face and
        // FT_Done_FreeType.
        cairoFace.reset();
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // Returns glyphs with pen positions in pixels at font size em. The pen starts at 0 and
    // advances to the right through the glyphs in buffer order.
    std::vector<Placed> shape(const std::u32string& text, double em) const
    {
        HbFontPtr font(hb_font_create(hbFace.get()));
        // HarfBuzz scale is in 26.6 fixed point, so em pixels times 64 makes the positions below
        // divide by 64 into pixels.
        int scale = static_cast<int>(std::lround(em * 64));
        hb_font_set_scale(font.get(), scale, scale);
        HbBufferPtr buffer(hb_buffer_create());
        // Character-level clusters keep each character's own index, even for marks, which select
        // relies on to pick the drawn characters.
        hb_buffer_set_cluster_level(buffer.get(), HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
        hb_buffer_set_flags(buffer.get(), HB_BUFFER_FLAG_DO_NOT_INSERT_DOTTED_CIRCLE);
        std::vector<uint32_t> cps(text.begin(), text.end());
        hb_buffer_add_utf32(buffer.get(), cps.data(), static_cast<int>(cps.size()), 0, -1);
        hb_buffer_set_direction(buffer.get(), HB_DIRECTION_RTL);
        hb_buffer_set_script(buffer.get(), HB_SCRIPT_ARABIC);
        hb_buffer_set_language(buffer.get(), hb_language_from_string("ar", -1));
        hb_shape(font.get(), buffer.get(), nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
        std::vector<Placed> out;
        double pen = 0;
        for (unsigned i = 0; i < count; ++i) {
            // HarfBuzz y offsets point up while cairo's point down, hence the sign flip.
            out.push_back({info[i].codepoint, info[i].cluster, pen + pos[i].x_offset / 64.0, -pos[i].y_offset / 64.0,
                           pos[i].x_advance / 64.0});
            pen += pos[i].x_advance / 64.0;
        }
        return out;
    }

    // Draws glyphs (pen start at ox, baseline at oy) onto a scratch surface and finds the ink.
    SurfacePtr draw(const std::vector<DrawPart>& parts, double em, int width, int height, double ox, double oy,
                    Ink& ink) const
    {
        // Glyphs are drawn into an ARGB scratch surface, and only the alpha channel is read back
        // to find ink.
        SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        CairoPtr cr(cairo_create(surface.get()));
        cairo_set_font_face(cr.get(), cairoFace.get());
        cairo_set_font_size(cr.get(), em);
        cairo_font_options_t* options = cairo_font_options_create();
        // Gray antialiasing without hinting keeps outlines at their exact scaled positions, so ink
        // bounds follow the shaped positions.
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr.get(), options);
        cairo_font_options_destroy(options);
        cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
        for (const auto& part : parts) {
            std::vector<cairo_glyph_t> cg;
            for (const auto& g : part.glyphs)
                cg.push_back({g.glyph, ox + g.x, oy + g.y});
            cairo_save(cr.get());
            // The clip spans the full height but only the part's horizontal range, clamped to the
            // surface.
            double left = std::max(0.0, ox + part.clipMin), right = std::min(double(width), ox + part.clipMax);
            cairo_rectangle(cr.get(), left, 0, std::max(0.0, right - left), height);
            cairo_clip(cr.get());
            cairo_show_glyphs(cr.get(), cg.data(), static_cast<int>(cg.size()));
            cairo_restore(cr.get());
        }
        cr.reset();
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        int stride = cairo_image_surface_get_stride(surface.get());
        // Starts with an inverted box so that the first inked pixel sets every bound through the
        // min and max updates.
        ink = Ink{width, height, 0, 0};
        for (int y = 0; y < height; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = 0; x < width; ++x) {
                // A pixel counts as ink when its alpha byte, the top byte of a native-endian
                // ARGB32 word, is nonzero.
                if ((row[x] >> 24) > 0) {
                    ink.x0 = std::min(ink.x0, x);
                    ink.x1 = std::max(ink.x1, x + 1);
                    ink.y0 = std::min(ink.y0, y);
                    ink.y1 = std::max(ink.y1, y + 1);
                }
            }
        }
        // With no ink the inverted box would remain, so it is reset to the all-zero empty Ink.
        if (ink.empty())
            ink = Ink{};
        return surface;
    }
};

// Overwrites measured values with fixed ones. Widths for 166, 207 and 211 are set for every style;
// the other values apply only to metrics set 0, which is styles 0 and 5. Top offsets use index
// code-82, bottom offsets use 175 plus that.
void GlyphRenderer::applyFixedMetrics(const GlyphStyle& style, GlyphMetrics& metrics)
{
    metrics.widths[166 - 82] = style.forcedWidth166;
    metrics.widths[207 - 82] = style.forcedWidth207;
    metrics.widths[211 - 82] = style.forcedWidth207;
    if (style.metricsSet != 0)
        return;
    for (auto [code, width] : {std::pair{82, 17}, {112, 2}, {115, 6}, {220, 11}, {251, 11}})
        metrics.widths[code - 82] = width;
    for (auto [code, offset] : {std::pair{82, 3}, {112, 14}, {178, 9}, {220, 2}, {222, 10}})
        metrics.markOffsets[code - 82] = offset;
    for (auto [code, offset] : {std::pair{82, 17}, {178, 20}, {222, 25}, {249, 6}})
        metrics.markOffsets[175 + code - 82] = offset;
}

GlyphRenderer::GlyphRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlyphRenderer::~GlyphRenderer() = default;

// Returns the first fontconfig file in the family whose path ends with the wanted file name, or an
// empty string if fontconfig fails or none matches.
std::string GlyphRenderer::findAmiriQuran()
{
    std::string path;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return path;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Amiri Quran"));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    const std::string wanted = "AmiriQuran.ttf";
    for (int i = 0; fonts && i < fonts->nfont && path.empty(); ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
            std::string candidate = reinterpret_cast<const char*>(file);
            if (candidate.size() >= wanted.size() &&
                candidate.compare(candidate.size() - wanted.size(), wanted.size(), wanted) == 0)
                path = candidate;
        }
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return path;
}

// Each failure returns null with an error message, and the partly built Impl is destroyed,
// releasing what was already opened.
std::unique_ptr<GlyphRenderer> GlyphRenderer::open(const std::string& fontPath, std::string& error)
{
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0 || FT_New_Face(impl->library, fontPath.c_str(), 0, &impl->face) != 0) {
        error = "cannot open the font " + fontPath;
        return nullptr;
    }
    impl->cairoFace.reset(cairo_ft_font_face_create_for_ft_face(impl->face, 0));
    // The font file is read a second time for HarfBuzz, so shaping and drawing use the same file
    // through separate faces.
    impl->blob.reset(hb_blob_create_from_file_or_fail(fontPath.c_str()));
    if (!impl->blob) {
        error = "cannot read the font " + fontPath;
        return nullptr;
    }
    impl->hbFace.reset(hb_face_create(impl->blob.get(), 0));
    // every character the glyph set draws must be in the font
    HbFontPtr font(hb_font_create(impl->hbFace.get()));
    for (const auto& [code, recipe] : impl->recipes) {
        for (char32_t cp : recipe.text) {
            hb_codepoint_t glyph;
            // Checking every recipe character here means measureStyle does not meet a missing
            // glyph partway through a style.
            if (cp != ZWJ && !hb_font_get_nominal_glyph(font.get(), cp, &glyph)) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "U+%04X (glyph code %d)", static_cast<unsigned>(cp), code);
                error = "the font " + fontPath + " has no glyph for " + buf;
                return nullptr;
            }
        }
    }
    return std::unique_ptr<GlyphRenderer>(new GlyphRenderer(std::move(impl)));
}

// The fixed metrics are applied after measuring, so they replace the measured values for those
// codes.
bool GlyphRenderer::renderStyle(int styleNumber, std::vector<GlyphImage>& images, GlyphMetrics& metrics,
                                std::string& error)
{
    if (!measureStyle(styleNumber, images, metrics, error))
        return false;
    applyFixedMetrics(glyphStyle(styleNumber), metrics);
    return true;
}

// On failure it returns false with error set; images and metrics may then hold a partly filled
// style.
bool GlyphRenderer::measureStyle(int styleNumber, std::vector<GlyphImage>& images, GlyphMetrics& metrics,
                                 std::string& error)
{
    if (styleNumber < 0 || styleNumber > 9) {
        error = "no glyph style " + std::to_string(styleNumber);
        return false;
    }
    const GlyphStyle style = glyphStyle(styleNumber);
    const int s = style.scale;
    const int boxPx = style.charHeight * s;      // CHAR_HEIGHT in pixels
    const int markPx = style.tashkilHeight * s;  // TASHKIL_HEIGHT in pixels
    // kEmRatio turns the box height into a font size. For style 0, boxPx is 26; for style 5, the
    // same metrics set gives 52.
    const double em = kEmRatio * boxPx;
    const int baselinePx = static_cast<int>(std::lround(kBaselineRatio * boxPx));
    // A scratch surface 6 em wide and 5 em high, with its origin 3 em in, leaves room for ink that
    // reaches far from the pen start in any direction.
    const int scratchW = static_cast<int>(em * 6), scratchH = static_cast<int>(em * 5);
    const double ox = em * 3, oy = em * 3;
    // The box top lies baselinePx above the baseline at oy, so the crops below place the baseline
    // at the same height in every letter image.
    const int boxTop = static_cast<int>(oy) - baselinePx; // top of the CHAR_HEIGHT box in scratch pixels

    // 174 images cover codes 82 to 255, indexed by code minus 82.
    images.assign(174, {});
    metrics = GlyphMetrics{};
    std::array<bool, 174> hasInk{};
    std::array<int, 174> inkTop{}, inkBottom{}; // pixels from the box top

    for (int code = 82; code <= 255; ++code) {
        const int index = code - 82;
        GlyphImage& image = images[index];
        auto found = impl_->recipes.find(code);
        // Codes missing from the table get a default recipe, which is Blank.
        Recipe recipe = found == impl_->recipes.end() ? Recipe{} : found->second;

        SurfacePtr source;
        // By default an image is 1 by 1 with a table width of one point; the branches below
        // replace this.
        int cropX = 0, cropY = 0, destY = 0, widthPx = 1, heightPx = 1, tableWidthPx = s;
        Ink ink;
        if (recipe.kind != Kind::Blank) {
            std::vector<Placed> all = impl_->shape(recipe.text, em);
            // Fills parts and sets origin to the leftmost pen start of the kept glyphs and advance
            // to the sum of their advances. The pen counts every shaped glyph, so positions match
            // the drawing coordinates.
            auto select = [&](const std::vector<Placed>& shaped, std::vector<DrawPart>& parts, double& origin,
                              double& advance) {
                // pen span of the drawn glyphs: where the first starts, and their advances
                DrawPart main, lam;
                double pen = 0, lamStart = 1e9;
                origin = 1e9;
                advance = 0;
                for (const auto& g : shaped) {
                    if (g.cluster >= recipe.firstDrawn && g.cluster < recipe.firstDrawn + recipe.drawnCount) {
                        main.glyphs.push_back(g);
                        origin = std::min(origin, pen);
                        advance += g.advance;
                    } else if (recipe.part == Recipe::Part::Alef && g.cluster + 1 == recipe.firstDrawn) {
                        lam.glyphs.push_back(g);
                        lamStart = std::min(lamStart, pen);
                    }
                    pen += g.advance;
                }
                // Clipping at the lam's pen start drops the ink that belongs to the alef part's
                // image.
                if (recipe.part == Recipe::Part::Lam)
                    main.clipMin = origin;
                parts = {main};
                // Only the lam's ink left of its own pen start is drawn with the alef.
                if (!lam.glyphs.empty()) {
                    lam.clipMax = lamStart;
                    parts.push_back(lam);
                }
            };
            std::vector<DrawPart> drawn;
            double origin = 0, advance = 0;
            select(all, drawn, origin, advance);
            // Fails if no glyph carries a drawn cluster, for example when shaping merges the kept
            // character into another character's cluster; the message lists the clusters found.
            if (drawn[0].glyphs.empty()) {
                error = "glyph code " + std::to_string(code) + " shapes to nothing (clusters";
                for (const auto& g : all) {
                    error += ' ';
                    error += std::to_string(g.cluster);
                }
                error += ')';
                return false;
            }
            double scale = 1.0;
            if (recipe.kind == Kind::Letter) {
                // a letter taller than the box above the baseline (alef wasla, hamza on alef) is drawn
                // smaller; both lam-alef parts take the scale of the whole pair
                Ink whole;
                // Measures the whole shaped text, so a lam-alef part is scaled by the full pair's
                // height.
                impl_->draw({DrawPart{all}}, em, scratchW, scratchH, ox, oy, whole);
                if (!whole.empty() && whole.y0 < boxTop) {
                    // This scale brings the ink top down to the box top. For example, with the
                    // baseline 20 px below the box top and ink reaching 25 px above the baseline,
                    // the scale is 0.8. The text is reshaped at the new size, not the image
                    // scaled.
                    scale = (oy - boxTop) / (oy - whole.y0);
                    select(impl_->shape(recipe.text, em * scale), drawn, origin, advance);
                }
            }
            source = impl_->draw(drawn, em * scale, scratchW, scratchH, ox, oy, ink);
            // A stroke may have no ink and still goes on; any other kind without ink stops the
            // whole style.
            if (ink.empty() && recipe.kind != Kind::Stroke) {
                error = "glyph code " + std::to_string(code) + " draws no ink";
                return false;
            }
            // A mark must fit in markPx minus one point of space. With markPx 9 at s 1, ink 12 px
            // high is redrawn at 8/12 of the size.
            if ((recipe.kind == Kind::MarkAbove || recipe.kind == Kind::MarkBelow) && ink.y1 - ink.y0 > markPx - s) {
                // too tall for the mark box: draw smaller around the same pen position
                scale = double(markPx - s) / (ink.y1 - ink.y0);
                std::vector<DrawPart> redrawn;
                select(impl_->shape(recipe.text, em * scale), redrawn, origin, advance);
                source = impl_->draw(redrawn, em * scale, scratchW, scratchH, ox, oy, ink);
            }
            const int inkW = ink.x1 - ink.x0, inkH = ink.y1 - ink.y0;
            switch (recipe.kind) {
            case Kind::Letter: {
                // The image starts at the leftmost of the ink and the pen start, so overhangs on
                // either side are kept.
                int left = std::min(ink.x0, static_cast<int>(std::floor(ox + origin)));
                int advanceEnd = static_cast<int>(std::lround(ox + origin + advance));
                int right = std::max(ink.x1, advanceEnd);
                cropX = left;
                cropY = boxTop;
                widthPx = std::max(1, right - left);
                // Height is at least the box, and more when ink falls below it, such as
                // descenders.
                heightPx = std::max(boxPx, ink.y1 - boxTop);
                // The table width runs from the image's left edge to the end of the advance. For
                // example, pen start 100, ink from 97 and advance 10 give 13 px.
                tableWidthPx = std::max(0, advanceEnd - left);
                break;
            }
            case Kind::MarkAbove:
            case Kind::MarkBelow:
                cropX = ink.x0;
                cropY = ink.y0;
                widthPx = std::max(1, inkW);
                heightPx = markPx;
                // Above-marks keep their ink at the bottom of the mark box and below-marks at the
                // top, as Kind states.
                destY = recipe.kind == Kind::MarkAbove ? markPx - inkH : 0;
                tableWidthPx = inkW;
                break;
            case Kind::Inline:
                cropX = ink.x0;
                cropY = std::min(boxTop, ink.y0); // a sign above the box top is moved down into it
                widthPx = std::max(1, inkW);
                heightPx = std::max(boxPx, ink.y1 - cropY);
                tableWidthPx = inkW;
                break;
            case Kind::Stroke: {
                // The slice is 2s pixels centred on the tatweel's ink, so it always makes a
                // two-point table width.
                int centre = (ink.x0 + ink.x1) / 2;
                cropX = centre - s;
                cropY = boxTop;
                widthPx = 2 * s;
                heightPx = boxPx;
                tableWidthPx = 2 * s;
                break;
            }
            case Kind::Blank: break;
            }
            // Only letter-like kinds record ink extents for mark offsets; marks and blanks fall
            // back to the tatweel's extents later.
            if (recipe.kind == Kind::Letter || recipe.kind == Kind::Inline || recipe.kind == Kind::Stroke) {
                hasInk[index] = true;
                inkTop[index] = std::max(0, ink.y0 - cropY);
                inkBottom[index] = ink.y1 - cropY;
            }
        } else if (code == 251) {
            // the kashida marker: transparent, as wide as the stroke it stands for
            tableWidthPx = static_cast<int>(std::lround(11.0 * style.charHeight / 26)) * s;
            // The width is round(11 × charHeight / 26) points times s; for example, charHeight 46
            // gives 19 points, which is 38 px at s 2.
            widthPx = tableWidthPx;
            heightPx = markPx;
        } else {
            // Any other blank code is an s-by-s transparent image with a table width of two
            // points.
            widthPx = s;
            heightPx = s;
            tableWidthPx = 2 * s;
        }

        SurfacePtr out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, widthPx, heightPx));
        if (source) {
            CairoPtr cr(cairo_create(out.get()));
            // The offset makes scratch pixel (cropX, cropY) land at (0, destY) in the output
            // image.
            cairo_set_source_surface(cr.get(), source.get(), -cropX, destY - cropY);
            cairo_paint(cr.get());
        }
        cairo_surface_flush(out.get());
        // The PNG bytes are appended to image.png, which starts empty because images was just
        // reassigned.
        if (cairo_surface_write_to_png_stream(out.get(), appendPng, &image.png) != CAIRO_STATUS_SUCCESS) {
            error = "cannot encode the image of glyph code " + std::to_string(code);
            return false;
        }
        image.widthPx = widthPx;
        image.heightPx = heightPx;
        // Rounds the pixel width to points and clamps it to between 2 and maxWidth. For example,
        // 27 px at s 2 gives 13.5, which rounds to 14.
        int points = static_cast<int>(std::lround(double(tableWidthPx) / s));
        metrics.widths[index] = static_cast<uint32_t>(std::clamp(points, 2, style.maxWidth));
    }

    // mark offsets from the ink of each letter, in points from the box top
    const int baseIndex = 212 - 82; // tatweel: the default for codes without a letter body
    // Index 174 has no image and always takes the tatweel's values; it fills the last entry of
    // each offset half.
    for (int index = 0; index < 175; ++index) {
        int from = index < 174 && hasInk[index] ? index : baseIndex;
        // The top offset is the ink top in whole points plus 2. For example, inkTop 7 at s 2 gives
        // 3 + 2 = 5.
        metrics.markOffsets[index] = inkTop[from] / s + 2;
        // The bottom offset is the ink bottom rounded up to points minus 1. For example, inkBottom
        // 45 at s 2 gives 23 - 1 = 22.
        metrics.markOffsets[175 + index] = (inkBottom[from] + s - 1) / s - 1;
    }
    // The bottom offset of code 249 is round(6 × charHeight / 26): 6 at charHeight 26 and 11 at
    // 46.
    metrics.markOffsets[175 + 249 - 82] = static_cast<int>(std::lround(6.0 * style.charHeight / 26));
    // The engine lowers the marks of the small waw by half a mark's height (they would cross it
    // at the height of its ink): its offset is raised by as much, so they sit above it.
    metrics.markOffsets[106 - 82] -= style.tashkilHeight / 2;

    return true;
}
