// Recitation playback of the reading screen: play, stop or download; per-verse clips and
// continuous parts; fades; the audio session.

#include <algorithm>
#include <cfloat>

#include "Classes/Audio/SoundOutputAlert.h"
#include "Classes/Audio/VerseClipFiles.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Reading/SurahViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/AudioOutput.h"
#include "platform/ui/hosting/UIAlertView.h"

namespace {

constexpr double kContinuousCheck = 0.1;
// How long the main thread waits for the next-clip worker before writing its own clip.
constexpr double kWorkerWait = 2.0;
constexpr const char* kVerseEndTag = "verseEnd";
constexpr const char* kShowHeardTag = "showHeard";
// Below this the output's latency is not worth showing a verse change later.
constexpr double kHeardSlack = 0.01;
// A sound server that stopped answering takes a stream, or keeps the one it has, and plays
// nothing: a heard position that has not moved for this long means the output does not play.
constexpr double kOutputMovesWithin = 3.0;
constexpr double kOutputWatchStep = 0.25;
constexpr const char* kOutputMovesTag = "outputMoves";

std::string nowText() { return NSDateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(NSDate::date()); }

}  // namespace

void SurahViewController::setUpAudio() {
    clipFiles_ = VerseClipFiles::create();
    fadeQueues_ = std::make_unique<FadeQueues>();
    NSNotificationCenter::defaultCenter().addObserver(this, AVAudioSessionMediaServicesWereLostNotification,
                                                      [this] { soundOutputLost(); });
}

void SurahViewController::tearDownAudio() {
    audioAlive_.reset();
    NSNotificationCenter::defaultCenter().removeObserver(this, AVAudioSessionMediaServicesWereLostNotification);
    RunLoop::main().cancelPreviousPerformRequests(this, kShowHeardTag);
    RunLoop::main().cancelPreviousPerformRequests(this, kOutputMovesTag);
    if (continuousTimer_) continuousTimer_->invalidate();
    if (CurrentAudioPlayer_) {
        CurrentAudioPlayer_->setDelegate(nullptr);
        CurrentAudioPlayer_->stop();
    }
    if (AVAudioSession::sharedInstance().delegate() == this) AVAudioSession::sharedInstance().setDelegate(nullptr);
    fadeQueues_.reset();  // cancels running fades and waits for them
    if (clipFiles_ && !clipFiles_->waitForWorker(kWorkerWait)) NSLog("the next-clip worker outlived the reading screen");
}

void SurahViewController::resetClipState() {
    clipFiles_->reset();
    lastPlayedVerse_ = -2;
    lastVersePart_ = -1;
    lastPlayedVerseFile_.clear();
}

void SurahViewController::stopIfPlaying() {
    // Always a stop: going through the play button could start a download instead.
    if (IsInPlayMode_) stopPlaying();
}

void SurahViewController::playStopOrDownload() {
    if (playButtonPressed_) return;
    playButtonPressed_ = true;
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{playButtonPressed_};

    if (isShowingSurahInfo_) surahNameButtonPressed();
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    sqlite3* user = userDb();
    currentReciter_ =
        ChapterInfo::getResolvedReciterCode(user, static_cast<int>(defaults.integerForKey("CurrentReciterv22")), iCurrentSurah_);
    useSmallFade_ = false;
    hasFadedSoundIn_ = false;
    dateLastActivity_ = NSDate::date();

    AVAudioSession& session = AVAudioSession::sharedInstance();
    session.setDelegate(this);
    NSError error;
    if (!session.setCategory(AVAudioSessionCategoryPlayback, &error)) {
        auto alert = std::make_shared<UIAlertView>(Language::get("Error", "Error"), error.localizedDescription, nullptr,
                                                   Language::get("OK", "OK"), std::vector<std::string>{});
        alert->show();
        return;
    }

    isUsingContinuousPlayback_ = ChapterInfo::doesReciterSupportContRecitation(currentReciter_) &&
                                 ChapterInfo::isSurahAudioContinuous(user, iCurrentSurah_, currentReciter_);
    if (!isUsingContinuousPlayback_ && !ChapterInfo::isSurahAudioInstalled(user, iCurrentSurah_, currentReciter_)) {
        if (isShowingBubbles_) hideAudioControls(true);
        if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance()) app->downloadSurahAudioAlert(iCurrentSurah_);
        return;
    }
    if (IsInPlayMode_) {
        stopPlaying();
        return;
    }
    if (LumenoSDKAppDelegate::IsIPhoneOS4()) {
        NSError activation;
        if (!session.setActive(true, &activation))
            NSLog("Could NOT activate Audio Session: %@", activation.localizedDescription);
    }
    // Pressed while a flick still glides: Play starts from the verse it has brought up so far.
    endGlide();
    ayahRepeatCount_ = 0;
    playedVerseRange_ = 0;
    startedPlayingFromVerse_ = selectedVerse_;
    setCorrectSurahRepeatButton();
    canResetTime_ = true;
    const bool fromTop = selectedVerse_ < 0;
    playNextVerseForSelectedVerse(selectedVerse_);
    // No verse chosen: the chapter plays from its top, brought into view and selected.
    if (fromTop && IsInPlayMode_) selectAndMarkVerse(iCurrentPlayingVerse_, true, true);
    if (CurrentAudioPlayer_) showAudioControls(true);
}

