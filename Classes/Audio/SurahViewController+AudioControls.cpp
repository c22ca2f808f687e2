// Transport of the audio bar: pause, hold to seek, tap to skip; remote-control events and
// audio interruptions.

#include <algorithm>
#include <cfloat>

#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/NSString+More.h"
#include "Classes/Reading/SurahViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MPRISPlayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIEvent.h"

namespace {

// Drives playback from the audio bar's buttons, media keys and audio interruptions. A press on a
// skip button starts a 0.5-second timer. If the finger is still down when it fires, seekForward or
// seekBackward reschedule themselves on the main run loop, moving the player in steps and updating
// the seek overlay until finger-up cancels them; a shorter press is a skip to the next or previous
// verse. The pause state lives in the pause buttons' selected flag, kept alike on both bars.
// Remote-control events map onto these same handlers, and showNowPlaying sends the chapter, verse
// and position within the verse to MPRISPlayer.
constexpr double kSeekStep = 0.08;
// One tick every 0.02 seconds that moves 0.08 seconds of audio seeks at four times real time.
constexpr double kSeekRepeat = 0.02;
constexpr double kHoldDelay = 0.5;
// Back restarts the verse once this much of it has been heard, else goes to the verse before.
constexpr double kBackRestartAfter = 1.0;
// Names of the run-loop requests, so each chain can be cancelled by itself.
constexpr const char* kSeekForward = "seekForward";
constexpr const char* kSeekBackward = "seekBackward";

}  // namespace

// Reads only the bottom pause button; setPauseButtonsSelected keeps both bars' buttons alike.
bool SurahViewController::isPaused() const { return btnBottomAudioPause && btnBottomAudioPause->isSelected(); }

void SurahViewController::setPauseButtonsSelected(bool selected) {
    // Any explicit change of pause state clears the interruption mark, so
    // audioPlayerBeginInterruption must set it after its own pause.
    pausedByInterruption_ = false;
    for (UIButton* b : {btnBottomAudioPause.get(), btnLandscapeAudioPause.get()})
        if (b) b->setSelected(selected);
}

// Toggles by the buttons' state, not the player's: selected on either bar means paused, so a press
// resumes; otherwise it pauses. Clearing the seek flags first keeps a later skip tap from being
// taken as the end of a hold.
void SurahViewController::btnAudioPausePressed() {
    didSeekFForRR_ = fingerDownOnRR_ = fingerDownOnFF_ = false;
    const bool paused = (btnBottomAudioPause && btnBottomAudioPause->isSelected()) ||
                        (btnLandscapeAudioPause && btnLandscapeAudioPause->isSelected());
    setPauseButtonsSelected(!paused);
    if (!CurrentAudioPlayer_) return;
    if (paused) (void)CurrentAudioPlayer_->play();
    else CurrentAudioPlayer_->pause();
    showNowPlaying();
    watchOutputMoves();
}

// The chapter's name and the title are set only for chapter numbers 1 to 114; chapter 2 verse 255,
// for example, gets the chapter's name followed by 2 and 255 joined by a colon.
void SurahViewController::showNowPlaying() {
    using Status = MPRISPlayer::Status;
    MPRISPlayer::NowPlaying now;
    now.status = !IsInPlayMode_ ? Status::Stopped : isPaused() ? Status::Paused : Status::Playing;
    now.chapter = iCurrentSurah_;
    now.verse = iCurrentPlayingVerse_;
    if (iCurrentSurah_ >= 1 && iCurrentSurah_ <= 114) {
        now.album = ChapterInfo::getNameFromNumber(iCurrentSurah_);
        now.title = now.album + " " + std::to_string(iCurrentSurah_) + ":" + std::to_string(iCurrentPlayingVerse_);
    }
    // The recitations are synthetic speech in the reciter's place; the desktop says so too.
    now.artist = ChapterInfo::getReciterFullNameFromNumber(currentReciter_) + " (synthetic)";
    // Where in the verse playback is: a clip of its own, or its stretch of the chapter's part.
    if (CurrentAudioPlayer_ && IsInPlayMode_) {
        const double at = CurrentAudioPlayer_->currentTime();
        // Continuous example: the verse begins at 12.0, the next at 20.5, and the player is at
        // 15.0, giving position 3.0 and length 8.5.
        if (isUsingContinuousPlayback_) {
            now.position = std::max(0.0, at - currentVerseBeginTime_);
            // A part's last verse lasts to the part's end.
            const double end = nextVerseBeginTime_ > currentVerseBeginTime_ && nextVerseBeginTime_ < FLT_MAX
                                   ? nextVerseBeginTime_
                                   : CurrentAudioPlayer_->duration();
            now.length = std::max(0.0, end - currentVerseBeginTime_);
        } else {
            now.position = at;
            now.length = CurrentAudioPlayer_->duration();
        }
    }
    MPRISPlayer::shared().setNowPlaying(now);
}

