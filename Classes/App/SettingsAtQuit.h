#pragma once
// The settings as the quit leaves them. The shell saves them after kWillQuitNotification, then
// posts kSettingsSavedAtQuitNotification: what a screen put in them at the quit comes back at the
// next start only where settingsUnsavedAtQuit() is empty; where not, the screen keeps it
// elsewhere then, as the settings are lost.

#include <string>

inline constexpr const char* kSettingsSavedAtQuitNotification = "LumenoSettingsSavedAtQuit";

// Why the quit could not save the settings, for a sentence of the interface language; empty when
// they were saved.
const std::string& settingsUnsavedAtQuit();
// The shell, once the quit's save is done: `unsaved` as above, then the notification.
void settingsSavedAtQuit(std::string unsaved);
