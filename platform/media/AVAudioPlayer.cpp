/*
 * Plays a decoded clip through a stream opened on the shared audio output; the output pulls
 * samples through pull(). mutex_ guards the stream, the play state and the base frame, and
 * decoderMutex_ guards the decoder and the gain ramp that pull() changes; where both are held,
 * mutex_ is taken first. The played position is baseFrame_ plus what the current stream reports.
 * Each stream's drain handler carries a generation, and closing or rewatching bumps it, so an end
 * reported by an older stream is ignored.
 */
#include "platform/media/AVAudioPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/MP3Decoder.h"

std::shared_ptr<AVAudioPlayer> AVAudioPlayer::initWithContentsOfURL(const std::string& url, NSError* error) {
  std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
  auto decoder = MP3Decoder::openFile(path, error);
  if (!decoder) return nullptr;
  std::shared_ptr<AVAudioPlayer> p(new AVAudioPlayer());
  p->decoder_ = std::move(decoder);
  p->url_ = url;
  return p;
}

std::shared_ptr<AVAudioPlayer> AVAudioPlayer::initWithData(std::vector<uint8_t> data, NSError* error) {
  auto decoder = MP3Decoder::openData(std::move(data), error);
  if (!decoder) return nullptr;
  std::shared_ptr<AVAudioPlayer> p(new AVAudioPlayer());
  p->decoder_ = std::move(decoder);
  return p;
}

// Stops and drops the stream, so the output no longer calls pull() on a player being destroyed.
AVAudioPlayer::~AVAudioPlayer() {
  std::lock_guard lock(mutex_);
  closeStreamLocked();
}

const std::vector<uint8_t>& AVAudioPlayer::data() const { return decoder_->sourceData(); }

double AVAudioPlayer::duration() const { return decoder_->duration(); }
int AVAudioPlayer::numberOfChannels() const { return decoder_->channels(); }

size_t AVAudioPlayer::pull(float* out, size_t frames) {
  std::lock_guard lock(decoderMutex_);
  if (decodeFailed_) return 0;
  long long n = decoder_->read(out, frames);
  // A negative count is a decode failure. The error is kept for streamDrained, and later pulls
  // give silence until a seek or a drain clears it.
  if (n < 0) {
    decodeError_ = decoder_->lastError();
    decodeFailed_ = true;
    return 0;
  }
  const int channels = decoder_->channels();
  for (long long frame = 0; frame < n; ++frame) {
    // Each frame gets the current gain before the step. A fade from 1 to 0 over 4 frames has a
    // step of -0.25 and plays at 1, 0.75, 0.5 and 0.25, then the target 0.
    if (gain_ != 1.0f)
      for (int c = 0; c < channels; ++c) out[frame * channels + c] *= gain_;
    if (rampFrames_ > 0 && --rampFrames_ == 0) {
      gain_ = rampTarget_;
      // Marks the decoder frame just after the one where the ramp ended: the first frame heard at
      // the target gain.
      rampEnd_ = decoder_->position() - n + frame + 1;
    } else if (rampFrames_ > 0) {
      gain_ += rampStep_;
    }
  }
  // Publishes the gain for readers that do not take decoderMutex_.
  volume_.store(gain_);
  return static_cast<size_t>(n);
}

bool AVAudioPlayer::openStreamLocked() {
  if (stream_) return true;
  auto output = AudioOutput::shared();
  if (!output) {
    NSLog("AVAudioPlayer: no audio output installed");
    return false;
  }
  stream_ = output->openStream(decoder_->sampleRate(), decoder_->channels(),
                               [this](float* out, size_t frames) { return pull(out, frames); });
  if (!stream_) return false;  // the output logged why
  watchDrainLocked();
  return true;
}

void AVAudioPlayer::watchDrainLocked() {
  // Holds a weak pointer, so a pending handler never keeps the player alive. This relies on the
  // player being owned by a shared_ptr, as both factories make it.
  std::weak_ptr<AVAudioPlayer> weak = weak_from_this();
  uint64_t generation = ++generation_;
  stream_->setDrainedHandler([weak, generation] {
    if (auto self = weak.lock()) self->streamDrained(generation);
  });
}

void AVAudioPlayer::closeStreamLocked(bool letEndPlay) {
  if (!stream_) return;
  // With letEndPlay the stream is released without stop, so audio it already holds still plays.
  if (!letEndPlay) stream_->stop();
  stream_.reset();  // the output no longer pulls from this player
  ++generation_;
}

long long AVAudioPlayer::playedFramesLocked() const {
  long long frames = baseFrame_ + (stream_ ? stream_->framesPlayed() : 0);
  // Never past the clip's end.
  return std::min(frames, decoder_->lengthFrames());
}

bool AVAudioPlayer::prepareToPlay() {
  std::lock_guard lock(mutex_);
  return openStreamLocked();
}

bool AVAudioPlayer::play() {
  {
    std::lock_guard lock(mutex_);
    if (playing_) return true;
    if (!openStreamLocked()) return false;
    interrupted_ = false;
    playing_ = true;
    stream_->start();
  }
  // Registration happens after mutex_ is released.
  AVAudioSession::sharedInstance().registerPlayer(shared_from_this());
  return true;
}