void SurahViewController::watchOutputMoves() {
    outputWatch_ = {};
    checkOutputMoves();
}

void SurahViewController::checkOutputMoves() {
    RunLoop& loop = RunLoop::main();
    loop.cancelPreviousPerformRequests(this, kOutputMovesTag);
    // Paused or held, nothing is to move; Resume and the button's release watch again.
    if (!IsInPlayMode_ || !CurrentAudioPlayer_ || isPaused() || fingerDownOnFF_ || fingerDownOnRR_) return;
    const double now = loop.now();
    const double position = CurrentAudioPlayer_->currentTime();
    // Another player (the next clip, a new part) or a new place counts as a move.
    if (outputWatch_.player.lock() != CurrentAudioPlayer_ || position != outputWatch_.position) {
        outputWatch_ = {CurrentAudioPlayer_, position, now};
    } else if (now - outputWatch_.movedAt >= kOutputMovesWithin) {
        soundOutputFailed(true);
        return;
    }
    const double next = std::min(kOutputWatchStep, outputWatch_.movedAt + kOutputMovesWithin - now);
    loop.performAfterDelay(this, next, [this] { checkOutputMoves(); }, kOutputMovesTag);
}

void SurahViewController::playNextVerseForSelectedVerse(int verse) {
    // The verse that played keeps no mark when another one (or the top) plays next.
    if (!holdVerseMarks_) dropHeldVerseMark();
    if (IsInPlayMode_ && !holdVerseMarks_) highlightForPlayingVerse(iCurrentPlayingVerse_, true);
    iCurrentPlayingVerse_ = verse;
    if (verse < 0) {
        lastPlayedVerse_ = -1;
        canResetTime_ = true;
        selectedVerse_ = iCurrentPlayingVerse_ = hasInvocationRow() ? 0 : 1;
    }
    const int v = iCurrentPlayingVerse_;
    bool newPlayer = isUsingContinuousPlayback_ ? playButtonPressed_ : true;
    sqlite3* user = userDb();
    sqlite3* content = contentDb();

    if (v == lastPlayedVerse_ && !lastPlayedVerseFile_.empty()) {
        // The same clip again: its file is still there.
    } else if (isUsingContinuousPlayback_) {
        const int part = ChapterInfo::getContMP3Part(content, iCurrentSurah_, v, currentReciter_);
        const bool hasNext = v + 1 <= ChapterInfo::getVersesFromNumber(iCurrentSurah_);
        const int nextPart = hasNext ? ChapterInfo::getContMP3Part(content, iCurrentSurah_, v + 1, currentReciter_) : part;
        const bool partChanged = part != lastVersePart_;
        if (partChanged) {
            lastversePlaybackData_ = ChapterInfo::getContMP3Recitation(user, iCurrentSurah_, part, currentReciter_);
            newPlayer = true;
        }
        currentVerseBeginTime_ =
            static_cast<float>(ChapterInfo::getContMP3BeginsTime(content, iCurrentSurah_, v, currentReciter_));
        if (!hasNext || nextPart != part) {
            nextVerseBeginTime_ = -1;
        } else {
            nextVerseBeginTime_ =
                static_cast<float>(ChapterInfo::getContMP3BeginsTime(content, iCurrentSurah_, v + 1, currentReciter_));
            if (nextVerseBeginTime_ == 0) nextVerseBeginTime_ = -1;
        }
        lastVersePart_ = part;
    } else {
        if (clipFiles_->gatheringFile()) {
            NSLog("DEBUG - [%@]  WAITING FOR CONVERSION", nowText());
            if (!clipFiles_->waitForWorker(kWorkerWait)) NSLog("DEBUG - [%@]  the next clip is late", nowText());
        }
        lastPlayedVerse_ = v;
        lastPlayedVerseFile_ = VerseClipFiles::fullPath(getPathToVerseAudioForVerse(v, false));
        clipFiles_->startWorkerForVerse(user, iCurrentSurah_, iCurrentPlayingVerse_ + 1, currentReciter_);
    }

    if (continuousTimer_) continuousTimer_->invalidate();
    continuousTimer_.reset();
    RunLoop::main().cancelPreviousPerformRequests(this, kVerseEndTag);
    if (newPlayer && CurrentAudioPlayer_) {
        CurrentAudioPlayer_->stop();
        CurrentAudioPlayer_->setDelegate(nullptr);
        CurrentAudioPlayer_.reset();
    }
    NSError error;
    bool failed = false;
    if (isUsingContinuousPlayback_) {
        if (newPlayer) {
            CurrentAudioPlayer_ = AVAudioPlayer::initWithData(lastversePlaybackData_, &error);
            failed = !CurrentAudioPlayer_;
        }
        continuousTimer_ = NSTimer::scheduledTimer(kContinuousCheck, true, [this](NSTimer&) { checkContinuousPlayback(); });
    } else {
        CurrentAudioPlayer_ = AVAudioPlayer::initWithContentsOfURL(lastPlayedVerseFile_, &error);
        failed = !CurrentAudioPlayer_;
    }
    if (!CurrentAudioPlayer_) {
        if (failed) NSLog("ERROR - [%@] [AUDIO PLAYER] Could Not Initiate: %@", nowText(), error.localizedDescription);
        NSLog("DEBUG - [%@]   NO AUDIO PLAYER!!!", nowText());
        stopPlaying();
        // The stored clip is damaged or missing: say so and offer the chapter again.
        if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance(); failed && app)
            app->offerDownloadOfUnplayableAudio(iCurrentSurah_, LumenoSDKAppDelegate::AudioFault::unplayable);
        return;
    }
    AVAudioPlayer& player = *CurrentAudioPlayer_;
    const bool restart = newPlayer || canResetTime_;
    // A player about to start opens the sound output first; without one nothing can be heard.
    if ((isUsingContinuousPlayback_ ? restart : newPlayer) && !player.prepareToPlay()) {
        soundOutputFailed();
        return;
    }
    player.setDelegate(this);
    IsInPlayMode_ = true;
    if (!holdVerseMarks_) highlightForPlayingVerse(v, false);
    if (isUsingContinuousPlayback_ && restart) player.setCurrentTime(currentVerseBeginTime_);
    if (!isUsingContinuousPlayback_ && newPlayer) {
        (void)player.prepareToPlay();
        (void)player.play();
    }
    if (isUsingContinuousPlayback_ && restart) {
        if (hasFadedSoundIn_ || v == 0) {
            player.setVolume(1);
            (void)player.prepareToPlay();
            (void)player.play();
        } else {
            fadeIn(useSmallFade_ ? 0.3 : 0.6);
            useSmallFade_ = false;
        }
        hasFadedSoundIn_ = true;
    }
    if (isUsingContinuousPlayback_ && nextVerseBeginTime_ <= -1) nextVerseBeginTime_ = FLT_MAX;
    canResetTime_ = false;
    showNowPlaying();
    if (btnPlay) {
        btnPlay->setAlpha(1);
        btnPlay->setImage(UIImage::imageNamed("sound-on.png"), UIControlStateNormal);
        btnPlay->setImage(UIImage::imageNamed("sound-t.png"), UIControlStateHighlighted);
    }
    watchOutputMoves();
}

