#include "Classes/Core/ArabicSpelling.h"

#include "Classes/Core/NSString+More.h"
#include "platform/foundation/StringUtils.h"

#include <cctype>
#include <vector>

namespace ArabicSpelling {

namespace {

constexpr char32_t kHamza = 0x0621, kAlefMadda = 0x0622, kAlefHamza = 0x0623, kWawHamza = 0x0624,
                   kAlefHamzaBelow = 0x0625, kYaHamza = 0x0626, kAlef = 0x0627, kTatweel = 0x0640,
                   kWaw = 0x0648, kAlefMaqsura = 0x0649, kYa = 0x064A, kHamzaAbove = 0x0654,
                   kHamzaBelow = 0x0655, kDaggerAlef = 0x0670, kAlefWasla = 0x0671, kThinSpace = 0x2009;

bool isLetter(char32_t c) { return (c >= 0x0621 && c <= 0x064A) || c == kAlefWasla; }
// Vowels, tanween, shadda, sukun, maddah, hamza marks, the dagger alef and Quranic signs.
bool isMark(char32_t c) { return (c >= 0x064B && c <= 0x065F) || c == kDaggerAlef || (c >= 0x06D6 && c <= 0x06ED); }
bool insideWord(char32_t c) { return isMark(c) || c == kThinSpace; }
// Letters that join the letter after them.
bool joinsNext(char32_t c)
{
    switch (c) {
    case kHamza: case kAlefMadda: case kAlefHamza: case kWawHamza: case kAlefHamzaBelow: case kAlef:
    case 0x0629: case 0x062F: case 0x0630: case 0x0631: case 0x0632: case kWaw: case kAlefMaqsura: case kAlefWasla:
        return false;
    default:
        return isLetter(c);
    }
}

enum class Vowel { None, Sukun, Fatha, Damma, Kasra };

struct Marks {
    Vowel vowel = Vowel::None;
    bool tanween = false;
    bool daggerAlef = false;
    bool maddah = false;
    bool shadda = false;
};

// The marks from index i up to the next letter or blank, or up to end.
Marks marksFrom(const std::u32string& t, size_t i, size_t end = std::u32string::npos)
{
    Marks m;
    for (; i < t.size() && i < end && insideWord(t[i]); ++i) {
        switch (t[i]) {
        case 0x064E: m.vowel = Vowel::Fatha; break;
        case 0x064F: m.vowel = Vowel::Damma; break;
        case 0x0650: m.vowel = Vowel::Kasra; break;
        case 0x064B: case 0x0657: m.vowel = Vowel::Fatha; m.tanween = true; break;
        case 0x064C: case 0x065E: m.vowel = Vowel::Damma; m.tanween = true; break;
        case 0x064D: case 0x0656: m.vowel = Vowel::Kasra; m.tanween = true; break;
        case 0x0652: case 0x06E1: m.vowel = Vowel::Sukun; break;
        case 0x06E2: case 0x06ED: m.tanween = true; break;  // the small meem of iqlab on a vowel
        case kDaggerAlef: m.daggerAlef = true; break;
        case 0x0653: m.maddah = true; break;
        case 0x0651: m.shadda = true; break;
        default: break;
        }
    }
    return m;
}

struct Letter {
    char32_t c;
    size_t at;
    Marks marks;
};

// The word's letters before index end, from its start; only the last few of a long word, since
// the prefixes the rules look for are at most six letters.
struct LettersBefore {
    std::vector<Letter> letters;
    bool fromStart = true;
};
LettersBefore lettersBefore(const std::u32string& t, size_t end)
{
    constexpr size_t kKept = 8;
    LettersBefore out;
    size_t w = end, count = 0;
    while (w > 0 && (isLetter(t[w - 1]) || insideWord(t[w - 1]))) {
        if (isLetter(t[w - 1]) && ++count > kKept) {
            out.fromStart = false;
            break;
        }
        --w;
    }
    for (size_t k = w; k < end; ++k)
        if (isLetter(t[k])) out.letters.push_back({t[k], k, marksFrom(t, k + 1, end)});
    return out;
}

bool silent(const Marks& m) { return m.vowel == Vowel::None || m.vowel == Vowel::Sukun; }

// و or ف, then the vocative يا or ها, then ب, ل or ك, then the article: the hamza after them
// starts the word proper.
bool onlyPrefixes(const std::vector<Letter>& before)
{
    size_t p = 0, n = before.size();
    auto is = [&](char32_t c, std::initializer_list<Vowel> vowels) {
        if (p >= n || before[p].c != c) return false;
        for (Vowel v : vowels)
            if (before[p].marks.vowel == v) return true;
        return false;
    };
    if (is(kWaw, {Vowel::Fatha}) || is(0x0641, {Vowel::Fatha})) ++p;
    if ((is(kYa, {Vowel::Fatha}) || is(0x0647, {Vowel::Fatha})) && p + 1 < n &&
        ((before[p + 1].c == kTatweel && before[p + 1].marks.daggerAlef) || before[p + 1].c == kAlef))
        p += 2;
    if (is(0x0628, {Vowel::Kasra}) || is(0x0644, {Vowel::Fatha, Vowel::Kasra}) || is(0x0643, {Vowel::Fatha})) ++p;
    if (p + 1 < n && (before[p].c == kAlefWasla || before[p].c == kAlef) && !before[p].marks.daggerAlef) ++p;
    if (p < n && before[p].c == 0x0644 && silent(before[p].marks)) ++p;
    return n > 0 && p == n;
}

struct Site {
    bool initial = false;    // at the word's start, or after its prefixes only
    Letter prev{};           // the letter before (when not initial)
    bool prevLongAlef = false;
    bool prevDoubled = false;  // the letter before carries a shadda of the word's own
    Marks own;               // the hamza's vowel
    char32_t next = 0;       // the letter after, 0 at the word's end
    size_t nextAt = 0;
    Marks nextMarks;
    bool nextIsLast = false; // the letter after is the word's last
};

// The letter that carries the hamza mark at i: a tatweel, a superscript alef, or (hamza below)
// a ya or waw; i itself when there is none. Text in canonical order has the hamza's vowel
// between the two.
size_t carrierOf(const std::u32string& t, size_t i)
{
    size_t base = i;
    while (base > 0 && isMark(t[base - 1]) && t[base - 1] != kHamzaAbove && t[base - 1] != kHamzaBelow) --base;
    if (base == 0) return i;
    const char32_t letter = t[base - 1];
    if (t[i] == kHamzaAbove && letter == kTatweel) return base - 1;
    if (t[i] == kHamzaAbove && t[i - 1] == kDaggerAlef) return i - 1;
    if (t[i] == kHamzaBelow && (letter == kYa || letter == kWaw)) return base - 1;
    return i;
}

char32_t chooseSeat(const Site& s)
{
    const Vowel own = s.own.vowel, prev = s.prev.marks.vowel;
    const bool prevSilent = silent(s.prev.marks) || s.prev.marks.maddah;
    if (s.initial) return own == Vowel::Kasra ? kAlefHamzaBelow : kAlefHamza;
    const bool tanweenAlef = s.own.tanween && own == Vowel::Fatha && s.next == kAlef && s.nextIsLast;
    if (s.next == 0 || tanweenAlef) {
        if (prev == Vowel::Kasra) return kYaHamza;
        if (prev == Vowel::Damma) return kWawHamza;
        if (prev == Vowel::Fatha && !s.prevLongAlef) return kAlefHamza;
        return tanweenAlef && joinsNext(s.prev.c) && !s.prevLongAlef ? kYaHamza : kHamza;
    }
    if (own == Vowel::Kasra || prev == Vowel::Kasra) return kYaHamza;
    if (prevSilent && (s.prev.c == kYa || s.prev.c == kAlefMaqsura)) return kYaHamza;
    if (own == Vowel::Damma) {
        // before a long waw the hamza goes on a tooth, or on the line after a letter that does not join
        if (s.next == kWaw && silent(s.nextMarks)) return joinsNext(s.prev.c) && !s.prevLongAlef ? kYaHamza : kHamza;
        return kWawHamza;
    }
    if (s.prevLongAlef || (prevSilent && s.prev.c == kWaw)) return kHamza;
    if (prev == Vowel::Damma) return kWawHamza;
    return kAlefHamza;
}

}  // namespace

std::u32string seatHamzas(std::u32string t)
{
    std::u32string out;
    out.reserve(t.size());
    std::vector<bool> dropped(t.size(), false);
    for (size_t i = 0; i < t.size(); ++i) {
        if (dropped[i]) continue;
        const char32_t c = t[i];
        const size_t start = c == kHamzaAbove || c == kHamzaBelow ? carrierOf(t, i) : i;
        if (start == i && (c != kHamza || marksFrom(t, i + 1).vowel == Vowel::None)) {
            // a hamza on the line without a vowel (typed plain text) stays as it is written
            out += c;
            continue;
        }
        Site s;
        const auto [before, fromStart] = lettersBefore(t, start);
        s.initial = fromStart && (before.empty() || onlyPrefixes(before));
        if (!before.empty()) {
            s.prev = before.back();
            s.prevLongAlef = ((s.prev.c == kAlef || s.prev.c == kAlefWasla) && silent(s.prev.marks)) ||
                             s.prev.c == kAlefMadda || s.prev.marks.daggerAlef;
            s.prevDoubled = s.prev.marks.shadda && before.size() > 1;
        }
        s.own = marksFrom(t, start + 1);
        size_t j = i + 1;
        while (j < t.size() && insideWord(t[j])) ++j;
        if (j < t.size() && isLetter(t[j])) {
            s.next = t[j];
            s.nextAt = j;
            s.nextMarks = marksFrom(t, j + 1);
            size_t k = j + 1;
            while (k < t.size() && insideWord(t[k])) ++k;
            s.nextIsLast = k == t.size() || !isLetter(t[k]);
        }
        char32_t seat = chooseSeat(s);

        const bool plainFatha = s.own.vowel == Vowel::Fatha && !s.own.tanween;
        const bool longAlefNext = (s.next == kAlef && s.nextMarks.vowel == Vowel::None) || s.next == kAlefMadda;
        // رأى, نأى: a verb's final alef after its hamza is a maqsura; not so after a doubled
        // letter, as in the dual تبوّآ
        const bool maqsura = plainFatha && longAlefNext && s.nextIsLast && !s.initial && !s.prevDoubled;
        bool dropVowel = false;
        if (seat == kAlefHamza && plainFatha && (s.own.daggerAlef || (longAlefNext && !maqsura))) {
            // hamza and long alef: madda
            seat = kAlefMadda;
            dropVowel = true;
            if (!s.own.daggerAlef)
                for (size_t k = s.nextAt; k < t.size() && (k == s.nextAt || t[k] == 0x0653); ++k) dropped[k] = true;
        } else if (maqsura) {
            t[s.nextAt] = kAlefMaqsura;
        } else if (seat == kAlefHamza && s.own.tanween && s.own.vowel == Vowel::Fatha && s.next == kAlef &&
                   s.nextIsLast) {
            dropped[s.nextAt] = true;  // أً takes no alef of tanween
        }
        out.resize(out.size() - (i - start));
        out += seat;
        for (size_t k = start + 1; k < i; ++k)
            if (!(dropVowel && (t[k] == 0x064E || t[k] == kDaggerAlef))) out += t[k];
        if (dropVowel)
            for (size_t k = i + 1; k < t.size() && insideWord(t[k]); ++k)
                if (t[k] == 0x064E || t[k] == kDaggerAlef) dropped[k] = true;
    }
    return out;
}

namespace {

// A word's next letter from index i on, past its marks: its index, or npos at the word's end.
size_t nextLetter(const std::u32string& t, size_t i)
{
    while (i < t.size() && insideWord(t[i])) ++i;
    return i < t.size() && isLetter(t[i]) ? i : std::u32string::npos;
}

std::string spelled(const std::string& text, Spelling spelling, bool daggerAsAlef)
{
    const bool everyday = spelling == Spelling::Everyday;
    const std::u32string t = seatHamzas(str::toUtf32(text));
    std::u32string out;
    for (size_t i = 0; i < t.size(); ++i) {
        char32_t c = t[i];
        if (everyday && daggerAsAlef && (c == kWaw || c == kAlefMaqsura)) {
            const Marks marks = marksFrom(t, i + 1);
            const size_t next = nextLetter(t, i + 1);
            if (marks.daggerAlef && marks.vowel == Vowel::None) {
                // the dagger alef is the letter's own sound: الصلوٰة, التورىٰة; a word's last
                // maqsura keeps its shape (على)
                if (c == kWaw || next != std::u32string::npos) out += kAlef;
                else out += c;
                // الربوٰا: everyday spelling writes the one alef
                if (c == kWaw && next != std::u32string::npos && t[next] == kAlef &&
                    nextLetter(t, next + 1) == std::u32string::npos)
                    i = next;
                else
                    while (i + 1 < t.size() && insideWord(t[i + 1])) ++i;
                continue;
            }
        }
        if (c == kDaggerAlef) {
            if (daggerAsAlef) out += kAlef;
            continue;
        }
        // besides the marks the reader's accent cleaning removes: the Uthmani open tanween
        // forms and the other marks up to U+065F, the Quranic signs and the tatweel
        if (c == kTatweel || c == kThinSpace || (c >= 0x0657 && c <= 0x065F) || (c >= 0x06D6 && c <= 0x06ED))
            continue;
        if (c == kAlefWasla || (everyday && (c == kAlefHamza || c == kAlefHamzaBelow || c == kAlefMadda))) c = kAlef;
        out += c;
    }
    return NSString::cleanArabicAccents(str::fromUtf32(out));
}

}  // namespace

std::string fold(const std::string& text, Spelling spelling)
{
    return spelled(text, spelling, spelling == Spelling::Everyday);
}

std::string foldForSearch(const std::string& text) { return fold(text, Spelling::Everyday); }

std::string searchableText(const std::string& text, Spelling spelling)
{
    const std::string dropped = spelled(text, spelling, false), written = spelled(text, spelling, true);
    return written == dropped ? dropped : dropped + " " + written;
}

std::string markedAsWritten(const std::string& folded)
{
    // what the full-text index cuts words at: ASCII other than letters and digits, blanks and
    // the Arabic punctuation
    auto separates = [](char32_t c) {
        return c < 0x80 ? !std::isalnum(static_cast<int>(c))
                        : c == 0x00A0 || c == 0x060C || c == 0x061B || c == 0x061F || (c >= 0x066A && c <= 0x066D) ||
                              c == 0x06D4 || (c >= 0x2000 && c <= 0x206F);
    };
    std::u32string out;
    char32_t previous = U' ';
    for (char32_t c : str::toUtf32(folded)) {
        if (!separates(c) && separates(previous)) out += kTatweel;
        out += c;
        previous = c;
    }
    return str::fromUtf32(out);
}

std::string foldQuery(const std::string& query)
{
    std::string out;
    size_t start = 0;
    for (bool quoted = false;; quoted = !quoted) {
        const size_t quote = query.find('"', start);
        const std::string part = query.substr(start, quote - start);
        out += quoted ? markedAsWritten(fold(part, Spelling::AsWritten)) : fold(part, Spelling::Everyday);
        if (quote == std::string::npos) return out;
        out += '"';
        start = quote + 1;
    }
}

}  // namespace ArabicSpelling
