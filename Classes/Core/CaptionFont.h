#pragma once
// The font of a small caption whose text may be Arabic or Latin.

#include <string>

#include "platform/text/UIFont.h"

// The named face at the size given, enlarged for Arabic script, whose letters stand lower than
// Latin capitals of the same size: an Arabic caption then reads as large as an English one.
UIFontPtr captionFont(const std::string& text, const std::string& name, double size);
