// The bundle's string tables: both parse, and the Arabic one covers what the shell shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"

namespace {

std::map<std::string, std::string> table(const std::string& lang) {
    std::ifstream in(Paths::bundleResource(lang + ".lproj/Localizable.strings"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto parsed = StringTable::parse(text, &error);
    EXPECT_TRUE(parsed) << lang << ": " << error;
    return parsed.value_or(std::map<std::string, std::string>{});
}

bool isArabicScript(const std::string& text) {
    // UTF-8 lead bytes 0xD8-0xDB start the Arabic block U+0600-U+06FF.
    for (unsigned char c : text)
        if (c >= 0xD8 && c <= 0xDB) return true;
    return false;
}

}  // namespace

TEST(StringTableTest, EnglishKeysAreTheirOwnTextsOrNameOneAndArabicKeysExistInEnglish) {
    auto en = table("en");
    auto ar = table("ar");
    ASSERT_GT(en.size(), 400u);
    // A key written as one identifier ("NotesPicker", "TIP6") names a text; every other key is
    // its text.
    auto isIdentifier = [](const std::string& key) {
        if (key.find_first_of(" :") != std::string::npos) return false;
        const size_t digits = key.find_first_of("0123456789");
        if (digits != std::string::npos && digits > 0 &&
            std::all_of(key.begin(), key.begin() + digits, [](char c) { return std::isupper(static_cast<unsigned char>(c)); }))
            return true;
        for (size_t i = 1; i < key.size(); ++i)
            if (std::islower(static_cast<unsigned char>(key[i - 1])) && std::isupper(static_cast<unsigned char>(key[i])))
                return true;
        return false;
    };
    // Keys whose English differs from them: a slip mended, remarks whose code gives its own
    // English beside the key, and the translators' short labels with their language.
    const std::map<std::string, std::string> differing = {
        {"Yusuf Ali", "En: Yusuf Ali"}, {"Pickthall", "En: Pickthall"}, {"Saheeh", "En: Saheeh"}, {"Shakir", "En: Shakir"},
        {"To on a group to move selected bookmarks to", "Tap a group to move the selected bookmarks to it"},
        {"The Beneficient", "The Beneficent"}, {"Fraudulant", "Fraudulent"},
        {"Caligraphic Names", "Calligraphic Names"},
        {"Al-Surah", "Surah"}, {"Al-Translation", "Translation"},  // the Font Size page's section headings
        {"Note: Lumeno restart required for the change to take affect",
         "Note: Lumeno restart required for the change to take effect"},
        {"The Owner of the Worlds", "The Angels"},  // chapter 35's other name, Al-Malaika
        {"except 281 from Mina at the time of the last last Hajj", "except 281 from Mina at the time of the last Hajj"},
        {"except 40, 94, 95, 96 from Madina", "except 40, 94, 95, 96, from Madina"},
        {"except 87, from Madina", "except 87 131, from Madina"},
        {"except 26, 32, 33, 57, 73-80 from Madina", "except 26, 32, 33, 57, 73-80, from Madina"},
        {"except 197, 224-end, from Madina and 85 from Juhfah at the time of the last Hijrah",
         "except 197, 224-end, from Madina and 85 from Juhfah at the time of the Hijrah"}};
    // A count's forms: "<English plural>|<plural category>", the form "other" being the key's.
    auto pluralForm = [](const std::string& key) {
        const size_t bar = key.rfind('|');
        return bar == std::string::npos ? std::string() : key.substr(bar + 1);
    };
    for (const auto& [key, value] : en) {
        if (differing.count(key)) EXPECT_EQ(value, differing.at(key));
        else if (pluralForm(key) == "other") EXPECT_EQ(key.substr(0, key.rfind('|')), value);
        else if (!pluralForm(key).empty()) EXPECT_TRUE(en.count(key.substr(0, key.rfind('|')) + "|other")) << key;
        else if (isIdentifier(key)) EXPECT_NE(key, value) << "the text named by " << key;
        else EXPECT_EQ(key, value);
    }
    EXPECT_EQ(en["NotesPicker"], "My Notes");
    for (const auto& [key, value] : ar) {
        // Arabic has forms of a count that English does not; their English is the "other" form.
        EXPECT_TRUE(en.count(pluralForm(key).empty() ? key : key.substr(0, key.rfind('|')) + "|other")) << key;
        EXPECT_TRUE(isArabicScript(value)) << key << " = " << value;
    }
}

TEST(StringTableTest, ArabicCoversTheShellsTextsAndEveryChapterName) {
    auto ar = table("ar");
    for (const char* key : {"Quran", "Bookmarks", "Search", "More", "OK", "Yes", "No", "Cancel", "Update Notice",
                            "Al-Kahf", "You haven't read Al-Kahf today. Would you like to read it now?", "Review Now",
                            "Tell a Friend", "Later", "No, Thanks", "Check out this app", "Email Not Setup",
                            "Mail Not Sent", "Download this Audio", "Random (Recommended)", "Lumeno cannot start",
                            "Lumeno is waiting", "Another program is using this database file:", "Quit",
                            "Bookmark Groups", "Search History",
                            "This folder cannot be written:", "The disk holding this folder is full:",
                            "This file is not a database:", "This database file could not be opened:",
                            "Nothing was changed. Free some disk space, then start Lumeno again.",
                            "Nothing was changed. Restore the file from a backup, then start Lumeno again. Or start anew: Lumeno "
                            "keeps the file aside and starts with no bookmarks.",
                            "Start Anew", "Started Anew", "Could Not Start Anew"})
        EXPECT_TRUE(ar.count(key)) << key;
    Language::setLanguage("en");
    std::vector<std::string> keys;
    for (int surah = 1; surah <= 114; ++surah) keys.push_back(ChapterInfo::getNameFromNumber(surah));
    for (const std::string& key : keys) EXPECT_TRUE(ar.count(key)) << key;
    Language::setLanguage("ar");
    EXPECT_EQ(ChapterInfo::getNameFromNumber(18), "الكهف");
    EXPECT_EQ(ChapterInfo::getNameFromNumber(114), "الناس");
}

// Every English text has an Arabic one, so a text added in English alone fails here. Left out: the
// English meanings of the chapter names (shown as they are in both interfaces) and the keys that
// are no texts (style names, request parameters, a log line).
TEST(StringTableTest, EveryEnglishTextHasAnArabicEntry) {
    auto en = table("en");
    auto ar = table("ar");
    std::set<std::string> englishOnly = {"\n ",         "blackToolbarButton:", "linkText:",
                                         "error_code=", "error_msg=",          "Manage %i Reciter",
                                         // meanings of other names, shown in the English interface only
                                         "The Owner of the Worlds", "Fraudulant"};
    for (int surah = 1; surah <= 114; ++surah) englishOnly.insert(ChapterInfo::getMeaningFromNumber(surah));
    for (const auto& [key, value] : en) EXPECT_TRUE(englishOnly.count(key) || ar.count(key)) << key;
}

TEST(StringTableTest, ChapterRemarksReadWellInBothInterfaces) {
    Language::setLanguage("en");
    EXPECT_EQ(ChapterInfo::getExtraChronoFromNumber(2), "except 281 from Mina at the time of the last Hajj");
    EXPECT_EQ(ChapterInfo::getExtraChronoFromNumber(10), "except 40, 94, 95, 96, from Madina");
    Language::setLanguage("ar");
    EXPECT_EQ(ChapterInfo::getExtraChronoFromNumber(2), "عدا الآية ٢٨١ فنزلت بمنى في حجة الوداع");
    EXPECT_EQ(ChapterInfo::getExtraChronoFromNumber(110), "آخر ما نزل، بمنى في حجة الوداع");
    Language::setLanguage("en");
}

// The two Arabic commentaries are Arabic works: the Arabic interface names them in Arabic, in the
// pickers and on the reading screen's translation button alike.
TEST(StringTableTest, ArabicCommentariesAreNamedInArabicInTheArabicInterface) {
    Language::setLanguage("ar");
    for (int trans : {27, 38}) {
        EXPECT_TRUE(isArabicScript(ChapterInfo::getTranslationNameForNumber(trans))) << trans;
        EXPECT_TRUE(isArabicScript(ChapterInfo::getTranslationFullNameForNumber(trans))) << trans;
    }
    Language::setLanguage("en");
    EXPECT_EQ(ChapterInfo::getTranslationFullNameForNumber(27), "Arabic: Tafsir Al-Muyassar");
    EXPECT_EQ(ChapterInfo::getTranslationNameForNumber(38), "Jalalayn");
}
