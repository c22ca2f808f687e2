#pragma once
// The sound device through SDL2. One device is opened (on the first stream) and every player's
// stream is converted to its format and mixed into it, so any number of players can be open at
// once, also on drivers that allow a single open device. Played time is estimated from what
// the device has taken minus its buffer, advanced by the time since its last request.

#include <memory>

#include "platform/media/AudioOutput.h"

class SDLAudioOutput : public AudioOutput {
 public:
  // None when SDL's audio cannot be started (no driver).
  static std::shared_ptr<SDLAudioOutput> create();

  // None when the device cannot be opened (it is tried again on the next stream).
  std::shared_ptr<AudioStream> openStream(int sampleRate, int channels, AudioStream::Source source) override;

  struct Device;

 private:
  explicit SDLAudioOutput(std::shared_ptr<Device> device) : device_(std::move(device)) {}
  std::shared_ptr<Device> device_;  // shared with the streams, so it outlives the last one
};