void SurahViewController::soundOutputLost() {
    if (!IsInPlayMode_) return;
    NSLog("ERROR - [%@] [AUDIO PLAYER] The sound output was lost", nowText());
    stopPlaying();
    showSoundOutputLostAlert();
}

void SurahViewController::soundOutputFailed(bool stalled) {
    NSLog("ERROR - [%@] [AUDIO PLAYER] The sound output %@", nowText(),
          std::string(stalled ? "does not play" : "cannot be opened"));
    // The output takes nothing: no fade-out, and the installed chapter stays as it is. The
    // player's stream ends now, and no fade starts it again, so that nothing it asked of a
    // sound server that stopped answering sounds once that server goes on.
    fadeQueues_->cancel(CurrentAudioPlayer_);
    CurrentAudioPlayer_->setDelegate(nullptr);
    CurrentAudioPlayer_->stop();
    CurrentAudioPlayer_.reset();
    stopPlaying();
    if (stalled)
        showSoundOutputStalledAlert();
    else
        showSoundOutputAlert();
}

void SurahViewController::checkContinuousPlayback() {
    // A held skip button keeps playback inside the verse until it is let go.
    if (!CurrentAudioPlayer_ || !IsInPlayMode_ || fingerDownOnFF_ || fingerDownOnRR_) return;
    const double position = CurrentAudioPlayer_->currentTime();
    if (nextVerseBeginTime_ > 0 && position >= nextVerseBeginTime_) {
        finishedPlayingVerseMoveToNext();
        return;
    }
    // Between two checks: look again exactly when the next verse begins, so the highlight
    // follows the recitation closely rather than up to one check period late.
    const double left = nextVerseBeginTime_ - position;
    if (nextVerseBeginTime_ > 0 && nextVerseBeginTime_ < FLT_MAX && left < kContinuousCheck &&
        CurrentAudioPlayer_->isPlaying()) {
        RunLoop::main().cancelPreviousPerformRequests(this, kVerseEndTag);
        RunLoop::main().performAfterDelay(this, left + 0.001, [this] { checkContinuousPlayback(); }, kVerseEndTag);
    }
}

