#include "platform/backends/sdl/SDLAudioOutput.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backends/sdl/PulsePlayback.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AVAudioSession.h"

namespace {
using Clock = std::chrono::steady_clock;

// How long a player waits for the sound server before it says the output cannot be opened.
constexpr std::chrono::milliseconds kOpenWait{1500};
// The device's format; the server or SDL converts it to the card's.
constexpr int kRate = 44100;
constexpr int kChannels = 2;

// SDL's PulseAudio driver refills its buffer only once half of it has played, so a buffer of
// 100 to 200 ms keeps the 50 to 100 ms queued that desktop players keep: a stall of the program
// or a busy machine does not run the output dry (half of that buffer left holes in the recitation
// at a load of 60 on 8 cores). It also covers the period a sound server may run (PipeWire's
// largest by default, 8192 frames at 48 kHz, is 170 ms).
Uint16 bufferFramesFor(int rate) {
  Uint16 frames = 256;
  while (frames < 8192 && frames * 10 < rate) frames = static_cast<Uint16>(frames * 2);
  return frames;
}

// ALSA's library writes every failed probe of a missing card to stderr, about ten lines each
// time SDL looks for a sound device; the output logs one line of its own when there is none.
void ignoreAlsaErrors(const char*, int, const char*, int, const char*, ...) {}
void silenceAlsa() {
  static std::once_flag once;
  std::call_once(once, [] {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;  // SDL cannot use ALSA either; the handle stays open for SDL
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&ignoreAlsaErrors);
  });
}

// Runs `work` on a thread of its own that nobody waits for.
void runDetached(std::function<void()> work) {
  std::thread([work = std::move(work)] {
    work();
    SDL_TLSCleanup();  // SDL keeps its error text per thread; this one is not SDL's own
  }).detach();
}

class SDLAudioStream;

std::mutex gDevicesMutex;
std::vector<std::weak_ptr<SDLAudioOutput::Device>> gDevices;

// Outputs still closing: SDL's audio is started anew only after they stopped it. Never
// destroyed, as a closer may outlive the program's static objects.
struct Closers {
  std::mutex mutex;
  std::condition_variable done;
  int running = 0;
};
Closers& closers() {
  static auto* all = new Closers;
  return *all;
}

// SDL tells of a lost device from its audio thread, whoever reads the event queue.
int watchDeviceEvents(void*, SDL_Event* event) {
  if (event->type == SDL_AUDIODEVICEREMOVED && !event->adevice.iscapture) {
    const uint32_t id = event->adevice.which;
    RunLoop::main().post([id] { SDLAudioOutput::deviceRemoved(id); });
  }
  return 1;
}
}  // namespace

// The one device and the streams mixed into it. Streams, the tail and the counts are guarded
// by `mix`, which the callback holds while it runs. The device is a PulseAudio server's, spoken
// to directly (see PulsePlayback), or else SDL's; lock order: `opening`, then the server
// connection's own lock, then `mix`.
struct SDLAudioOutput::Device : std::enable_shared_from_this<SDLAudioOutput::Device> {
  // Opening, on a thread of its own; guarded by `opening`.
  std::mutex opening;
  std::condition_variable attemptEnded;
  bool attempting = false;
  bool started = false;  // SDL's audio is started, on the driver it chose then
  bool restart = false;  // ... but that driver lost the server: start it anew
  bool ended = false;    // the output is gone: an attempt still running closes what it opens
  SDL_AudioDeviceID id = 0;

  bool isOpenLocked() const { return id || server; }

  // Set when open; read by the streams.
  int rate = 0;
  int channels = 0;
  long long bufferFrames = 0;

  std::mutex mix;
  std::vector<SDLAudioStream*> streams;
  std::vector<float> scratch;
  std::vector<float> tail;  // the last frames of streams closed after their source ended
  long long mixed = 0;      // device frames handed to the device since it opened
  Clock::time_point lastCallback = Clock::now();
  mutable long long heardFloor = 0;
  long long serverStreamStart = 0;  // device frame where the server's current stream began

