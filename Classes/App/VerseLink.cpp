/*
 * Reads a link of the reader's scheme as a chapter and a verse, checked against the chapter's
 * verse count. Where it names none, problem holds the reason. strictInt takes only text that
 * from_chars reads to its end.
 */
#include "Classes/App/VerseLink.h"

#include <charconv>
#include <optional>
#include <vector>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/NSString+More.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/StringUtils.h"

namespace {

// A whole decimal number and nothing else.
std::optional<int> strictInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Trailing text ("255x"), a leading space or a value out of int range all give no number.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

VerseLink VerseLink::read(const std::string& url) {
    VerseLink link;
    link.problem = "it names no chapter and verse";
    const std::vector<std::string> pieces = NSString::explode(url, "//");
    if ((pieces.size() != 2 && pieces.size() != 3) || !str::hasPrefixIgnoringASCIICase(url, "lumeno://")) return link;
    const std::vector<std::string> fields = NSString::explode(pieces.back(), ":");
    // A third field is allowed but not read: "2:255:20" gives chapter 2, verse 255.
    if (fields.size() != 2 && fields.size() != 3) return link;
    const std::optional<int> surah = strictInt(fields[0]);
    const std::optional<int> verse = strictInt(fields[1]);
    if (!surah || !verse) return link;
    // A count of 0 means no such chapter. Otherwise verses -1 up to the count are taken, so a
    // chapter of 7 verses refuses 8.
    const int verses = ChapterInfo::getVersesFromNumber(*surah);
    // Verse 0 and -1 stand for the chapter's top.
    if (verses == 0) link.problem = stringWithFormat("there is no chapter %i", *surah);
    else if (*verse < -1 || *verse > verses) link.problem = stringWithFormat("chapter %i has no verse %i", *surah, *verse);
    else link = {*surah, *verse, {}};
    // Only a valid link replaces link whole, which clears problem; every other path returns it
    // with a reason.
    return link;
}
