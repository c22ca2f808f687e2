// The Chinese translation's source is in simplified characters; the catalogue offers it in
// traditional ones. OpenCC converts it, by words and then by characters.
#pragma once

#include "tools/contentdb/QuranSources.h"

#include <string>

namespace TraditionalChinese {

// Converts every verse in place with OpenCC's simplified-to-traditional configuration.
[[nodiscard]] bool convert(ChapterTexts& texts, std::string& error);

} // namespace TraditionalChinese
