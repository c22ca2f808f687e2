#include "Classes/Bookmarks/MailHTML.h"

#include "Classes/App/LumenoAppShell.h"
#include "Classes/App/TranslationNotice.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/StringUtils.h"

std::string mailHTMLText(const std::string& text) {
    const std::string escaped = str::xmlEscape(text);
    std::string out;
    out.reserve(escaped.size());
    // Escaping runs first, so the <br> tags added here are never escaped themselves. A CR LF pair
    // counts as one break, so "a\r\nb" gives "a<br>b", while a lone CR or a lone LF each give one
    // <br>.
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '\r') {
            if (i + 1 < escaped.size() && escaped[i + 1] == '\n') ++i;
            out += "<br>";
        } else if (escaped[i] == '\n') {
            out += "<br>";
        } else {
            out.push_back(escaped[i]);
        }
    }
    return out;
}

std::string mailTopicOfVerse(int surah, int verse) { return "verse " + std::to_string(surah) + ":" + std::to_string(verse); }

std::string mailStoreLink() {
    const std::string words = mailHTMLText(Language::get("via Lumeno", "via Lumeno"));
    const std::string page = LumenoAppShell::reviewPageAddress();
    // The address is escaped again for the single-quoted attribute. An empty address gives the
    // escaped words with no anchor.
    return page.empty() ? words : "<a href='" + str::xmlEscape(page) + "'>" + words + "</a>";
}

std::string mailTranslationText(int trans, const std::string& text) {
    return mailHTMLText(translation_notice::textOr(trans, text));
}

bool mailTranslationReadsRightToLeft(int trans, const std::string& text) {
    return translation_notice::standsInFor(trans, text) ? translation_notice::readsRightToLeft()
                                                        : ChapterInfo::isTranslationRTL(trans);
}

std::string mailTranslationBlock(sqlite3* content, int trans, int surah, int verse) {
    // Translation 0 and the notes (1000) both give an empty string, so a caller can append the
    // result without checking first.
    if (trans == 0 || trans == 1000) return std::string();
    const std::string text = ChapterInfo::getTranslationFor(content, trans, surah, verse);
    // Right-to-left text gets its own div with dir='rtl' so the bold heading before it keeps its
    // own direction. In both formats the first %@ takes the heading and the second the text.
    const char* format = mailTranslationReadsRightToLeft(trans, text) ? "<b>%@</b>:<div dir='rtl'>%@</div><br><br>"
                                                                       : "<b>%@</b>:<br>%@<br><br>";
    return stringWithFormat(format, mailHTMLText(Language::get("Translation", "Translation")),
                            mailTranslationText(trans, text));
}
