// What plays when a verse ends: verse repeats, verse groups and the chapter rule, and the
// two labels of the repeat bubbles that show them.

#include <algorithm>

#include "Classes/App/CountPhrase.h"
#include "Classes/Bookmarks/ScreenSupport.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Reading/SurahViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"

namespace {

// The settings are read on every call, so a change made in settings applies from the next verse
// end.
NSUserDefaults& ruleDefaults() { return NSUserDefaults::standardUserDefaults(); }
bool playOptionsEnabled() { return ruleDefaults().boolForKey("PlayOptionsEnabled"); }

// Counter value meaning the verse repeats without end. The repeat label shows it as an infinity
// sign.
constexpr int kEndlessRepeat = 5;

}  // namespace

// Maps a picker index to a verse-group size. Index 0 gives 0, meaning no group, and index 4 gives
// 5 verses. Any index outside 0 to 13 also gives 0.
int SurahViewController::verseGroupSize(int index) {
    static constexpr int kSizes[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 15, 20, 30, 50};
    return index >= 0 && index < 14 ? kSizes[index] : 0;
}

void SurahViewController::selectAndMarkVerse(int verse, bool animated, bool force) {
    // While marks are held, only the latest request is kept, replacing any earlier one. The
    // current verse still moves on, clamped so that -1 becomes 0.
    if (holdVerseMarks_) {
        heldSelection_ = HeldSelection{verse, animated, force};
        iCurrentPlayingVerse_ = std::max(verse, 0);
        return;
    }
    highlightVerse(verse, true, animated, force);
    highlightForPlayingVerse(verse, false);
}

void SurahViewController::restartVerse(int verse) {
    selectAndMarkVerse(verse, true, true);
    // These flags are set before playNextVerseForSelectedVerse so that the restarted playback
    // starts with them in place.
    canResetTime_ = true;
    hasFadedSoundIn_ = false;
    useSmallFade_ = true;
    playNextVerseForSelectedVerse(verse);
}

// Decides in a fixed order: first the verse repeat, then the verse group, then the next verse, and
// last the chapter rule at the chapter's end.
void SurahViewController::finishedPlayingVerseMoveToNext() {
    if (!IsInPlayMode_) return;
    const int v = iCurrentPlayingVerse_;
    const int n = ChapterInfo::getVersesFromNumber(iCurrentSurah_);
    // The post-increment gives counter + 1 plays in total. With a counter of 2, the ends with
    // count 0 and 1 restart the verse, and the third end (count 2) moves on, which matches the
    // label's "3". An endless repeat never touches the count.
    if (ayahRepeatBubbleCounter_ == kEndlessRepeat || ayahRepeatCount_++ < ayahRepeatBubbleCounter_) {
        restartVerse(v);
        return;
    }
    // Reset so that the next verse gets its own full set of repeats.
    ayahRepeatCount_ = 0;
    if (playOptionsEnabled() && playVerseRangeCounter_ != 0) {
        // Counts the verses finished in the group. Say size 3 starts at verse 10 with the count at
        // 0: the ends of 10, 11 and 12 bring it to 1, 2 and 3. The end of 13 brings it to 4, which
        // is over 3, so the group plays 10 to 13.
        ++playedVerseRange_;
        // The chapter's last verse also ends the group.
        if (playedVerseRange_ > verseGroupSize(playVerseRangeCounter_) || n < v + 1) {
            // Rule 2 repeats the group from the verse it started at, with the count reset.
            if (surahRepeatBubbleCounter_ == 2) {
                playedVerseRange_ = 0;
                restartVerse(startedPlayingFromVerse_);
            } else {
                // Stop, also under the next-chapter rule, which a group never combines with:
                // doing nothing would leave play mode on with nothing advancing.
                stopIfPlaying();
            }
            setCorrectSurahRepeatButton();
            return;
        }
    }
    setCorrectSurahRepeatButton();
    // Marking comes before playback. The current verse is updated after both.
    if (v + 1 <= n) {
        selectAndMarkVerse(v + 1, true, false);
        playNextVerseForSelectedVerse(v + 1);
        iCurrentPlayingVerse_ = v + 1;
        return;
    }
    switch (surahRepeatBubbleCounter_) {
        case 2:
            // After this call, the verse that is current then is marked, but only if play mode
            // survived the call.
            playNextVerseForSelectedVerse(-1);
            if (IsInPlayMode_) selectAndMarkVerse(iCurrentPlayingVerse_, true, false);
            break;
        case 1:
            // globalShouldStartPlaying_ is set before showNextSurah.
            stopPlaying(false, false);
            iCurrentPlayingVerse_ = selectedVerse_ = -1;
            globalShouldStartPlaying_ = true;
            showNextSurah();
            break;
        // Any other rule value, 0 included, stops at the chapter's end.
        default:
            stopAtChapterEnd();
            break;
    }
}

