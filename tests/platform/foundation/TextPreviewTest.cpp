// A preview of a text of any length: its start, cut between characters, marked when cut.

#include <gtest/gtest.h>

#include "platform/foundation/StringUtils.h"
#include "platform/foundation/TextPreview.h"

namespace {

TEST(TextPreviewTest, KeepsTheStartCutBetweenLettersAndTheirMarks) {
  std::string longArabic;
  for (int i = 0; i < 100000; ++i) longArabic += "بِ";  // a letter and its vowel sign
  struct Case {
    std::string text;
    size_t max;
    std::string expected;
  } cases[] = {
      {"", 5, ""},
      {"short", 5, "short"},
      {"shorter", 5, "short\u2026"},
      {"\xff\xfe" "abc", 10, "\uFFFD\uFFFD" "abc"},
      // Three letters, each with its mark: the third letter keeps its kasra.
      {longArabic, 5, "بِبِب\u0650\u2026"},
      {"a\u0301b\u0301c", 1, "a\u0301\u2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    EXPECT_EQ(previewOfText(c.text, c.max), c.expected);
  }
  const std::string cut = previewOfText(longArabic, 500);
  EXPECT_TRUE(str::isValidUtf8(cut));
  EXPECT_EQ(longArabic.rfind(cut.substr(0, cut.size() - 3), 0), 0u);
  EXPECT_EQ(str::toUtf32(cut).size(), 501u);  // 500 code points (the last one a mark) and "…"
}

}  // namespace
