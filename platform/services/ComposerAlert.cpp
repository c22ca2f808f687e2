#include "platform/services/ComposerAlert.h"

#include <memory>
#include <vector>

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/hosting/UIAlertView.h"

void showComposerAlert(UIView* in, const std::string& title, const std::string& message) {
  auto alert = std::make_shared<UIAlertView>(userLocalizedString(title), message, nullptr, userLocalizedString("OK"),
                                             std::vector<std::string>{});
  alert->showInView(in);
}

std::string notKeptMessage(const std::string& why) {
  return stringWithFormat(
      userLocalizedString("The message could not be kept (%@). Nothing was sent; your message is still here.").c_str(), why);
}
