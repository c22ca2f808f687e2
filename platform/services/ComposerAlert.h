#pragma once
// The composers' notices: what became of a message and where it is kept.

#include <string>

class UIView;

// An alert with a looked-up title, the message as given and "OK"; shown in `in` (the window
// when null).
void showComposerAlert(UIView* in, const std::string& title, const std::string& message);
// Why a message could not be written, and that it is still in the open composer.
std::string notKeptMessage(const std::string& why);