void SurahViewController::btnAudioFingerDown(UIButton* button) {
    // The time at the press is the reference for the overlay's offset during a hold.
    if (CurrentAudioPlayer_) currentPlayingTime_ = static_cast<float>(CurrentAudioPlayer_->currentTime());
    didSeekFForRR_ = fingerDownOnRR_ = fingerDownOnFF_ = false;
    RunLoop& loop = RunLoop::main();
    if (button == btnBottomAudioFF.get() || button == btnLandscapeAudioFF.get()) {
        fingerDownOnFF_ = true;
        // The seek starts only after kHoldDelay; a release before then leaves just the tap.
        loop.performAfterDelay(this, kHoldDelay, [this] { seekForward(); }, kSeekForward);
    } else if (button == btnBottomAudioRR.get() || button == btnLandscapeAudioRR.get()) {
        fingerDownOnRR_ = true;
        loop.performAfterDelay(this, kHoldDelay, [this] { seekBackward(); }, kSeekBackward);
    }
}

void SurahViewController::seekForward() {
    // Cancels any pending tick so only one chain runs; a lifted finger or a missing player ends
    // the chain.
    RunLoop::main().cancelPreviousPerformRequests(this, kSeekForward);
    if (!fingerDownOnFF_ || !CurrentAudioPlayer_) return;
    showAudioFFRRHUD(0);
    didSeekFForRR_ = true;
    AVAudioPlayer& player = *CurrentAudioPlayer_;
    // The player stays paused while seeking, and btnAudioFingerUp fades it back in.
    if (player.isPlaying()) player.pause();
    // Forward stops at the next verse's start in continuous playback, or else at the clip's end.
    // Example: pressed at 10.0, five ticks reach 10.4, and the label reads + followed by the
    // 0.4-second offset.
    const double limit = isUsingContinuousPlayback_ ? nextVerseBeginTime_ : player.duration();
    const double position = std::max(0.0, std::min(player.currentTime() + kSeekStep, limit));
    player.setCurrentTime(position);
    if (lblFFRR)
        lblFFRR->setText(
            std::string("+").append(NSString::getTimeElapsedFrom(static_cast<float>(position - currentPlayingTime_))));
    RunLoop::main().performAfterDelay(this, kSeekRepeat, [this] { seekForward(); }, kSeekForward);
}

void SurahViewController::seekBackward() {
    RunLoop::main().cancelPreviousPerformRequests(this, kSeekBackward);
    if (!fingerDownOnRR_ || !CurrentAudioPlayer_) return;
    showAudioFFRRHUD(1);
    didSeekFForRR_ = true;
    AVAudioPlayer& player = *CurrentAudioPlayer_;
    if (player.isPlaying()) player.pause();
    // Backward stops at the current verse's start in continuous playback, or else at 0; the label
    // shows how far back from the press time the player is.
    const double floor = isUsingContinuousPlayback_ ? currentVerseBeginTime_ : 0.0;
    const double position = std::max(player.currentTime() - kSeekStep, floor);
    player.setCurrentTime(position);
    if (lblFFRR)
        lblFFRR->setText(
            std::string("-").append(NSString::getTimeElapsedFrom(static_cast<float>(currentPlayingTime_ - position))));
    RunLoop::main().performAfterDelay(this, kSeekRepeat, [this] { seekBackward(); }, kSeekBackward);
}

