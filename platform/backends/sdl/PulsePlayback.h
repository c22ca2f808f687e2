#pragma once
// Playback on a sound server that speaks PulseAudio's protocol (PulseAudio, or PipeWire's
// PulseAudio service), through libpulse. The connection stays open while the output lives; a
// stream exists only while something sounds. So the server's sink idles (and its card may sleep)
// while nothing plays, and a Play starts a fresh, empty stream whose first frames are heard as
// soon as the server's own player would hear them: nothing queued ahead of them.
//
// libpulse runs its own thread; every hook runs there with the connection's lock held, and the
// owner's locks are taken after it (never the other way round).

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

class PulsePlayback {
 public:
  struct Hooks {
    // Fills `frames` interleaved float frames (zeroed beforehand) and says whether anything
    // sounds; when nothing does, nothing is written and the stream ends once what the server
    // holds has played. `fresh`: the first frames of a new stream.
    std::function<bool(float* out, size_t frames, bool fresh)> mix;
    // The server went away or failed the stream; said once.
    std::function<void()> lost;
  };

  // Whether the server is to be asked for at all: SDL_AUDIODRIVER, which picks the output for
  // the whole program, is unset or names PulseAudio.
  static bool wanted();
  // Connects, waiting up to `wait` for the server to answer; none when it does not.
  static std::unique_ptr<PulsePlayback> connect(int rate, int channels, Hooks hooks, std::chrono::milliseconds wait);
  ~PulsePlayback();
  PulsePlayback(const PulsePlayback&) = delete;
  PulsePlayback& operator=(const PulsePlayback&) = delete;

  // Something sounds: opens a stream, or writes at once what the running one can take.
  void wake();
  // Ends the stream, and drops what the server still holds of it, if `quiet` (run with the
  // connection's lock held) says so.
  void dropIf(const std::function<bool()>& quiet);
  // Frames of the current stream heard so far, from the server's latest timing, moved on by the
  // time since (for half a second at most, so a server that stopped answering stops it); 0
  // before the server has said any, -1 with no stream. Any thread.
  long long streamHeard() const;

 private:
  PulsePlayback(int rate, int channels, Hooks hooks);
  bool connected() const;
  void openStreamLocked();
  void writeLocked(size_t bytes);
  void quietLocked();
  void dropLocked();
  void noteTimingLocked();
  void sayLostLocked();
  static void contextChanged(pa_context* context, void* self);
  static void streamChanged(pa_stream* stream, void* self);
  static void droppedChanged(pa_stream* stream, void* unused);
  static void streamWants(pa_stream* stream, size_t bytes, void* self);
  static void streamTimed(pa_stream* stream, void* self);
  static void streamRanDry(pa_stream* stream, void* self);

  struct LoopEnd {
    void operator()(pa_threaded_mainloop* loop) const;
  };
  struct ContextEnd {
    void operator()(pa_context* context) const;
  };

  const int rate_;
  const int channels_;
  Hooks hooks_;
  std::unique_ptr<pa_threaded_mainloop, LoopEnd> loop_;
  std::unique_ptr<pa_context, ContextEnd> context_;
  bool running_ = false;  // the loop's thread runs
  // Guarded by the connection's lock.
  pa_stream* stream_ = nullptr;
  bool ready_ = false;  // the server answered
  bool fresh_ = false;  // no frame written to the stream yet
  bool quiet_ = false;  // nothing sounded at the last request
  bool lostSaid_ = false;
  std::vector<float> buffer_;
  // The server's latest timing of the stream.
  mutable std::mutex timingMutex_;
  bool streaming_ = false;
  bool timed_ = false;
  bool playing_ = false;
  long long played_ = 0;
  std::chrono::steady_clock::time_point timedAt_;
};
