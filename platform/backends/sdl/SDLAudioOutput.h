#pragma once
// The sound device: a PulseAudio or PipeWire server spoken to directly (PulsePlayback), or else
// SDL2's. One device is opened (at the first stream) and every player's stream is converted to
// its format and mixed into it, so any number of players can be open at once, also on drivers
// that allow a single open device. The device keeps a desktop player's buffer; a stream started
// while another one's last frames are still queued plays right behind them. On a server the
// device's stream runs only while something sounds, and a stop or a seek drops what it still
// holds. Played time is the server's; through SDL it is estimated from what the device has taken,
// less its buffer, advanced by the time since its last request.
//
// A sound server may take long to answer (or never): SDL's audio is started and the device
// opened on a thread of their own, and a stream waits for them a bounded time only; the device is
// closed on a thread of its own too, which nobody waits for. A failed opening stops SDL's audio again, so each
// play after it looks for a sound server afresh; a play without a device gets no stream, never a
// silent stand-in (SDL_AUDIODRIVER=dummy asks for SDL's silent output).

#include <cstdint>
#include <memory>

#include "platform/media/AudioOutput.h"

class SDLAudioOutput : public AudioOutput {
 public:
  static std::shared_ptr<SDLAudioOutput> create();
  ~SDLAudioOutput() override;

  void prepare() override;
  // None when the device cannot be opened in time; it is tried again on the next stream.
  std::shared_ptr<AudioStream> openStream(int sampleRate, int channels, AudioStream::Source source) override;
  double latency() const override;

  // SDL reported the device gone (its sound server went away): the streams fall silent, the
  // device opens anew at the next stream, and the audio session's lost notification is posted.
  // Runs on the main thread (SDL's event is watched and handed over).
  static void deviceRemoved(uint32_t deviceId);

  struct Device;

 private:
  explicit SDLAudioOutput(std::shared_ptr<Device> device) : device_(std::move(device)) {}
  std::shared_ptr<Device> device_;  // shared with the streams, the opener and the closer, so it outlives them
};
