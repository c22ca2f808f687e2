#pragma once
// What the user must learn as the reader ends: logged, and shown by the desktop (notify-send),
// whose notice outlives the window.

#include <string>

void tellTheDesktop(const std::string& text);
