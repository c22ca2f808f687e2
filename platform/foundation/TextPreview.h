#pragma once
// The start of a text for a view that shows only a little of it (a preview, a row): cut by
// characters before anything lays it out, so a text of any length costs no more than its
// start.

#include <cstddef>
#include <string>
#include <string_view>

// At most maxCharacters code points (and the marks of the last letter, which stay with it),
// followed by "…" when the text was cut. Broken UTF-8 is repaired.
std::string previewOfText(std::string_view text, size_t maxCharacters);

// The largest cut of valid UTF-8 text at or before byte `limit` that falls between two
// characters and keeps each letter with its marks; 0 when there is none.
size_t characterCut(std::string_view text, size_t limit);
