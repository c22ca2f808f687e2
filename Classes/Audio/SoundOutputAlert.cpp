/*
 * Three sound-output alerts share one helper. It translates the title, the message and OK through
 * Language::get, shows the alert and returns it, so a caller can keep a reference.
 */
#include "Classes/Audio/SoundOutputAlert.h"

#include <string>
#include <vector>

#include "Classes/Core/Language.h"
#include "platform/ui/hosting/UIAlertView.h"

namespace {

std::shared_ptr<UIAlertView> showAlert(const std::string& title, const std::string& message) {
    // There is no delegate and no other button, so OK only closes the alert.
    auto alert = std::make_shared<UIAlertView>(Language::get(title, title), Language::get(message, message), nullptr,
                                               Language::get("OK", "OK"), std::vector<std::string>{});
    alert->show();
    return alert;
}

}  // namespace

std::shared_ptr<UIAlertView> showSoundOutputAlert() {
    return showAlert("Cannot Play Audio",
                     "The sound output cannot be opened. Check that a sound device is connected and free, then press "
                     "play again.");
}

std::shared_ptr<UIAlertView> showSoundOutputStalledAlert() {
    return showAlert("Cannot Play Audio",
                     "The sound output does not take the recitation, so it stopped. Check that the sound device "
                     "and its sound server answer, then press play again.");
}

std::shared_ptr<UIAlertView> showSoundOutputLostAlert() {
    return showAlert("Sound Output Lost",
                     "The sound output went away, so the recitation stopped. Press play to open it again.");
}
