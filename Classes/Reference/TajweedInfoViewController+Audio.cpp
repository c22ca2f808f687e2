// The examples: one recording plays at a time; pressing its button again stops it, pressing
// another's cuts it off and starts that one.
#include "Classes/Reference/TajweedInfoViewController.h"

#include "Classes/Audio/SoundOutputAlert.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/AVAudioSession.h"
#include "platform/ui/hosting/UIAlertView.h"

namespace {

// Turns 0–255 components into an opaque colour.
UIColorPtr rgb(int r, int g, int b) { return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1); }

}  // namespace

// Maps a rule number to its row in rules(), or -1 when none matches (as for a lastPlayingType_ of
// -1). Rule numbers are not in row order: rule 5 sits at row 3.
int TajweedInfoViewController::indexOfRule(int ruleNumber) {
    for (int i = 0; i < kRuleCount; ++i)
        if (rules()[i].number == ruleNumber) return i;
    return -1;
}

void TajweedInfoViewController::listenPressed(UIButton* sender) {
    int index = -1;
    for (int i = 0; i < kRuleCount; ++i)
        if (btnListen[i].get() == sender) index = i;
    if (index < 0) return;
    const int rule = rules()[index].number;
    // lastPlayingType_ holds the rule number of the example playing, or -1 when none is.
    const bool wasPlaying = lastPlayingType_ == rule;
    // Fades out only when the same example is pressed again; switching examples cuts the old one
    // off at once. Either way stopAudio restores every button.
    stopAudio(wasPlaying);
    if (wasPlaying) {
        lastPlayingType_ = -1;
        return;
    }
    playAudio(rule);
    // playAudio sets lastPlayingType_ back to -1 when preparation fails, and then the button keeps
    // its idle look.
    if (lastPlayingType_ != rule) return;  // no sound output
    sender->setBackgroundImage(UIImage::imageNamed("taj-example-on.png"), UIControlStateNormal);
    sender->setTitleColor(rgb(83, 132, 64), UIControlStateNormal);
}

void TajweedInfoViewController::playAudio(int ruleNumber) {
    // Set before anything can fail, so the next stop can find this example's button.
    lastPlayingType_ = ruleNumber;
    const int index = indexOfRule(ruleNumber);
    if (index < 0) return;
    // The recording is the rule's name plus ".mp3" in the bundle, for example "ghunna.mp3".
    const std::string path = str::appendPathComponent(Paths::bundle(), std::string(rules()[index].recording) + ".mp3");
    NSError error;
    // If the category cannot be set, no player is made. alert_ holds the alert while it shows.
    if (!AVAudioSession::sharedInstance().setCategory(AVAudioSessionCategoryPlayback, &error)) {
        alert_ = std::make_shared<UIAlertView>("Error", error.localizedDescription, nullptr, "OK",
                                               std::vector<std::string>{});
        alert_->show();
        return;
    }
    NSError activation;
    // A failed activation is only logged; playback still goes ahead.
    if (!AVAudioSession::sharedInstance().setActive(true, &activation))
        NSLog("Could NOT activate Audio Session: %@", activation.localizedDescription);
    CurrentAudioPlayer_ = AVAudioPlayer::initWithContentsOfURL(path, nullptr);
    if (!CurrentAudioPlayer_) return;
    // Without a sound output nothing would be heard: say so rather than show it playing.
    if (!CurrentAudioPlayer_->prepareToPlay()) {
        CurrentAudioPlayer_.reset();
        lastPlayingType_ = -1;
        alert_ = showSoundOutputAlert();
        return;
    }
    // The delegate lets audioPlayerDidFinishPlaying reset the state when the recording ends.
    CurrentAudioPlayer_->setDelegate(this);
    // Volume goes to 0 and a fade up to 1 over 0.3 s is queued before play, so the start is never
    // heard at full volume.
    fadeIn(0.3);
    (void)CurrentAudioPlayer_->play();
}

void TajweedInfoViewController::fadeIn(double seconds) {
    if (!CurrentAudioPlayer_) return;
    CurrentAudioPlayer_->setVolume(0);
    fadeQueues_->add(MXAudioPlayerFadeOperation::initFadeWithAudioPlayer(CurrentAudioPlayer_, 1.0f, seconds));
}

bool TajweedInfoViewController::fadeOut(double seconds) {
    // Fades whatever CurrentAudioPlayer_ holds when called, so it must run before the player is
    // moved aside.
    auto fade = MXAudioPlayerFadeOperation::initFadeWithAudioPlayer(CurrentAudioPlayer_, 0.0f, seconds);
    fade->setStopAfterFade(true);
    // The fade gets alive_, which the destructor resets first.
    fade->setDelegate(this, alive_);
    fadeQueues_->add(fade);
    return true;
}

void TajweedInfoViewController::fadeOperationFinished(const std::shared_ptr<AVAudioPlayer>& player) {
    // Drops finished fades from the queue before anything else.
    fadeQueues_->prune();
    // A fade that ends after another example started ends only the player it faded.
    if (!player || player != fadingPlayer_) return;
    AVAudioSession& session = AVAudioSession::sharedInstance();
    NSError error;
    // The session is deactivated only when the fade of the player set aside ends, letting other
    // audio resume.
    if (!session.setActive(false, AVAudioSessionSetActiveFlags_NotifyOthersOnDeactivation, &error))
        NSLog("[1] Could NOT deactivate Audio Session: %@", error.localizedDescription);
    fadingPlayer_->stop();
    fadingPlayer_->setDelegate(nullptr);
    fadingPlayer_.reset();
}

void TajweedInfoViewController::stopAudio(bool fade) {
    // A player still fading from before is cut off at once.
    if (fadingPlayer_) {
        fadingPlayer_->stop();
        fadingPlayer_->setDelegate(nullptr);
        fadingPlayer_.reset();
    }
    if (CurrentAudioPlayer_) {
        if (fade) {
            // fadeOut must run before the move because it fades CurrentAudioPlayer_. The fade
            // stops the player when it ends, and fadeOperationFinished then releases
            // fadingPlayer_.
            fadeOut(0.3);
            fadingPlayer_ = std::move(CurrentAudioPlayer_);
        } else {
            CurrentAudioPlayer_->stop();
            CurrentAudioPlayer_->setDelegate(nullptr);
        }
        // After the move this does nothing; in the immediate branch it releases the stopped
        // player.
        CurrentAudioPlayer_.reset();
    }
    // Runs while lastPlayingType_ still names the old example, so its background image goes back.
    // Callers set -1 afterwards where needed.
    resetListenButtons();
}

void TajweedInfoViewController::resetListenButtons() {
    for (const auto& button : btnListen)
        if (button) button->setTitleColor(rgb(126, 107, 69), UIControlStateNormal);
    // -1 matches no rule, so then only the title colours are reset.
    const int index = indexOfRule(lastPlayingType_);
    if (index >= 0 && btnListen[index])
        btnListen[index]->setBackgroundImage(UIImage::imageNamed("taj-example.png"), UIControlStateNormal);
}

void TajweedInfoViewController::audioPlayerDidFinishPlaying(AVAudioPlayer& player, bool) {
    // Only the current player's end counts; a player still fading is ignored.
    if (&player != CurrentAudioPlayer_.get()) return;
    stopAudio(false);
    lastPlayingType_ = -1;
}