// Ends any hold: hides the overlay, fades the player in over 0.6 seconds if it is not playing,
// cancels both chains and publishes the new position.
void SurahViewController::btnAudioFingerUp() {
    fingerDownOnFF_ = fingerDownOnRR_ = false;
    hideAudioFFRRHUD();
    if (CurrentAudioPlayer_ && !CurrentAudioPlayer_->isPlaying()) fadeIn(0.6);
    RunLoop::main().cancelPreviousPerformRequests(this, kSeekForward);
    RunLoop::main().cancelPreviousPerformRequests(this, kSeekBackward);
    if (IsInPlayMode_) showNowPlaying();  // the position moved
    watchOutputMoves();
}

// At the last verse the surah counter decides. 2 sets the time reset, passes -1 to
// playNextVerseForSelectedVerse and marks the playing verse. 1 stops and opens the next surah with
// playing set to start. Any other value stops at the chapter's end.
void SurahViewController::skipAtChapterEnd() {
    switch (surahRepeatBubbleCounter_) {
        case 2:
            canResetTime_ = true;
            playNextVerseForSelectedVerse(-1);
            if (IsInPlayMode_) selectAndMarkVerse(iCurrentPlayingVerse_, true, false);
            break;
        case 1:
            globalShouldStartPlaying_ = true;
            stopPlaying();
            showNextSurah();
            break;
        default:
            stopAtChapterEnd();
            break;
    }
}

void SurahViewController::btnAudioFFPressed() {
    // A release that ends a hold-seek also fires this tap; it only clears the flags and shows the
    // buttons as playing.
    if (didSeekFForRR_) {
        didSeekFForRR_ = fingerDownOnRR_ = fingerDownOnFF_ = false;
        setPauseButtonsSelected(false);
        return;
    }
    if (!IsInPlayMode_) return;
    setPauseButtonsSelected(false);
    const int v = iCurrentPlayingVerse_;
    // At or past the chapter's verse count, such as verse 7 of a 7-verse chapter, the chapter-end
    // rule applies instead of moving to verse 8.
    if (v >= ChapterInfo::getVersesFromNumber(iCurrentSurah_)) {
        skipAtChapterEnd();
        return;
    }
    selectAndMarkVerse(v + 1, true, false);
    canResetTime_ = true;
    playNextVerseForSelectedVerse(v + 1);
    iCurrentPlayingVerse_ = v + 1;
}

void SurahViewController::btnAudioRRPressed() {
    if (didSeekFForRR_) {
        didSeekFForRR_ = fingerDownOnRR_ = fingerDownOnFF_ = false;
        setPauseButtonsSelected(false);
        return;
    }
    if (!IsInPlayMode_ || !CurrentAudioPlayer_) return;
    setPauseButtonsSelected(false);
    const int v = iCurrentPlayingVerse_;
    AVAudioPlayer& player = *CurrentAudioPlayer_;
    // One second into the verse, wherever in its part it begins, on the position heard.
    const double threshold = (isUsingContinuousPlayback_ ? currentVerseBeginTime_ : 0.0) + kBackRestartAfter;
    // Example: a verse starting at 12.0 in continuous playback gives a threshold of 13.0. At 13.5,
    // 13.5 - 0.08 = 13.42 passes and the verse restarts with a fade-in; at 12.9 it goes back a
    // verse.
    if (player.currentTime() - kSeekStep >= threshold) {
        if (isUsingContinuousPlayback_) {
            player.setCurrentTime(currentVerseBeginTime_);
            fadeIn(0.6);
        } else {
            player.setCurrentTime(0);
        }
        selectAndMarkVerse(v, true, true);
        showNowPlaying();  // the position starts again
        return;
    }
    // Verse 0 is allowed only when the screen has an invocation row; otherwise going back from
    // verse 1 gives 1, so verse 1 plays again.
    int previous = std::max(v - 1, 0);
    if (previous == 0 && !hasInvocationRow()) previous = 1;
    selectAndMarkVerse(previous, true, false);
    canResetTime_ = true;
    playNextVerseForSelectedVerse(previous);
    iCurrentPlayingVerse_ = previous;
}

