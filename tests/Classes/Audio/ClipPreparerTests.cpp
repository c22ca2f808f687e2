// The check every clip of a downloaded chapter passes before it is stored: LAME's kinds of clip
// pass it whole, and the same clips broken midway do not.

#include "Classes/Audio/ClipPreparer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::vector<uint8_t> mediaFixture(const std::string& name) {
  const char* root = std::getenv("LUMENO_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/tests/platform/media/fixtures/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(ClipPreparerTest, EveryKindOfWholeClipPassesAndTheSameClipBrokenMidwayDoesNot) {
  for (const char* name : {"tone_1s_44k_mono.mp3", "tone_1500ms_22k_stereo.mp3", "mpeg25_8k_mono.mp3",
                           "crc_32k_stereo.mp3", "vbr_xing_44k_mono.mp3", "free_44k_mono.mp3", "free_11k_stereo.mp3"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> clip = mediaFixture(name);
    ASSERT_GT(clip.size(), 1000u);
    EXPECT_EQ(ClipPreparer::check(clip), "");
    // From a third of the way on, every other byte is flipped.
    for (size_t i = clip.size() / 3; i < clip.size(); i += 2) clip[i] = static_cast<uint8_t>(~clip[i]);
    EXPECT_NE(ClipPreparer::check(clip), "");
  }
}
