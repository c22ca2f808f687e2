#include "Classes/Core/CaptionFont.h"

#include "Classes/Core/ChapterInfo.h"

namespace {
// Naskh alef height against the Latin capital height at one size.
constexpr double kArabicEnlargement = 1.25;
}  // namespace

UIFontPtr captionFont(const std::string& text, const std::string& name, double size) {
    return UIFont::fontWithName(name, ChapterInfo::isTextRTL(text) ? size * kArabicEnlargement : size);
}
