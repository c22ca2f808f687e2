// Translation and reciter catalogues.

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"

namespace {

// One translation's labels: the badge abbreviation, then a Language key and an English fallback
// for each of the short and full names.
struct TranslationEntry {
    const char* abbreviation;
    const char* shortKey;
    const char* shortFallback;
    const char* fullKey;
    const char* fullFallback;
};

// Ids 0 to 38; the translators' names are those of the texts the content database carries
// or would carry for the id.
const TranslationEntry kTranslations[] = {
    {"AR", "Arabic", "Arabic", "No Translation", "No Translation"},
    {"YA", "Yusuf Ali", "En: Yusuf Ali", "English: Yusuf Ali", "English: Yusuf Ali"},
    {"MP", "Pickthall", "En: Pickthall", "English: Pickthall", "English: Pickthall"},
    {"SI", "Saheeh", "En: Saheeh", "English: Saheeh International", "English: Saheeh International"},
    {"SH", "Shakir", "En: Shakir", "English: Shakir", "English: Shakir"},
    {"IN", "Indonesian", "Indonesian", "Indonesian", "Indonesian"},
    {"MS", "Melayu", "Melayu", "Melayu", "Melayu"},
    {"DE", "German", "German", "German: Bubenheim", "German: Bubenheim"},
    {"FR", "French", "French", "French: Hamidullah", "French: Hamidullah"},
    {"ES", "Spanish", "Spanish", "Spanish: Isa Garcia", "Spanish: Isa Garcia"},
    {"Tr", "Trans.", "Trans.", "Transliteration", "Transliteration"},
    {"TR", "Turkish", "Turkish", "Turkish: Diyanet", "Turkish: Diyanet"},
    {"MK", "Muhsin Khan", "Muhsin Khan", "English: Muhsin Khan", "English: Muhsin Khan"},
    {"RU", "Russian", "Russian", "Russian: Kuliev", "Russian: Kuliev"},
    {"BS", "Bosnian", "Bosnian", "Bosnian: Korkut", "Bosnian: Korkut"},
    {"AM", "Maududi", "Maududi", "Urdu: Maududi", "Urdu: Maududi"},
    {"FA", "Farsi", "Farsi", "Farsi: Ansarian", "Farsi: Ansarian"},
    {"DU", "Dutch", "Dutch", "Dutch", "Dutch"},
    {"IT", "Italian", "Italian", "Italian: Piccardo", "Italian: Piccardo"},
    {"AL", "Albanian", "Albanian", "Albanian: Efendi Nahi", "Albanian: Efendi Nahi"},
    {"RO", "Romanian", "Romanian", "Romanian: Grigore", "Romanian: Grigore"},
    {"JA", "Japanese", "Japanese", "Japanese", "Japanese"},
    {"BA", "Bangla", "Bangla", "Bangla: Muhiuddin Khan", "Bangla: Muhiuddin Khan"},
    {"AZ", "Azerbaijani", "Azerbaijani", "Azerbaijani: Mammadaliyev", "Azerbaijani: Mammadaliyev"},
    {"ZH", "Chinese", "Chinese", "Chinese: Ma Jian (Traditional)", "Chinese: Ma Jian (Traditional)"},
    {"BR", "Bulgarian", "Bulgarian", "Bulgarian: Theophanov", "Bulgarian: Theophanov"},
    {"HI", "Hindi", "Hindi", "Hindi: Farooq Khan and Nadwi", "Hindi: Farooq Khan & Nadwi"},
    {"AM", "Al-Muyassar", "Al-Muyassar", "Arabic: Tafsir Al-Muyassar", "Arabic: Tafsir Al-Muyassar"},
    {"KO", "Korean", "Korean", "Korean", "Korean"},
    {"CZ", "Czech", "Czech", "Czech: Hrbek", "Czech: Hrbek"},
    {"SV", "Swedish", "Swedish", "Swedish: Bernstrom", "Swedish: Bernstrom"},
    {"TH", "Thai", "Thai", "Thai", "Thai"},
    {"PO", "Polish", "Polish", "Polish: Bielawskiego", "Polish: Bielawskiego"},
    {"PT", "Portuguese", "Portuguese", "Portuguese: El-Hayek", "Portuguese: El-Hayek"},
    {"NO", "Norwegian", "Norwegian", "Norwegian: Einar Berg", "Norwegian: Einar Berg"},
    {"UZ", "Uzbek", "Uzbek", "Uzbek: Muhammad Sodiq", "Uzbek: Muhammad Sodiq"},
    {"FA", "Farsi", "Farsi", "Farsi: Makarem Shirazi", "Farsi: Makarem Shirazi"},
    {"ES", "Spanish", "Spanish", "Spanish: Cortes", "Spanish: Cortes"},
    {"JL", "Jalalayn", "Jalalayn", "Arabic: Tafsir Al-Jalalayn", "Arabic: Tafsir Al-Jalalayn"},
};
// The notes id. It is not an index into kTranslations, so each name function handles it before any
// table lookup.
constexpr int kNotes = 1000;

// The range matches the table's 39 entries. Other ids, kNotes included, give null, and each caller
// picks its own fallback.
const TranslationEntry* translationEntry(int trans) {
    if (trans >= 0 && trans <= 38) return &kTranslations[trans];
    return nullptr;
}

struct ReciterEntry {
    const char* shortName;
    const char* fullName;
};

// Codes 0 to 8; 7 is the high-quality recording of 1 and shares its labels.
const ReciterEntry kReciters[] = {
    {"Alafasy", "Mishary Rashid Alafasy"},
    {"Abdul Basit", "Abdul Basit Abdus Samad"},
    {"Sudais & Shuraim", "Abdul Rahman Al-Sudais & Saud Al-Shuraim"},
    {"Al-Ghamdi", "Saad Al-Ghamdi"},
    {"Al-Muaiqly", "Maher Al-Muaiqly"},
    {"Al-Shatri", "Abu Bakr Al-Shatri"},
    {"Ar-Rifai", "Hani Ar-Rifai"},
    {"Abdul Basit", "Abdul Basit Abdus Samad"},
    {"Ayyub", "Muhammad Ayyub"},
};

// Codes outside 1 to 8, negatives included, fall back to entry 0, which is also code 0's own
// entry.
const ReciterEntry& reciterEntry(int reciter) {
    return (reciter >= 1 && reciter <= 8) ? kReciters[reciter] : kReciters[0];
}

// Parts of each chapter's continuous recitation, chapters 1 to 114.
constexpr int kParts[114] = {
    1, 40, 20, 24, 16, 20, 24, 10, 16, 11, 10, 12, 6, 7, 6, 16, 12, 12, 6, 8, 7, 10, 6, 9, 6, 11, 7, 9, 7,
    6, 4,  3,  9,  6,  5,  5,  5,  5,  8,  9,  6,  5, 7, 3, 4,  4,  4,  4, 2, 3, 3,  2, 3, 3, 3,  3, 4, 3,
    3, 2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2, 2, 2, 2,  2,  2,  2, 2, 2, 1,  1, 1, 1, 1,  1, 1, 1,
    1, 1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1, 1, 1, 1,  1,  1,  1, 1, 1, 1,  1, 1, 1, 1,  1,
};

}  // namespace

