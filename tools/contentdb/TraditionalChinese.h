// The Chinese translation's source is in simplified characters; the catalogue offers it in
// traditional ones. OpenCC converts it, by words and then by characters.
#pragma once

#include "tools/contentdb/QuranSources.h"

#include <string>

namespace TraditionalChinese {

// Converts every verse in place with OpenCC's simplified-to-traditional configuration.
[[nodiscard]] bool convert(ChapterTexts& texts, std::string& error);

// The search text of each verse: the traditional text, then the simplified source where it
// differs, so that a query in either script finds the verse.
ChapterTexts withSource(const ChapterTexts& traditional, const ChapterTexts& simplified);

} // namespace TraditionalChinese
