/*
 * Converts a translation's verses from simplified to traditional Chinese with OpenCC, stopping at
 * the first verse it cannot convert, and builds search text that joins each traditional verse with
 * its simplified source.
 */
#include "tools/contentdb/TraditionalChinese.h"

#include <opencc.h>

#include <memory>

namespace TraditionalChinese {

namespace {

// Deleters that let unique_ptr release the OpenCC handle and each converted string on every return
// path.
struct ConverterCloser {
    void operator()(void* converter) const { opencc_close(converter); }
};
struct TextFree {
    void operator()(char* text) const { opencc_convert_utf8_free(text); }
};

} // namespace

bool convert(ChapterTexts& texts, std::string& error)
{
    opencc_t raw = opencc_open(OPENCC_DEFAULT_CONFIG_SIMP_TO_TRAD);
    // OpenCC reports a failed open with the handle value -1, not null.
    if (raw == reinterpret_cast<opencc_t>(-1)) {
        error = std::string("OpenCC cannot open its simplified-to-traditional configuration (Debian package "
                            "opencc): ") + opencc_error();
        return false;
    }
    std::unique_ptr<void, ConverterCloser> converter(raw);
    for (auto& chapter : texts) {
        for (auto& verse : chapter) {
            std::unique_ptr<char, TextFree> converted(opencc_convert_utf8(converter.get(), verse.data(), verse.size()));
            if (!converted) {
                error = std::string("OpenCC failed to convert a verse: ") + opencc_error();
                return false;
            }
            verse = converted.get();
        }
    }
    return true;
}

ChapterTexts withSource(const ChapterTexts& traditional, const ChapterTexts& simplified)
{
    // Chapters or verses past the end of the simplified texts stay unchanged, and a verse equal in
    // both scripts is kept once; traditional "國" with source "国" becomes "國 国".
    ChapterTexts out = traditional;
    for (size_t c = 0; c < out.size() && c < simplified.size(); ++c)
        for (size_t v = 0; v < out[c].size() && v < simplified[c].size(); ++v)
            if (simplified[c][v] != out[c][v])
                out[c][v] += " " + simplified[c][v];
    return out;
}

} // namespace TraditionalChinese