std::string SurahViewController::getPathToVerseAudioForVerse(int verse, bool) {
    return clipFiles_->getPathToVerseAudioForVerse(userDb(), iCurrentSurah_, verse, currentReciter_);
}

void SurahViewController::stopPlaying(bool hideControls, bool animated) {
    if (hideControls) hideAudioControls(animated);
    useSmallFade_ = hasFadedSoundIn_ = IsInPlayMode_ = canResetTime_ = isUsingContinuousPlayback_ = false;
    didSeekFForRR_ = fingerDownOnRR_ = fingerDownOnFF_ = false;
    setPauseButtonsSelected(false);
    if (continuousTimer_) continuousTimer_->invalidate();
    continuousTimer_.reset();
    RunLoop::main().cancelPreviousPerformRequests(this, kVerseEndTag);
    RunLoop::main().cancelPreviousPerformRequests(this, kOutputMovesTag);
    dropHeldVerseMark();
    bool fading = false;
    if (CurrentAudioPlayer_) {
        if (CurrentAudioPlayer_->currentTime() < CurrentAudioPlayer_->duration()) fading = fadeOut(0.5);
        else CurrentAudioPlayer_->stop();
        CurrentAudioPlayer_->setDelegate(nullptr);
        CurrentAudioPlayer_.reset();  // a running fade keeps it to the end of the ramp
    }
    iLastSetAudioCell_ = verseToRow(iCurrentPlayingVerse_);
    highlightForPlayingVerse(iCurrentPlayingVerse_, true);
    // Scrolled away from the recited verse meanwhile: Play starts again at the verse scrolled to.
    if (placeScrolledTo_) selectVerseScrolledTo(*placeScrolledTo_);
    updateReciterLabel();
    if (btnPlay) btnPlay->setAlpha(0.8);
    resetClipState();
    showNowPlaying();
    if (!fading) deactivateAudioSession();
}

