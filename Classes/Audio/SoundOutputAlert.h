#pragma once
// The alert of a player that cannot open the sound output (no device, or one held elsewhere).

#include <memory>

class UIAlertView;

std::shared_ptr<UIAlertView> showSoundOutputAlert();