void AVAudioPlayer::pause() {
  std::lock_guard lock(mutex_);
  if (stream_) stream_->pause();
  playing_ = false;
}

void AVAudioPlayer::stop() {
  std::lock_guard lock(mutex_);
  // Takes the played position before the stream is closed. The decoder is moved there, so a later
  // play resumes where playback stopped.
  long long at = playedFramesLocked();
  closeStreamLocked();
  {
    std::lock_guard dlock(decoderMutex_);
    decoder_->seek(at);
    rampEnd_ = -1;
  }
  baseFrame_ = at;
  playing_ = false;
}

bool AVAudioPlayer::isPlaying() const {
  std::lock_guard lock(mutex_);
  return playing_;
}

double AVAudioPlayer::currentTime() const {
  std::lock_guard lock(mutex_);
  return static_cast<double>(playedFramesLocked()) / decoder_->sampleRate();
}

void AVAudioPlayer::setCurrentTime(double seconds) {
  std::lock_guard lock(mutex_);
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  // Non-finite or negative times become 0, and frames are clamped to the clip: 2.5 s at 44100 Hz
  // is frame 110250.
  long long frame = std::min(static_cast<long long>(std::llround(seconds * decoder_->sampleRate())),
                             decoder_->lengthFrames());
  auto reposition = [&] {
    std::lock_guard dlock(decoderMutex_);
    decodeFailed_ = false;
    rampEnd_ = -1;
    if (!decoder_->seek(frame)) NSLog("AVAudioPlayer: seek failed: %@", decoder_->lastError());
  };
  if (stream_) {
    // With a stream, the reposition is handed to the stream's flush instead of being run here.
    stream_->flush(reposition);
    watchDrainLocked();  // an end reported before the seek is stale
  } else {
    reposition();
  }
  baseFrame_ = frame;
}

void AVAudioPlayer::setVolume(float volume) { setVolume(volume, 0); }

void AVAudioPlayer::setVolume(float volume, double fadeDuration) {
  if (!std::isfinite(volume) || !std::isfinite(fadeDuration)) return;
  volume = std::clamp(volume, 0.0f, 1.0f);
  std::lock_guard lock(decoderMutex_);
  // 0.5 s at 44100 Hz fades over 22050 frames; a duration of zero or below sets the volume at
  // once.
  const long long frames = std::llround(std::max(0.0, fadeDuration) * decoder_->sampleRate());
  rampTarget_ = volume;
  rampFrames_ = frames;
  rampEnd_ = -1;
  if (frames == 0) {
    gain_ = volume;
    volume_.store(volume);
    return;
  }
  // The step starts from the current gain, so a fade begun mid-fade continues from what is being
  // heard.
  rampStep_ = (volume - gain_) / static_cast<float>(frames);
}

bool AVAudioPlayer::isRampHeard() const {
  std::lock_guard lock(mutex_);
  const long long played = playedFramesLocked();
  std::lock_guard dlock(decoderMutex_);
  // True once no ramp is pending and playback has reached the ramp's end; an end of -1 lets any
  // position count.
  return rampFrames_ == 0 && played >= rampEnd_;
}

void AVAudioPlayer::streamDrained(uint64_t generation) {
  // Keeps the player alive until the delegate has been told.
  auto self = shared_from_this();
  bool failed;
  NSError error;
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_ || !stream_) return;
    failed = decodeFailed_;
    if (failed) error = NSError(NSOSStatusErrorDomain, 1685348671, "decode error: " + decodeError_);
    // When playing, what the output still holds plays out; when paused, the stream is stopped.
    closeStreamLocked(playing_);  // what the output still holds of the clip plays out
    {
      std::lock_guard dlock(decoderMutex_);
      decodeFailed_ = false;
      decoder_->seek(0);
      rampEnd_ = -1;
    }
    baseFrame_ = 0;
    playing_ = false;
  }
  // The delegate is called outside mutex_, so it may call back into the player.
  if (!delegate_) return;
  if (failed) delegate_->audioPlayerDecodeErrorDidOccur(*this, error);
  else delegate_->audioPlayerDidFinishPlaying(*this, true);
}

void AVAudioPlayer::interruptionBegan() {
  bool wasPlaying;
  {
    std::lock_guard lock(mutex_);
    wasPlaying = playing_;
    // Only a player that was playing is marked interrupted, so only it later reports the end of
    // the interruption.
    if (playing_) {
      if (stream_) stream_->pause();
      playing_ = false;
      interrupted_ = true;
    }
  }
  if (wasPlaying && delegate_) delegate_->audioPlayerBeginInterruption(*this);
}

void AVAudioPlayer::interruptionEnded() {
  bool was;
  {
    std::lock_guard lock(mutex_);
    was = interrupted_;
    interrupted_ = false;
  }
  // Reports the end without resuming; resuming is left to the delegate.
  if (was && delegate_) delegate_->audioPlayerEndInterruption(*this);
}