void SurahViewController::audioPlayerDidFinishPlaying(AVAudioPlayer& player, bool) {
    if (&player != CurrentAudioPlayer_.get()) return;
    // The output may still hold the clip's last frames: the next clip starts now, right behind
    // them, and the screen moves on to its verse when they have been heard.
    const auto output = AudioOutput::shared();
    const double delay = output ? output->latency() : 0;
    if (delay < kHeardSlack) {
        finishedPlayingVerseMoveToNext();
        return;
    }
    dropHeldVerseMark();  // a clip shorter than the delay
    heldShownVerse_ = iCurrentPlayingVerse_;
    holdVerseMarks_ = true;
    heldSelection_.reset();
    finishedPlayingVerseMoveToNext();  // a stop on the way takes the held mark off
    holdVerseMarks_ = false;
    const int next = iCurrentPlayingVerse_;
    const auto selection = heldSelection_;
    if (!IsInPlayMode_ || heldShownVerse_ < 0) return;
    RunLoop::main().performAfterDelay(this, delay, [this, next, selection] {
        iCurrentPlayingVerse_ = heldShownVerse_;  // its rows give way
        heldShownVerse_ = -1;
        if (selection) highlightVerse(selection->verse, true, selection->animated, selection->force);
        highlightForPlayingVerse(next, false);
    }, kShowHeardTag);
}

void SurahViewController::dropHeldVerseMark() {
    RunLoop::main().cancelPreviousPerformRequests(this, kShowHeardTag);
    if (heldShownVerse_ < 0) return;
    const int now = iCurrentPlayingVerse_;
    iCurrentPlayingVerse_ = heldShownVerse_;
    highlightForPlayingVerse(heldShownVerse_, true);
    iCurrentPlayingVerse_ = now;
    heldShownVerse_ = -1;
}

void SurahViewController::audioPlayerDecodeErrorDidOccur(AVAudioPlayer& player, const NSError& error) {
    NSLog("ERROR - [%@] [Audio Player] Decode Problem: %@", nowText(), error.localizedDescription);
    if (&player != CurrentAudioPlayer_.get()) return;
    // The stored clip broke off: stop there and offer the chapter again.
    stopPlaying();
    if (LumenoSDKAppDelegate* app = LumenoSDKAppDelegate::GetInstance())
        app->offerDownloadOfUnplayableAudio(iCurrentSurah_, LumenoSDKAppDelegate::AudioFault::stopsMidway);
}

void SurahViewController::fadeIn(double seconds) {
    if (!CurrentAudioPlayer_) return;
    CurrentAudioPlayer_->setVolume(0);
    lastFadeInTime_ = NSDate::date();
    fadeQueues_->add(MXAudioPlayerFadeOperation::initFadeWithAudioPlayer(CurrentAudioPlayer_, 1.0f, seconds));
}

bool SurahViewController::fadeOut(double seconds) {
    if (!CurrentAudioPlayer_) return false;
    // Unset means long ago: per-verse playback never fades in.
    if (lastFadeInTime_ && -lastFadeInTime_->timeIntervalSinceNow() < 2) {
        CurrentAudioPlayer_->stop();
        return false;
    }
    auto fade = MXAudioPlayerFadeOperation::initFadeWithAudioPlayer(CurrentAudioPlayer_, 0.0f, seconds);
    fade->setDelegate(this, audioAlive_);
    fadeQueues_->add(fade);
    return true;
}

void SurahViewController::fadeOperationFinished(const std::shared_ptr<AVAudioPlayer>& player) {
    fadeQueues_->prune();
    // A fade-out that ends after playback started again must not cut the new player's sound.
    if (IsInPlayMode_ || (CurrentAudioPlayer_ && CurrentAudioPlayer_ != player)) return;
    deactivateAudioSession();
}

void SurahViewController::deactivateAudioSession() {
    AVAudioSession& session = AVAudioSession::sharedInstance();
    NSError error;
    if (LumenoSDKAppDelegate::IsIPhoneOS4()) {
        if (!session.setActive(false, AVAudioSessionSetActiveFlags_NotifyOthersOnDeactivation, &error))
            NSLog("[1] Could NOT deactivate Audio Session: %@", error.localizedDescription);
    } else if (!session.setActive(false, &error)) {
        NSLog("Could NOT deactivate Audio Session: %@", error.localizedDescription);
    }
}