// The ids whose text runs right to left: the Arabic entries 0, 27 and 38, Urdu 15, and Farsi 16
// and 36. These are the same six ids that translationLanguage tags.
bool ChapterInfo::isTranslationRTL(int trans) {
    return trans == 0 || trans == 15 || trans == 16 || trans == 27 || trans == 36 || trans == 38;
}

std::string ChapterInfo::translationLanguage(int trans) {
    switch (trans) {
    case 0: case 27: case 38: return "ar";
    case 15: return "ur";
    case 16: case 36: return "fa";
    default: return "";
    }
}

// The language tag from translationLanguage goes to the font lookup with the name and size; it is
// empty for left-to-right ids.
UIFontPtr ChapterInfo::translationFont(const std::string& name, double size, int trans) {
    return UIFont::fontWithName(name, size, translationLanguage(trans));
}

// Builds the picker order: Arabic (0), then notes when asked, then the two Arabic tafsirs 27 and
// 38, transliteration 10, and the rest. Each id from 1 to 38 appears exactly once.
std::vector<int> ChapterInfo::getAvailableTranslations(bool includeNotes) {
    std::vector<int> ids{0};
    if (includeNotes) ids.push_back(kNotes);
    for (int id : {27, 38, 10, 3,  1,  2,  4,  12, 5,  6,  7,  8,  9,  37, 11, 13, 14, 15, 16,
                   36, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29, 30, 31, 32, 33, 34, 35})
        ids.push_back(id);
    return ids;
}

