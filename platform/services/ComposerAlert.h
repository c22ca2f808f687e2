#pragma once
// The composers' notices: what became of a message and where it is kept.

#include <string>

#include "platform/ui/UIApplication.h"

class UIView;

// An alert with a looked-up title, the message as given and "OK"; shown in `in` (the window
// when null).
void showComposerAlert(UIView* in, const std::string& title, const std::string& message);
// Why a message could not be written, and that it is still in the open composer.
std::string notKeptMessage(const std::string& why);
// Where a mail link to `address` was handed over and nothing took it: "Mail Not Sent" naming the
// program the desktop has for mail, or what refused it where none is named; where the desktop
// has none, that no program opens mail links.
void showMailLinkNotOpened(UIView* in, const UIApplication::LinkOpening& opening, const std::string& address);
