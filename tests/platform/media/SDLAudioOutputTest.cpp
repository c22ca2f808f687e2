#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/backends/sdl/SDLAudioOutput.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AVAudioPlayer.h"

namespace {

// Through SDL's dummy driver, which takes audio at the real rate and lets only one device be
// open at a time: the device path, its played-time estimate and its end-of-clip report, in
// real time.
class SDLAudioOutputTest : public ::testing::Test {
 protected:
  // A clip's end is told as soon as its source has ended, while the output still holds its
  // last frames: the time until they are heard is kept with it.
  struct Events : AVAudioPlayerDelegate {
    int finished = 0;
    double stillQueued = 0;
    void audioPlayerDidFinishPlaying(AVAudioPlayer&, bool ok) override {
      finished += ok ? 1 : 100;
      stillQueued = AudioOutput::shared()->latency();
    }
  };

  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    output = SDLAudioOutput::create();
    if (!output) GTEST_SKIP() << "SDL has no audio driver here";
    AudioOutput::setShared(output);
  }
  void TearDown() override { AudioOutput::setShared(nullptr); }

  static std::shared_ptr<AVAudioPlayer> player(const std::string& fixture) {
    const char* root = std::getenv("LUMENO_SOURCE_DIR");
    NSError error;
    auto p = AVAudioPlayer::initWithContentsOfURL(
        std::string(root ? root : ".") + "/tests/platform/media/fixtures/" + fixture, &error);
    EXPECT_TRUE(p) << error.description();
    return p;
  }

  std::shared_ptr<SDLAudioOutput> output;
};

TEST_F(SDLAudioOutputTest, DevicePlaysAClipToItsEndInRealTime) {
  auto clip = player("tone_1s_44k_mono.mp3");
  ASSERT_TRUE(clip);
  Events events;
  clip->setDelegate(&events);

  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(clip->play());
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return clip->currentTime() >= 0.4; }, 5));
  double mid = clip->currentTime();
  EXPECT_LT(mid, 0.9);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return events.finished > 0; }, 5));
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(events.finished, 1);
  EXPECT_GE(elapsed + events.stillQueued, 0.9);  // not faster than the audio itself
  EXPECT_FALSE(clip->isPlaying());
}

// Two players open at once (the reading screen's, paused, and a Tajweed example; or a player a
// fade still holds) both play, each at its own rate and channel count, to their ends.
TEST_F(SDLAudioOutputTest, PlayersOpenAtOnceShareTheOneDevice) {
  auto first = player("tone_1s_44k_mono.mp3");
  auto second = player("tone_1500ms_22k_stereo.mp3");
  ASSERT_TRUE(first && second);
  Events firstEvents, secondEvents;
  first->setDelegate(&firstEvents);
  second->setDelegate(&secondEvents);
  ASSERT_TRUE(first->prepareToPlay());
  ASSERT_TRUE(second->prepareToPlay()) << "a second player could not open the output";

  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(first->play());
  ASSERT_TRUE(second->play());
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return second->currentTime() >= 0.5; }, 5));
  EXPECT_GT(first->currentTime(), 0.3);
  EXPECT_LT(second->currentTime(), 1.4);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return firstEvents.finished && secondEvents.finished; }, 6));
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(firstEvents.finished, 1);
  EXPECT_EQ(secondEvents.finished, 1);
  EXPECT_GE(elapsed + std::max(firstEvents.stillQueued, secondEvents.stillQueued), 1.4);  // the longer clip, in real time
}

// Stops, starts and chapter changes, with earlier players still held (paused or stopped) as a
// fade or a screen may hold them: every new player still plays.
TEST_F(SDLAudioOutputTest, EveryStartPlaysWhileEarlierPlayersAreHeld) {
  std::vector<std::shared_ptr<AVAudioPlayer>> held;
  for (int cycle = 0; cycle < 8; ++cycle) {
    auto clip = player(cycle % 2 ? "tone_1500ms_22k_stereo.mp3" : "tone_1s_44k_mono.mp3");
    ASSERT_TRUE(clip);
    ASSERT_TRUE(clip->play()) << "start " << cycle;
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return clip->currentTime() >= 0.05; }, 3)) << "start " << cycle;
    if (cycle % 3 == 2) clip->stop();
    else clip->pause();
    held.push_back(clip);
  }
  // A paused one resumes from where it was.
  auto& resumed = held.front();
  double at = resumed->currentTime();
  ASSERT_TRUE(resumed->play());
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return resumed->currentTime() >= at + 0.1; }, 3));
}

// No sound server and no card: SDL's look for a device (at the start and again at each play)
// leaves one line in the log that says why, not ALSA's own lines on stderr.
TEST(SDLAudioOutputWithoutDevice, SaysSoInOneLine) {
  unsetenv("SDL_AUDIODRIVER");
  const std::string folder =
      std::getenv("LUMENO_TEMP_DIR") ? std::getenv("LUMENO_TEMP_DIR") : std::filesystem::temp_directory_path().string();
  setenv("PULSE_SERVER", ("unix:" + folder + "/no-server").c_str(), 1);
  setenv("PIPEWIRE_REMOTE", (folder + "/no-server").c_str(), 1);
  const std::string stderrFile = folder + "/stderr.txt";
  fflush(stderr);
  const int saved = dup(2);
  const int file = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, 2);
  close(file);
  int lines, slow;
  {
    LogCapture log(false);
    auto output = SDLAudioOutput::create();
    for (int play = 0; play < 2; ++play) EXPECT_FALSE(output->openStream(44100, 1, [](float*, size_t) { return size_t(0); }));
    // Where the wait for the device ran out first, the search still running says why once it ends.
    RunLoop::main().runUntil([&] { return log.count("SDL audio:") > log.count("does not answer"); }, 60);
    lines = log.count("SDL audio:");
    slow = log.count("does not answer");
  }
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::ifstream in(stderrFile);
  const std::string written{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
  // One line a play. A machine slow enough to outlast the wait for the device (under a
  // sanitizer) says the server did not answer instead, and a search still running then says why
  // once it ends.
  if (slow == 0) {
    EXPECT_EQ(lines, 2) << "one line a play";
  }
  EXPECT_LE(slow, 2);
  EXPECT_GE(lines - slow, 1) << "no line says why";
  EXPECT_LE(lines - slow, 2);
  unsetenv("PULSE_SERVER");
  unsetenv("PIPEWIRE_REMOTE");
}

}  // namespace