  // The sound server's connection, when the device is one; set under `opening` and `mix`, read
  // under either. Last, so that it ends before what its thread uses.
  std::shared_ptr<PulsePlayback> server;

  // Starts opening the device unless it is open or being opened; the lock is held.
  static void beginOpening(const std::shared_ptr<Device>& self) {
    if (self->isOpenLocked() || self->attempting) return;
    self->attempting = true;
    runDetached([self] { self->attempt(); });
  }

  // Opens the device, waiting for the opener a bounded time. False when it is not open.
  static bool open(const std::shared_ptr<Device>& self) {
    std::unique_lock hold(self->opening);
    if (self->isOpenLocked()) return true;
    beginOpening(self);
    if (!self->attemptEnded.wait_for(hold, kOpenWait, [&] { return !self->attempting; })) {
      NSLog("SDL audio: the sound server does not answer");
      return false;
    }
    return self->isOpenLocked();
  }

  // On the opener thread: starts SDL's audio if needed and opens the device. A failure stops
  // SDL's audio again, so the next attempt chooses among the drivers afresh: a sound server
  // that was away at first is found once it is back, rather than the driver tried after it.
  void attempt() {
    {
      std::unique_lock hold(closers().mutex);
      closers().done.wait(hold, [] { return closers().running == 0; });
    }
    if (PulsePlayback::wanted() && connectServer()) return;
    bool fresh;
    {
      std::lock_guard hold(opening);
      fresh = !started || restart;
      restart = false;
    }
    if (fresh) stopAudio();
    bool ok = true;
    if (fresh) {
      // The name the sound server shows for the stream, whichever of SDL's drivers speaks to it.
      SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Lumeno");
      silenceAlsa();
      ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
      if (!ok) NSLog("SDL audio: no sound output: %s", SDL_GetError());
      if (ok) {  // SDL drops its watches when its events stop with the last subsystem
        SDL_DelEventWatch(&watchDeviceEvents, nullptr);
        SDL_AddEventWatch(&watchDeviceEvents, nullptr);
        std::lock_guard hold(opening);
        started = true;
      }
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = bufferFramesFor(want.freq);
    want.callback = &Device::callback;
    want.userdata = this;
    SDL_AudioDeviceID opened = 0;
    if (ok) {
      opened = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
      if (!opened) {
        NSLog("SDL audio: cannot open the device on %@: %s", std::string(SDL_GetCurrentAudioDriver()), SDL_GetError());
        stopAudio();
      }
    }
    bool outputEnded;
    {
      std::lock_guard hold(opening);
      outputEnded = ended;
      if (opened && !ended) {
        {
          std::lock_guard lock(mix);
          rate = have.freq;
          channels = have.channels;
          bufferFrames = have.samples;
          mixed = 0;
          heardFloor = 0;
          lastCallback = Clock::now();
        }
        id = opened;
        SDL_PauseAudioDevice(id, 0);  // silence until a stream plays
      }
      attempting = false;
      attemptEnded.notify_all();
    }
    if (outputEnded) {  // nobody is left to play through what this attempt opened
      if (opened) SDL_CloseAudioDevice(opened);
      stopAudio();
    }
  }

  // On the opener thread: connects to the sound server itself. False when none answers.
  bool connectServer() {
    const std::weak_ptr<Device> weak = weak_from_this();
    PulsePlayback::Hooks hooks;
    hooks.mix = [this](float* out, size_t frames, bool fresh) { return mixForServer(out, frames, fresh); };
    hooks.lost = [weak] {
      RunLoop::main().post([weak] {
        if (auto self = weak.lock()) loseAll({self});
      });
    };
    std::shared_ptr<PulsePlayback> connection = PulsePlayback::connect(kRate, kChannels, std::move(hooks), kOpenWait);
    if (!connection) return false;
    std::lock_guard hold(opening);
    if (!ended) {
      std::lock_guard lock(mix);
      rate = kRate;
      channels = kChannels;
      bufferFrames = kRate / 10;
      mixed = 0;
      heardFloor = 0;
      serverStreamStart = 0;
      server = std::move(connection);
    }
    attempting = false;
    attemptEnded.notify_all();
    return true;  // an ended output's connection closes here
  }

  // The server's stream asks for frames: none when nothing sounds, so that it ends.
  bool mixForServer(float* out, size_t frames, bool fresh) {
    std::lock_guard hold(mix);
    if (!soundingLocked(nullptr)) return false;
    if (fresh) serverStreamStart = mixed;
    mixLocked(out, frames);
    return true;
  }

  // Something began to sound: the server's stream opens, or takes it at once.
  void wake() {
    std::shared_ptr<PulsePlayback> connection;
    {
      std::lock_guard hold(opening);
      connection = server;
    }
    if (connection) connection->wake();
  }

  // What the server still holds is dropped, so a stop is silent at once, when nothing but
  // `except` (a stream that starts again from elsewhere) sounds.
  void dropIfQuiet(const SDLAudioStream* except) {
    std::shared_ptr<PulsePlayback> connection;
    {
      std::lock_guard hold(opening);
      connection = server;
    }
    if (!connection) return;
    connection->dropIf([&] {
      std::lock_guard hold(mix);
      if (soundingLocked(except)) return false;
      mixed = heardLocked();  // the rest was never heard
      return true;
    });
  }

  // Whether a stream other than `except`, or the tail, still has frames to play.
  bool soundingLocked(const SDLAudioStream* except) const;
  void mixLocked(float* out, size_t frames);
  static void loseAll(const std::vector<std::shared_ptr<Device>>& lost);

  // Stops SDL's audio if it is started. On the opener thread, or once no attempt runs.
  void stopAudio() {
    bool was;
    {
      std::lock_guard hold(opening);
      was = started;
      started = false;
    }
    if (was) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Closes the device and stops SDL's audio for good. Closing waits for SDL's audio thread,
  // which a hung sound server holds as long as it hangs: the caller bounds its wait.
  void end() {
    bool attemptRunning;
    {
      std::lock_guard hold(opening);
      ended = true;
      attemptRunning = attempting;
    }
    close();
    if (!attemptRunning) stopAudio();  // else the attempt stops it when it ends
  }

  void close() {
    SDL_AudioDeviceID was;
    std::shared_ptr<PulsePlayback> connection;
    {
      std::lock_guard hold(opening);
      was = id;
      id = 0;
      std::lock_guard lock(mix);
      connection = std::move(server);
      server.reset();
    }
    if (was) SDL_CloseAudioDevice(was);  // waits for a running callback
    connection.reset();                   // (outside the locks its thread takes)
  }

  // The device is gone: what it mixed is dropped and the next stream opens it anew.
  void lose();

  // Device frames heard by now: as the server tells of its stream; through SDL, what was handed
  // over, less the buffer the device still holds, plus the time since it took the last one.
  // Never backwards.
  long long heardLocked() const {
    long long heard;
    if (server) {
      // With no stream on the server, all that was handed over has played (or was dropped).
      const long long inStream = server->streamHeard();
      heard = inStream < 0 ? mixed : serverStreamStart + inStream;
    } else {
      double since = std::chrono::duration<double>(Clock::now() - lastCallback).count();
      heard = mixed - bufferFrames + static_cast<long long>(since * rate);
    }
    heard = std::max(std::min(heard, mixed), heardFloor);
    heardFloor = heard;
    return std::max(0LL, heard);
  }

  // Frames still to play before a stream started now is heard.
  long long queuedLocked() const { return mixed - heardLocked() + static_cast<long long>(tail.size()) / channels; }

  // Mixes the start of the tail; returns where it ends in this buffer.
  size_t playTail(float* out, size_t frames) {
    size_t n = std::min(frames, tail.size() / channels);
    for (size_t i = 0; i < n * channels; ++i) out[i] += tail[i];
    tail.erase(tail.begin(), tail.begin() + static_cast<long>(n * channels));
    return tail.empty() ? n : frames;
  }

  static void callback(void* userdata, Uint8* stream, int len);
};

namespace {

class SDLAudioStream : public AudioStream, public std::enable_shared_from_this<SDLAudioStream> {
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
    std::lock_guard hold(device_->mix);
    device_->streams.push_back(this);
    return true;
  }

  ~SDLAudioStream() override {
    if (!converter_) return;
    bool stopped;
    {
      std::lock_guard hold(device_->mix);
      stopped = stopped_ && !ended_;
      auto& list = device_->streams;
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
      // Closed after its source ended (a clip that finished): its last frames still play.
      if (running_ && ended_ && !lost_) {
        int bytes = SDL_AudioStreamAvailable(converter_);
        size_t start = device_->tail.size();
        device_->tail.resize(start + static_cast<size_t>(bytes) / sizeof(float));
        int got = std::max(0, SDL_AudioStreamGet(converter_, device_->tail.data() + start, bytes));
        device_->tail.resize(start + static_cast<size_t>(got) / sizeof(float));
      }
    }
    SDL_FreeAudioStream(converter_);
    if (stopped) device_->dropIfQuiet(nullptr);
  }

  void start() override {
    {
      std::lock_guard hold(device_->mix);
      if (running_) return;
      running_ = true;
      // Behind the last frames of a clip that just ended, so the two join without a gap.
      joining_ = !device_->tail.empty() || std::any_of(device_->streams.begin(), device_->streams.end(), [this](auto* s) {
                   return s != this && s->running_ && s->ended_ && SDL_AudioStreamAvailable(s->converter_) > 0;
                 });
      segmentStart_ = -1;
      segmentFrames_ = 0;
    }
    device_->wake();
  }

  void stop() override {
    {
      std::lock_guard hold(device_->mix);
      stopped_ = running_;
    }
    pause();
  }

  void pause() override {
    std::lock_guard hold(device_->mix);
    if (!running_) return;
    // What the device took is heard even so.
    playedBefore_ += segmentFrames_;
    segmentStart_ = -1;
    segmentFrames_ = 0;
    running_ = false;
  }

  void flush(const std::function<void()>& reposition) override {
    bool running;
    {
      std::lock_guard hold(device_->mix);
      if (reposition) reposition();
      SDL_AudioStreamClear(converter_);
      pulled_ = 0;
      playedBefore_ = 0;
      segmentStart_ = -1;
      segmentFrames_ = 0;
      ended_ = false;
      endPosted_ = false;
      running = running_;
      // Taken from the new place once the caller's turn of the main loop is over, so what it
      // sets with the seek (a fade-in's gain) holds from the new place's first frame.
      held_ = running;
    }
    if (!running) return;
    // The new place is heard next, not behind what the server still holds of the old one.
    device_->dropIfQuiet(this);
    RunLoop::main().post([weak = weak_from_this()] {
      if (auto self = weak.lock()) self->release();
    });
  }

  void release() {
    {
      std::lock_guard hold(device_->mix);
      held_ = false;
    }
    device_->wake();
  }

  long long framesPlayed() const override {
    std::lock_guard hold(device_->mix);
    long long heard = playedBefore_;
    if (segmentStart_ >= 0) heard += std::clamp(device_->heardLocked() - segmentStart_, 0LL, segmentFrames_);
    return std::min(pulled_, heard * rate_ / device_->rate);
  }

  void setDrainedHandler(std::function<void()> handler) override {
    std::lock_guard hold(device_->mix);
    handler_ = std::move(handler);
  }

  bool joining() const { return joining_; }
  bool ended() const { return ended_; }
  // Has frames still to play.
  bool sounding() const { return running_ && !lost_ && !held_ && (!ended_ || SDL_AudioStreamAvailable(converter_) > 0); }
  void lose() { lost_ = true; }

  // Adds this stream's next frames to out[from, frames) and returns where they end. Runs in
  // the callback.
  size_t mixInto(float* out, size_t frames, size_t from, std::vector<float>& scratch) {
    if (!running_ || lost_ || held_ || from >= frames) return from;
    const int deviceChannels = device_->channels;
    const size_t want = frames - from;
    // A buffer more than this one converted ahead: the end of the source is known a buffer
    // before its last frames play, in time to start the next clip behind them.
    const int ahead = static_cast<int>((want + device_->bufferFrames) * deviceChannels * sizeof(float));
    const size_t chunk = want * rate_ / device_->rate + 64;
    while (!ended_ && SDL_AudioStreamAvailable(converter_) < ahead) {
      scratch.resize(chunk * channels_);
      size_t got = source_(scratch.data(), chunk);
      if (got > 0) SDL_AudioStreamPut(converter_, scratch.data(), static_cast<int>(got * channels_ * sizeof(float)));
      pulled_ += static_cast<long long>(got);
      if (got < chunk) {
        ended_ = true;
        SDL_AudioStreamFlush(converter_);
      }
    }
    if (ended_ && !endPosted_) {
      endPosted_ = true;
      if (handler_) RunLoop::main().post(handler_);
    }
    scratch.resize(want * deviceChannels);
    int bytes = std::max(0, SDL_AudioStreamGet(converter_, scratch.data(), static_cast<int>(want * deviceChannels * sizeof(float))));
    size_t got = static_cast<size_t>(bytes) / (deviceChannels * sizeof(float));
    float* to = out + from * deviceChannels;
    for (size_t i = 0; i < got * deviceChannels; ++i) to[i] += scratch[i];
    if (got > 0) {
      if (segmentStart_ < 0) segmentStart_ = device_->mixed + static_cast<long long>(from);
      segmentFrames_ += static_cast<long long>(got);
      joining_ = false;
    }
    // An ended stream with frames left past this buffer holds back those joining behind it.
    return ended_ && SDL_AudioStreamAvailable(converter_) == 0 ? from + got : frames;
  }

 private:
  std::shared_ptr<Device> device_;
  int rate_;
  int channels_;
  Source source_;
  SDL_AudioStream* converter_ = nullptr;
  // Guarded by the device's mix lock.
  bool running_ = false;
  bool joining_ = false;    // waits for the frames ahead of it to play
  bool ended_ = false;      // the source has given its last frame
  bool endPosted_ = false;  // ... and the handler was told
  bool lost_ = false;       // the device went away under it
  bool stopped_ = false;    // stopped while it ran: what the device holds of it is not heard
  bool held_ = false;       // flushed: waits for the main loop's turn
  long long pulled_ = 0;        // source frames taken
  long long playedBefore_ = 0;  // device frames of earlier runs (before a pause)
  long long segmentStart_ = -1; // device frame where this run's first frame was mixed
  long long segmentFrames_ = 0; // device frames mixed in this run
  std::function<void()> handler_;
};

}  // namespace

void SDLAudioOutput::Device::lose() {
  close();
  {
    std::lock_guard hold(mix);
    for (SDLAudioStream* s : streams) s->lose();
    streams.clear();
    tail.clear();
  }
  std::lock_guard hold(opening);
  restart = true;
}

bool SDLAudioOutput::Device::soundingLocked(const SDLAudioStream* except) const {
  return !tail.empty() ||
         std::any_of(streams.begin(), streams.end(), [except](const SDLAudioStream* s) { return s != except && s->sounding(); });
}

void SDLAudioOutput::Device::mixLocked(float* out, size_t frames) {
  // Streams started behind others begin where the last of those ends in this buffer.
  size_t joinAt = playTail(out, frames);
  for (SDLAudioStream* s : streams) {
    if (s->joining()) continue;
    size_t end = s->mixInto(out, frames, 0, scratch);
    if (s->ended()) joinAt = std::max(joinAt, end);
  }
  for (SDLAudioStream* s : streams)
    if (s->joining()) s->mixInto(out, frames, joinAt, scratch);
  const size_t samples = frames * static_cast<size_t>(channels);
  for (size_t i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  mixed += static_cast<long long>(frames);
}

void SDLAudioOutput::Device::callback(void* userdata, Uint8* stream, int len) {
  auto* self = static_cast<Device*>(userdata);
  std::lock_guard hold(self->mix);
  auto* out = reinterpret_cast<float*>(stream);
  const size_t samples = static_cast<size_t>(len) / sizeof(float);
  std::memset(out, 0, samples * sizeof(float));
  self->mixLocked(out, samples / self->channels);
  self->lastCallback = Clock::now();
}

std::shared_ptr<SDLAudioOutput> SDLAudioOutput::create() {
  auto device = std::make_shared<Device>();
  {
    std::lock_guard hold(gDevicesMutex);
    gDevices.push_back(device);
  }
  return std::shared_ptr<SDLAudioOutput>(new SDLAudioOutput(device));
}

SDLAudioOutput::~SDLAudioOutput() {
  SDL_AudioDeviceID open;
  {
    std::lock_guard hold(device_->opening);
    open = device_->id;
  }
  if (open) SDL_PauseAudioDevice(open, 1);  // no callback from now on
  {
    std::lock_guard hold(closers().mutex);
    ++closers().running;
  }
  // Closing waits for SDL's audio thread (for as long as a hung sound server holds it) and then
  // for what the device still held to play out: nobody waits for it. The closer holds the device.
  runDetached([device = device_] {
    device->end();
    {
      std::lock_guard hold(closers().mutex);
      --closers().running;
    }
    closers().done.notify_all();
  });
  std::lock_guard hold(gDevicesMutex);
  std::erase_if(gDevices, [](const auto& d) { return d.expired(); });
}

void SDLAudioOutput::prepare() {
  std::lock_guard hold(device_->opening);
  Device::beginOpening(device_);
}

std::shared_ptr<AudioStream> SDLAudioOutput::openStream(int sampleRate, int channels, AudioStream::Source source) {
  if (!source) return nullptr;
  if (sampleRate <= 0 || channels <= 0 || channels > 8) {
    NSLog("SDL audio: cannot play %i Hz with %i channels", sampleRate, channels);
    return nullptr;
  }
  if (!Device::open(device_)) return nullptr;
  auto stream = std::make_shared<SDLAudioStream>(device_, sampleRate, channels, std::move(source));
  if (!stream->open()) return nullptr;
  return stream;
}

double SDLAudioOutput::latency() const {
  std::lock_guard hold(device_->mix);
  if (device_->rate <= 0) return 0;
  return static_cast<double>(device_->queuedLocked()) / device_->rate;
}

void SDLAudioOutput::deviceRemoved(uint32_t deviceId) {
  std::vector<std::shared_ptr<Device>> lost;
  {
    std::lock_guard hold(gDevicesMutex);
    for (const auto& weak : gDevices)
      if (auto d = weak.lock()) {
        std::lock_guard open(d->opening);
        if (d->id == deviceId) lost.push_back(d);
      }
  }
  if (!lost.empty()) Device::loseAll(lost);
}

void SDLAudioOutput::Device::loseAll(const std::vector<std::shared_ptr<Device>>& lost) {
  NSLog("SDL audio: the sound output was lost");
  for (const auto& d : lost) d->lose();
  NSNotificationCenter::defaultCenter().postNotificationName(AVAudioSessionMediaServicesWereLostNotification);
}
