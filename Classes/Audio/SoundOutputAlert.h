#pragma once
// The alerts of the sound output: a player that cannot open it (no device, one held elsewhere,
// or a sound server that does not answer), an output that stopped taking sound, and an output
// lost while playing.

#include <memory>

class UIAlertView;

std::shared_ptr<UIAlertView> showSoundOutputAlert();
std::shared_ptr<UIAlertView> showSoundOutputStalledAlert();
std::shared_ptr<UIAlertView> showSoundOutputLostAlert();
