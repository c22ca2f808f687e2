#include "platform/backends/sdl/PulsePlayback.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

// What the server holds for the stream once it plays: enough that a busy machine or a stall of
// the program does not run it dry. The start does not wait for it: a fresh stream is empty.
constexpr double kQueueSeconds = 0.3;
// The stream asks for more each time this much has played.
constexpr double kRequestSeconds = 0.05;
// The heard position moves on from the server's latest timing for this long at most.
constexpr double kTimingLastsSeconds = 0.5;

uint32_t bytesFor(double seconds, int rate, int channels) {
  return static_cast<uint32_t>(seconds * rate) * static_cast<uint32_t>(channels * sizeof(float));
}
}  // namespace

void PulsePlayback::LoopEnd::operator()(pa_threaded_mainloop* loop) const { pa_threaded_mainloop_free(loop); }
void PulsePlayback::ContextEnd::operator()(pa_context* context) const { pa_context_unref(context); }

bool PulsePlayback::wanted() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return !driver || !*driver || std::string_view(driver).rfind("pulse", 0) == 0;
}

PulsePlayback::PulsePlayback(int rate, int channels, Hooks hooks)
    : rate_(rate), channels_(channels), hooks_(std::move(hooks)) {}

std::unique_ptr<PulsePlayback> PulsePlayback::connect(int rate, int channels, Hooks hooks, std::chrono::milliseconds wait) {
  std::unique_ptr<PulsePlayback> self(new PulsePlayback(rate, channels, std::move(hooks)));
  self->loop_.reset(pa_threaded_mainloop_new());
  if (!self->loop_) return nullptr;
  pa_proplist* props = pa_proplist_new();
  pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Lumeno");
  pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "lumeno");
  pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
  self->context_.reset(pa_context_new_with_proplist(pa_threaded_mainloop_get_api(self->loop_.get()), "Lumeno", props));
  pa_proplist_free(props);
  if (!self->context_) return nullptr;
  pa_context_set_state_callback(self->context_.get(), &PulsePlayback::contextChanged, self.get());
  // A program's sound server is the desktop's to start, not the reader's.
  if (pa_context_connect(self->context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return nullptr;
  if (pa_threaded_mainloop_start(self->loop_.get()) < 0) return nullptr;
  self->running_ = true;
  // A server that does not answer is waited for a bounded time, without holding the lock that
  // libpulse's thread needs.
  const auto until = Clock::now() + wait;
  while (!self->connected()) {
    pa_threaded_mainloop_lock(self->loop_.get());
    const bool failed = !PA_CONTEXT_IS_GOOD(pa_context_get_state(self->context_.get()));
    pa_threaded_mainloop_unlock(self->loop_.get());
    if (failed || Clock::now() > until) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return self;
}

PulsePlayback::~PulsePlayback() {
  if (!running_) return;
  pa_threaded_mainloop_lock(loop_.get());
  dropLocked();
  pa_context_set_state_callback(context_.get(), nullptr, nullptr);
  pa_context_disconnect(context_.get());
  pa_threaded_mainloop_unlock(loop_.get());
  pa_threaded_mainloop_stop(loop_.get());  // never waits on the server: its thread only polls
}

bool PulsePlayback::connected() const {
  pa_threaded_mainloop_lock(loop_.get());
  const bool ready = ready_;
  pa_threaded_mainloop_unlock(loop_.get());
  return ready;
}

void PulsePlayback::contextChanged(pa_context* context, void* data) {
  auto* self = static_cast<PulsePlayback*>(data);
  const pa_context_state_t state = pa_context_get_state(context);
  if (state == PA_CONTEXT_READY) self->ready_ = true;
  else if (!PA_CONTEXT_IS_GOOD(state) && self->ready_) self->sayLostLocked();
}

void PulsePlayback::sayLostLocked() {
  if (lostSaid_) return;
  lostSaid_ = true;
  if (hooks_.lost) hooks_.lost();
}

void PulsePlayback::wake() {
  pa_threaded_mainloop_lock(loop_.get());
  if (ready_ && !lostSaid_) {
    if (!stream_) openStreamLocked();
    else if (pa_stream_get_state(stream_) == PA_STREAM_READY) writeLocked(pa_stream_writable_size(stream_));
  }
  pa_threaded_mainloop_unlock(loop_.get());
}

void PulsePlayback::dropIf(const std::function<bool()>& quiet) {
  pa_threaded_mainloop_lock(loop_.get());
  if (stream_ && quiet()) dropLocked();
  pa_threaded_mainloop_unlock(loop_.get());
}

void PulsePlayback::openStreamLocked() {
  pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(rate_), static_cast<uint8_t>(channels_)};
  pa_channel_map map;
  pa_channel_map_init_auto(&map, static_cast<unsigned>(channels_), PA_CHANNEL_MAP_DEFAULT);
  stream_ = pa_stream_new(context_.get(), "Recitation", &spec, &map);
  if (!stream_) return;
  pa_stream_set_state_callback(stream_, &PulsePlayback::streamChanged, this);
  pa_stream_set_write_callback(stream_, &PulsePlayback::streamWants, this);
  pa_stream_set_underflow_callback(stream_, &PulsePlayback::streamRanDry, this);
  pa_stream_set_latency_update_callback(stream_, &PulsePlayback::streamTimed, this);
  pa_buffer_attr attr;
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = bytesFor(kQueueSeconds, rate_, channels_);
  attr.minreq = bytesFor(kRequestSeconds, rate_, channels_);
  // Once the first request is written (all of the queue at once) it plays; after a run dry, as
  // soon as one request is in again.
  attr.prebuf = attr.minreq;
  attr.fragsize = static_cast<uint32_t>(-1);
  fresh_ = true;
  quiet_ = false;
  {
    std::lock_guard hold(timingMutex_);
    streaming_ = true;
    timed_ = false;
    playing_ = false;
    played_ = 0;
  }
  if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_AUTO_TIMING_UPDATE, nullptr, nullptr) < 0)
    dropLocked();
}

