#include "platform/backends/sdl/SDLAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace {
// About 10 ms per device buffer: small enough that the next clip follows closely.
Uint16 bufferFramesFor(int rate) {
  Uint16 frames = 128;
  while (frames < 4096 && frames * 100 < rate) frames = static_cast<Uint16>(frames * 2);
  return frames;
}

class SDLAudioStream;
}  // namespace

// The one open device and the streams mixed into it. The stream list and every stream's state
// are guarded by the device lock, which SDL holds while the callback runs.
struct SDLAudioOutput::Device {
  SDL_AudioDeviceID id = 0;
  int rate = 0;
  int channels = 0;
  long long bufferFrames = 0;
  std::vector<SDLAudioStream*> streams;
  std::vector<float> scratch;
  std::mutex opening;  // players may start from any thread

  ~Device() {
    if (id) SDL_CloseAudioDevice(id);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool open() {
    std::lock_guard hold(opening);
    if (id) return true;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = bufferFramesFor(want.freq);
    want.callback = &Device::callback;
    want.userdata = this;
    id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                             SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (id == 0) {
      NSLog("SDL audio: cannot open the device: %s", SDL_GetError());
      return false;
    }
    rate = have.freq;
    channels = have.channels;
    bufferFrames = have.samples;
    SDL_PauseAudioDevice(id, 0);  // silence until a stream plays
    return true;
  }

  void lock() const { SDL_LockAudioDevice(id); }
  void unlock() const { SDL_UnlockAudioDevice(id); }

  static void callback(void* userdata, Uint8* stream, int len);
};

namespace {

class SDLAudioStream : public AudioStream {
 public:
  using Device = SDLAudioOutput::Device;

  SDLAudioStream(std::shared_ptr<Device> device, int rate, int channels, Source source)
      : device_(std::move(device)), rate_(rate), channels_(channels), source_(std::move(source)) {}

  bool open() {
    converter_ = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels_), rate_, AUDIO_F32SYS,
                                    static_cast<Uint8>(device_->channels), device_->rate);
    if (!converter_) {
      NSLog("SDL audio: cannot convert %i Hz with %i channels: %s", rate_, channels_, SDL_GetError());
      return false;
    }
    device_->lock();
    device_->streams.push_back(this);
    device_->unlock();
    return true;
  }

  ~SDLAudioStream() override {
    if (!converter_) return;
    device_->lock();
    auto& list = device_->streams;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    device_->unlock();
    SDL_FreeAudioStream(converter_);
  }

  void start() override {
    device_->lock();
    running_ = true;
    lastCallback_ = Clock::now();
    device_->unlock();
  }

  void pause() override {
    device_->lock();
    if (running_) frozen_ = estimateLocked();
    running_ = false;
    device_->unlock();
  }

  void flush(const std::function<void()>& reposition) override {
    device_->lock();
    if (reposition) reposition();
    SDL_AudioStreamClear(converter_);
    delivered_ = 0;
    pulled_ = 0;
    frozen_ = 0;
    ended_ = false;
    drainPosted_ = false;
    lastCallback_ = Clock::now();
    device_->unlock();
  }

  long long framesPlayed() const override {
    device_->lock();
    long long heard;
    if (drainPosted_) {
      heard = pulled_;  // the end was handed over: count it all
    } else {
      long long deviceFrames = running_ ? estimateLocked() : frozen_;
      heard = std::min(pulled_, deviceFrames * rate_ / device_->rate);
    }
    device_->unlock();
    return heard;
  }

  void setDrainedHandler(std::function<void()> handler) override {
    device_->lock();
    handler_ = std::move(handler);
    device_->unlock();
  }