void SurahViewController::stopAtChapterEnd() {
    stopPlaying();
    // Play then starts the chapter again from its top, or from the verse a scroll brings there.
    forgetRecitedSelection();
}

void SurahViewController::setCorrectSurahRepeatButton() {
    setCorrectAyahRepeatButton();
    if (!btnSurahRepeatBubble) return;
    // Group sizes only count for a counter of 1 to 13. d is the number of verses left after the
    // current one: size 5 with 3 played gives d 2 and "Play the next 2 verses".
    const int size = playVerseRangeCounter_ >= 1 && playVerseRangeCounter_ <= 13 ? verseGroupSize(playVerseRangeCounter_) : 0;
    const int d = size - playedVerseRange_;
    std::string title;
    // The setting is read back from the defaults here rather than taken from
    // playVerseRangeCounter_. A rule value outside 0 to 2 returns without changing the title.
    if (playOptionsEnabled() && d >= 0 && ruleDefaults().integerForKey("PlayVerseRange") != 0) {
        if (d > 2) {
            title = screen_support::tr("Play the next") + " " + countPhrase(d, "%@ ayas");
        } else if (d == 2) {
            title = screen_support::tr("Play the next 2 verses");
        } else if (d == 1) {
            title = screen_support::tr("Play the next 1 aya");
        } else {
            title = screen_support::tr("Playing last aya");
        }
    } else if (surahRepeatBubbleCounter_ == 2) {
        title = screen_support::tr("Repeat current surah");
    } else if (surahRepeatBubbleCounter_ == 1) {
        title = screen_support::tr("Play surah by surah");
    } else if (surahRepeatBubbleCounter_ == 0) {
        title = screen_support::tr("Stop at end of surah");
    } else {
        return;
    }
    btnSurahRepeatBubble->setTitle(title, UIControlStateNormal);
    btnSurahRepeatBubble->setTitle(title, UIControlStateHighlighted);
    // Laid out again, passing whether the bubbles sit in the options bar.
    if (bubblesOnScreen()) layoutBubbles(viewTopRepeatBubbles->superview() == viewTopOptionsBar.get());  // fits the title
}

// The bubble's title as well: the interface language may have changed since the bubble was made.
void SurahViewController::setCorrectAyahRepeatButton() {
    if (!lblAyahRepeatCount || !btnAyahRepeatBubble) return;
    const std::string eachAya = screen_support::tr("Play each aya");
    btnAyahRepeatBubble->setTitle(eachAya, UIControlStateNormal);
    btnAyahRepeatBubble->setTitle(eachAya, UIControlStateHighlighted);
    // Any other counter shows as counter + 1, so 0 shows as "1". Under the Arabic interface the
    // number is written in Arabic digits.
    if (ayahRepeatBubbleCounter_ == kEndlessRepeat) {
        lblAyahRepeatCount->setText("\u221E");
        return;
    }
    const std::string count = stringWithFormat("%i", ayahRepeatBubbleCounter_ + 1);
    lblAyahRepeatCount->setText(LumenoSDKAppDelegate::IsLanguageArabic() ? ChapterInfo::getArabicNumbersFrom(count) : count);
}

void SurahViewController::ayahRepeatDidChange() {
    ayahRepeatBubbleCounter_ = static_cast<int>(ruleDefaults().integerForKey("AyahRepeatCounter"));
    setCorrectAyahRepeatButton();
}

void SurahViewController::surahRepeatDidChange() {
    surahRepeatBubbleCounter_ = static_cast<int>(ruleDefaults().integerForKey("SurahRepeatCounter"));
    setCorrectSurahRepeatButton();
}

void SurahViewController::playVerseDidChange() {
    playVerseRangeCounter_ = static_cast<int>(ruleDefaults().integerForKey("PlayVerseRange"));
    // The group count restarts at 0, so a new group size counts from the verse playing now.
    playedVerseRange_ = 0;
    setCorrectSurahRepeatButton();
}