// Notes are checked first because 1000 lies outside the table. Any other unknown id shows the
// plain badge "AR" with no language lookup.
std::string ChapterInfo::getTranslationAbbrNameForNumber(int trans) {
    if (trans == kNotes) return Language::get("NotesPicker", "NotesPicker");
    const TranslationEntry* entry = translationEntry(trans);
    if (!entry) return "AR";
    // Looked up by id: two texts may share an abbreviation but not a language.
    return Language::get("TranslationBadge" + std::to_string(trans), entry->abbreviation);
}

// Unknown ids take entry 0's labels, as getTranslationFullNameForNumber does too.
std::string ChapterInfo::getTranslationNameForNumber(int trans) {
    if (trans == kNotes) return Language::get("NotesPicker", "NotesPicker");
    const TranslationEntry* entry = translationEntry(trans);
    if (!entry) entry = &kTranslations[0];
    return Language::get(entry->shortKey, entry->shortFallback);
}

std::string ChapterInfo::getTranslationFullNameForNumber(int trans) {
    if (trans == kNotes) return Language::get("NotesPicker", "NotesPicker");
    const TranslationEntry* entry = translationEntry(trans);
    if (!entry) entry = &kTranslations[0];
    return Language::get(entry->fullKey, entry->fullFallback);
}

// Maps an app translation id to the website's code. Ids 0 and notes give 0; 2, 3, 4, 8 and 9 keep
// their number; 5, 6, 7, 10 and 11 are renumbered (for example 5 gives 10 and 10 gives 6). Every
// other id, 1 included, gives 5.
int ChapterInfo::getWebsiteTransCodeFrom(int trans) {
    switch (trans) {
        case 0:
        case kNotes:
            return 0;
        case 2:
        case 3:
        case 4:
        case 8:
        case 9:
            return trans;
        case 5:
            return 10;
        case 6:
            return 11;
        case 7:
            return 12;
        case 10:
            return 6;
        case 11:
            return 18;
        default:
            return 5;
    }
}

// The English name serves as both the Language key and its fallback.
std::string ChapterInfo::getReciterShortNameFromNumber(int reciter) {
    const char* name = reciterEntry(reciter).shortName;
    return Language::get(name, name);
}

std::string ChapterInfo::getReciterFullNameFromNumber(int reciter) {
    const char* name = reciterEntry(reciter).fullName;
    return Language::get(name, name);
}

// Every code from 0 to 8 qualifies, the same range as the reciter table.
bool ChapterInfo::doesReciterSupportContRecitation(int reciter) { return reciter >= 0 && reciter <= 8; }

// Code 1 is served from folder 7, the high-quality recording the table pairs with it. Codes 2 to 8
// use their own number, and anything else uses folder 0.
int ChapterInfo::getRemoteFolderNumberForReciter(int reciter) {
    if (reciter == 1) return 7;
    return (reciter >= 2 && reciter <= 8) ? reciter : 0;
}

// Only code 1 changes, to 7; every other code, valid or not, passes through unchanged.
int ChapterInfo::getRemoteReciterHQCode(int reciter) { return reciter == 1 ? 7 : reciter; }

// kParts starts at index 0, so chapter n reads index n - 1: chapter 2 gives 40 and chapter 114
// gives 1. Numbers outside 1 to 114 give 0.
int ChapterInfo::getTotalPartsForChapter(int surah) { return (surah >= 1 && surah <= 114) ? kParts[surah - 1] : 0; }