void PulsePlayback::dropLocked() {
  if (!stream_) return;
  pa_stream_set_write_callback(stream_, nullptr, nullptr);
  pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
  pa_stream_set_latency_update_callback(stream_, nullptr, nullptr);
  if (pa_stream_get_state(stream_) == PA_STREAM_CREATING) {
    // The server has not made it yet (it may be stopped): it can only be ended once made, so it
    // ends itself then, keeping this reference until it has.
    pa_stream_set_state_callback(stream_, &PulsePlayback::droppedChanged, nullptr);
  } else {
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);  // the server drops what it still holds of it
    pa_stream_unref(stream_);
  }
  stream_ = nullptr;
  std::lock_guard hold(timingMutex_);
  streaming_ = false;
  timed_ = false;
  played_ = 0;
}

void PulsePlayback::droppedChanged(pa_stream* stream, void*) {
  const pa_stream_state_t state = pa_stream_get_state(stream);
  if (state == PA_STREAM_READY) {
    pa_stream_disconnect(stream);
  } else if (!PA_STREAM_IS_GOOD(state)) {
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_unref(stream);
  }
}

void PulsePlayback::streamChanged(pa_stream* stream, void* data) {
  auto* self = static_cast<PulsePlayback*>(data);
  if (pa_stream_get_state(stream) == PA_STREAM_FAILED) self->sayLostLocked();
}

void PulsePlayback::streamWants(pa_stream*, size_t bytes, void* data) { static_cast<PulsePlayback*>(data)->writeLocked(bytes); }

void PulsePlayback::writeLocked(size_t bytes) {
  const size_t frameBytes = static_cast<size_t>(channels_) * sizeof(float);
  if (bytes == static_cast<size_t>(-1) || bytes < frameBytes) return;
  const size_t frames = bytes / frameBytes;
  buffer_.assign(frames * static_cast<size_t>(channels_), 0.0f);
  if (!hooks_.mix(buffer_.data(), frames, fresh_)) {
    quietLocked();
    return;
  }
  fresh_ = false;
  quiet_ = false;
  pa_stream_write(stream_, buffer_.data(), frames * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
  // The position follows each request, not only the automatic updates (up to 1.5 s apart).
  if (pa_operation* asked = pa_stream_update_timing_info(stream_, nullptr, nullptr)) pa_operation_unref(asked);
}

// Nothing sounds: the stream ends once what the server holds has played (it runs dry), unless
// something sounds again by then, such as the next clip, started a little late, that joins the
// last one's end.
void PulsePlayback::quietLocked() {
  quiet_ = true;
  if (fresh_) dropLocked();
}

void PulsePlayback::streamRanDry(pa_stream*, void* data) {
  auto* self = static_cast<PulsePlayback*>(data);
  if (self->quiet_) self->dropLocked();
}

void PulsePlayback::streamTimed(pa_stream*, void* data) { static_cast<PulsePlayback*>(data)->noteTimingLocked(); }

void PulsePlayback::noteTimingLocked() {
  const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
  if (!timing || timing->read_index_corrupt) return;
  const long long frameBytes = static_cast<long long>(channels_) * static_cast<long long>(sizeof(float));
  const long long inSink = static_cast<long long>(static_cast<double>(timing->sink_usec) * rate_ / 1e6);
  std::lock_guard hold(timingMutex_);
  timed_ = true;
  playing_ = timing->playing != 0;
  played_ = std::max(0LL, static_cast<long long>(timing->read_index) / frameBytes - inSink);
  timedAt_ = Clock::now();
}

long long PulsePlayback::streamHeard() const {
  std::lock_guard hold(timingMutex_);
  if (!streaming_) return -1;
  if (!timed_) return 0;
  if (!playing_) return played_;
  const double since = std::min(std::chrono::duration<double>(Clock::now() - timedAt_).count(), kTimingLastsSeconds);
  return played_ + static_cast<long long>(since * rate_);
}
