/*
 * Parses verse references and Tajweed rule lists, then draws a run of verses from one chapter into
 * a single image. renderVerses() checks the options, opens the content database read-only, and
 * loads every verse's bytes before drawing anything. Each verse is drawn into its own transparent
 * image with extra room below. Its slot is the taller of the engine's height and the lowest ink
 * actually found, and the verses are then stacked on a white canvas. The database handle's deleter
 * finalises ChapterInfo's prepared statements before closing, so every early return leaves no
 * statement open.
 */
#include "tools/render/VerseRenderer.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Classes/Core/ChapterInfo.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/CGContext.h"

namespace {

// The data store keeps its prepared statements; they go before the connection can close.
struct DbDeleter {
    void operator()(sqlite3* db) const {
        ChapterInfo::finalizeStatements();
        sqlite3_close(db);
    }
};

constexpr int kRoomBelow = 60;  // points: deeper than any mark under a line reaches
constexpr int kInkMargin = 2;

// Points from the top down to the last row holding ink (0 for a blank image).
int inkBottom(const UIImage& image) {
    for (int y = image.pixelHeight() - 1; y >= 0; --y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (image.pixelAt(x, y).a > 32) return static_cast<int>(std::ceil((y + 1) / image.scale()));
    return 0;
}

}  // namespace

// Accepts "2:255" as chapter 2, verse 255; "2:255x" or "2:" fail because stoi must use the whole
// of each side or throws. surah and verse may be written even when false is returned.
bool parseVerseRef(const std::string& text, int& surah, int& verse) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    try {
        size_t used = 0;
        surah = std::stoi(text.substr(0, colon), &used);
        if (used != colon) return false;
        const std::string rest = text.substr(colon + 1);
        verse = std::stoi(rest, &used);
        if (used != rest.size()) return false;
    } catch (...) {
        return false;
    }
    // Only broad bounds are checked here; a verse number beyond its chapter's length is caught
    // later, when renderVerses finds no data.
    return surah >= 1 && surah <= 114 && verse >= 1 && verse <= 286;
}

bool parseTajweedList(const std::string& text, TajweedSwitches& switches, std::string& error) {
    // all() and none() would reset the stop-sign colouring, so the caller's setting is saved and
    // put back on every successful path.
    const bool stops = switches.coloredStopSigns;
    if (text == "all") {
        switches = TajweedSwitches::all();
    } else if (text == "none") {
        switches = TajweedSwitches::none();
    } else {
        // A comma list starts from no rules and switches on only those named; a repeated name is
        // harmless, and an unknown one stops the parse with an error.
        switches = TajweedSwitches::none();
        for (const std::string& name : str::split(text, ",")) {
            if (name == "ghunna") switches.ghunna = true;
            else if (name == "ikhfa") switches.ikhfa = true;
            else if (name == "idgham") switches.idgham = true;
            else if (name == "iqlab") switches.iqlab = true;
            else if (name == "qalqala") switches.qalqala = true;
            else {
                error = "unknown Tajweed rule \"" + name + "\"";
                return false;
            }
        }
    }
    switches.coloredStopSigns = stops;
    return true;
}

UIImagePtr renderVerses(const RenderOptions& options, std::string& error) {
    if (options.resolution > 9) {
        error = "resolution must be 0-9";
        return nullptr;
    }
    if (options.width < 40 || options.width > 4000) {
        error = "width must be 40-4000 points";
        return nullptr;
    }
    if (options.toSurah != options.fromSurah || options.toVerse < options.fromVerse) {
        error = "the range must run forward within one chapter";
        return nullptr;
    }
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(options.database.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = "cannot open content database " + options.database;
        // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed here before
        // returning.
        sqlite3_close(raw);
        return nullptr;
    }
    std::unique_ptr<sqlite3, DbDeleter> db(raw);

    std::vector<std::vector<uint8_t>> verses;
    for (int v = options.fromVerse; v <= options.toVerse; ++v) {
        verses.push_back(ChapterInfo::getVerseData(db.get(), options.fromSurah, v));
        if (verses.back().empty()) {
            error = "verse " + std::to_string(options.fromSurah) + ":" + std::to_string(v) + " not found";
            return nullptr;
        }
    }

    const double scale = options.resolution >= 5 ? 2.0 : 1.0;
    UIGraphicsSetScreenScale(scale);
    // font uses db.get() and is declared after db, so it is destroyed before the deleter closes
    // the connection.
    ArabicFont font(options.resolution, options.switches, db.get());
    // Drawing starts at the right edge, while the text is laid out to a width 8 points narrower
    // than the image.
    const int startX = options.width;
    const int forWidth = options.width - 8;
    // Each verse is drawn alone with room below its rows: marks under the last line reach past the
    // height the engine gives the verse, and its slot grows to hold them.
    std::vector<UIImagePtr> drawn;
    std::vector<int> heights;
    int total = 0;
    for (size_t i = 0; i < verses.size(); ++i) {
        const int verse = options.fromVerse + static_cast<int>(i);
        // The last-verse flag from the options affects only the final verse in the range.
        const bool last = options.lastVerse && i + 1 == verses.size();
        const int end = static_cast<int>(verses[i].size()) - 1;
        const int h = font.getHeightOfVerseImage(verse, last, verses[i], 0, end, forWidth, false);
        const int room = h + kRoomBelow;
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(options.width, room), false, scale);
        font.drawVerseImageFromBytes(*UIGraphicsGetCurrentContext(), verse, last, verses[i], 0, end, startX, forWidth);
        drawn.push_back(UIGraphicsGetImageFromCurrentImageContext());
        UIGraphicsEndImageContext();
        if (!drawn.back()) {
            error = "drawing failed";
            return nullptr;
        }
        // Example: an engine height of 120 with ink reaching 150 points gives a slot of 152; ink
        // ending at 100 keeps the slot at 120.
        heights.push_back(std::max(h, inkBottom(*drawn.back()) + kInkMargin));
        total += heights.back();
    }

    // The canvas is opaque and filled white, and it is kept at least one point tall.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(options.width, std::max(total, 1)), true, scale);
    CGContext* context = UIGraphicsGetCurrentContext();
    context->setRGBFillColor(1, 1, 1, 1);
    context->fillRect(CGRectMake(0, 0, options.width, std::max(total, 1)));
    int y = 0;
    for (size_t i = 0; i < verses.size(); ++i) {
        // Each image is drawn at its full height, including the extra room, so it reaches into the
        // next slot; because the per-verse images are transparent, marks that hang below a verse
        // still show under the next one.
        drawn[i]->drawInRect(CGRectMake(0, y, options.width, drawn[i]->size().height));
        y += heights[i];
    }
    UIImagePtr image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    if (!image) error = "drawing failed";
    return image;
}
