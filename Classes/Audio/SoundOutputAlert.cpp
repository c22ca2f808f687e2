#include "Classes/Audio/SoundOutputAlert.h"

#include <string>
#include <vector>

#include "Classes/Core/Language.h"
#include "platform/ui/hosting/UIAlertView.h"

std::shared_ptr<UIAlertView> showSoundOutputAlert() {
    const std::string title = "Cannot Play Audio";
    const std::string message =
        "The sound output cannot be opened. Check that a sound device is connected and free, then press play again.";
    auto alert = std::make_shared<UIAlertView>(Language::get(title, title), Language::get(message, message), nullptr,
                                               Language::get("OK", "OK"), std::vector<std::string>{});
    alert->show();
    return alert;
}
