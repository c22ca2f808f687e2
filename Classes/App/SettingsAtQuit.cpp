/*
 * Keeps the reason, if any, that the quit's save failed, and announces that the save is over.
 */
#include "Classes/App/SettingsAtQuit.h"

#include "platform/foundation/NSNotificationCenter.h"

namespace {
std::string unsavedAtQuit;
}  // namespace

const std::string& settingsUnsavedAtQuit() { return unsavedAtQuit; }

void settingsSavedAtQuit(std::string unsaved) {
    // Stored before posting, so observers calling settingsUnsavedAtQuit see this quit's result.
    unsavedAtQuit = std::move(unsaved);
    NSNotificationCenter::defaultCenter().postNotificationName(kSettingsSavedAtQuitNotification);
}