void SurahViewController::remoteControlReceivedWithEvent(UIEvent* event) {
    // Only remote-control events are handled; null events and other types are ignored.
    if (!event || event->type() != UIEventTypeRemoteControl) return;
    const bool playing = IsInPlayMode_;
    switch (event->subtype()) {
        // Play starts the chapter when stopped and resumes it when paused; it never pauses.
        case UIEventSubtypeRemoteControlPlay:
            if (!playing) playStopOrDownload();
            else if (isPaused()) btnAudioPausePressed();
            break;
        case UIEventSubtypeRemoteControlPause:
            // Pause means pause: a second one must not resume.
            if (playing && !isPaused()) btnAudioPausePressed();
            break;
        case UIEventSubtypeRemoteControlStop:
            if (playing) playStopOrDownload();
            break;
        case UIEventSubtypeRemoteControlTogglePlayPause:
            if (playing) btnAudioPausePressed();
            else playStopOrDownload();
            break;
        case UIEventSubtypeRemoteControlNextTrack:
            if (playing) btnAudioFFPressed();
            break;
        case UIEventSubtypeRemoteControlPreviousTrack:
            if (playing) btnAudioRRPressed();
            break;
        // A media key's seek presses the bottom bar's button, then seeks at once without the hold
        // delay; the first tick cancels the scheduled one.
        case UIEventSubtypeRemoteControlBeginSeekingBackward:
            if (!playing) break;
            btnAudioFingerDown(btnBottomAudioRR.get());
            seekBackward();
            break;
        case UIEventSubtypeRemoteControlBeginSeekingForward:
            if (!playing) break;
            btnAudioFingerDown(btnBottomAudioFF.get());
            seekForward();
            break;
        // Both ends release the hold the same way.
        case UIEventSubtypeRemoteControlEndSeekingBackward:
        case UIEventSubtypeRemoteControlEndSeekingForward:
            if (playing) btnAudioFingerUp();
            break;
        default:
            break;
    }
}

// Takes media-key events only in play mode and when IsIPhoneOS4 holds, and makes the screen first
// responder.
void SurahViewController::registerRemoteEvents() {
    if (!LumenoSDKAppDelegate::IsIPhoneOS4() || !IsInPlayMode_) return;
    UIApplication::sharedApplication().beginReceivingRemoteControlEvents();
    becomeFirstResponder();
}

void SurahViewController::unregisterRemoteEvents() {
    // The window's media keys stay with the screen while it shows.
    if (!LumenoSDKAppDelegate::IsIPhoneOS4() || viewIsVisible_) return;
    UIApplication::sharedApplication().endReceivingRemoteControlEvents();
    resignFirstResponder();
}

// Acts only if playing: it pauses, then marks the pause as the interruption's.
// btnAudioPausePressed clears the mark, so it must be set afterwards.
void SurahViewController::audioPlayerBeginInterruption(AVAudioPlayer&) {
    if (isPaused()) return;
    btnAudioPausePressed();
    pausedByInterruption_ = true;
}

// Only the interruption's own pause is undone: a chapter the reader paused stays paused.
void SurahViewController::audioPlayerEndInterruption(AVAudioPlayer&) {
    if (pausedByInterruption_ && isPaused()) btnAudioPausePressed();
    pausedByInterruption_ = false;
}

// Only logs; audioPlayerBeginInterruption and audioPlayerEndInterruption do the pausing.
void SurahViewController::beginInterruption() { NSLog("INTERRUPTED"); }

void SurahViewController::endInterruption() { NSLog("ENDED INTERRUPTION"); }

// Starts or stops media-key events with none of the play-mode, visibility or IsIPhoneOS4 checks
// that registerRemoteEvents and unregisterRemoteEvents make.
void SurahViewController::listenForMediaKeys(bool on) {
    UIApplication& app = UIApplication::sharedApplication();
    if (on) {
        app.beginReceivingRemoteControlEvents();
        becomeFirstResponder();
    } else {
        app.endReceivingRemoteControlEvents();
        resignFirstResponder();
    }
}