  // Adds this stream's next `frames` device frames to `out`. Runs in the callback.
  void mixInto(float* out, size_t frames, std::vector<float>& scratch) {
    if (!running_ || drainPosted_) return;
    const int deviceChannels = device_->channels;
    const int wanted = static_cast<int>(frames * deviceChannels * sizeof(float));
    // Enough of the source converted for this buffer (the converter keeps what is left over).
    const size_t chunk = frames * rate_ / device_->rate + 64;
    while (!ended_ && SDL_AudioStreamAvailable(converter_) < wanted) {
      scratch.resize(chunk * channels_);
      size_t got = source_(scratch.data(), chunk);
      if (got > 0) SDL_AudioStreamPut(converter_, scratch.data(), static_cast<int>(got * channels_ * sizeof(float)));
      pulled_ += static_cast<long long>(got);
      if (got < chunk) {
        ended_ = true;
        SDL_AudioStreamFlush(converter_);
      }
    }
    scratch.resize(frames * deviceChannels);
    int bytes = std::max(0, SDL_AudioStreamGet(converter_, scratch.data(), wanted));
    size_t got = static_cast<size_t>(bytes) / (deviceChannels * sizeof(float));
    for (size_t i = 0; i < got * deviceChannels; ++i) out[i] += scratch[i];
    frozen_ = estimateLocked();
    delivered_ += static_cast<long long>(got);
    lastCallback_ = Clock::now();
    if (ended_ && got < frames) {
      // The last frames are in this buffer: report the end once they have played, so that the
      // next clip can start right behind them.
      drainPosted_ = true;
      if (handler_) {
        double remaining = static_cast<double>(got) / device_->rate;
        RunLoop::main().post([handler = handler_, remaining] { RunLoop::main().addTimer(remaining, handler); });
      }
    }
  }

 private:
  using Clock = std::chrono::steady_clock;

  // Device frames heard: what the device took, less the buffer it still holds, plus the time
  // since it took the last one; never backwards.
  long long estimateLocked() const {
    double since = std::chrono::duration<double>(Clock::now() - lastCallback_).count();
    long long heard = delivered_ - device_->bufferFrames + static_cast<long long>(since * device_->rate);
    heard = std::min(heard, delivered_);
    heard = std::max(heard, frozen_);
    return std::max(0LL, heard);
  }

  std::shared_ptr<Device> device_;
  int rate_;
  int channels_;
  Source source_;
  SDL_AudioStream* converter_ = nullptr;
  // Guarded by the device lock.
  bool running_ = false;
  bool ended_ = false;        // the source has given its last frame
  bool drainPosted_ = false;  // ... and the device has taken it
  long long pulled_ = 0;      // source frames taken
  long long delivered_ = 0;   // device frames handed to the device
  long long frozen_ = 0;      // device frames heard when last paused or called back
  Clock::time_point lastCallback_ = Clock::now();
  std::function<void()> handler_;
};

}  // namespace

void SDLAudioOutput::Device::callback(void* userdata, Uint8* stream, int len) {
  auto* self = static_cast<Device*>(userdata);
  auto* out = reinterpret_cast<float*>(stream);
  const size_t samples = static_cast<size_t>(len) / sizeof(float);
  std::memset(out, 0, samples * sizeof(float));
  const size_t frames = samples / self->channels;
  for (SDLAudioStream* s : self->streams) s->mixInto(out, frames, self->scratch);
  for (size_t i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::shared_ptr<SDLAudioOutput> SDLAudioOutput::create() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    NSLog("SDL audio: %s", SDL_GetError());
    return nullptr;
  }
  return std::shared_ptr<SDLAudioOutput>(new SDLAudioOutput(std::make_shared<Device>()));
}

std::shared_ptr<AudioStream> SDLAudioOutput::openStream(int sampleRate, int channels, AudioStream::Source source) {
  if (sampleRate <= 0 || channels <= 0 || channels > 8 || !source) return nullptr;
  if (!device_->open()) return nullptr;
  auto stream = std::make_shared<SDLAudioStream>(device_, sampleRate, channels, std::move(source));
  if (!stream->open()) return nullptr;
  return stream;
}
