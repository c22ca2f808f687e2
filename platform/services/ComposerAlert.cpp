/*
 * Builds and shows the composers' alerts: a general one-button alert, the text for a message that
 * could not be kept, and the notice for a mail link that nothing took. The mail-link notice picks
 * one of three wordings from the link-opening outcome and hands it to the general alert.
 */
#include "platform/services/ComposerAlert.h"

#include <memory>
#include <vector>

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/hosting/UIAlertView.h"

void showComposerAlert(UIView* in, const std::string& title, const std::string& message) {
  // Only the title and the button go through the lookup; the message is shown exactly as given, so
  // callers look up their own wording first.
  auto alert = std::make_shared<UIAlertView>(userLocalizedString(title), message, nullptr, userLocalizedString("OK"),
                                             std::vector<std::string>{});
  alert->showInView(in);
}

std::string notKeptMessage(const std::string& why) {
  return stringWithFormat(
      userLocalizedString("The message could not be kept (%@). Nothing was sent; your message is still here.").c_str(), why);
}

void showMailLinkNotOpened(UIView* in, const UIApplication::LinkOpening& opening, const std::string& address) {
  using Outcome = UIApplication::LinkOpening::Outcome;
  if (opening.outcome == Outcome::opened) return;
  // No program at all gives "Cannot Open Link"; otherwise the wording names the program when one
  // is known. Address and program are wrapped as left-to-right isolates so they keep their order
  // inside right-to-left text.
  if (opening.outcome == Outcome::noProgram)
    showComposerAlert(in, "Cannot Open Link",
                      stringWithFormat(userLocalizedString("No program on this computer opens \"%@\" links.").c_str(),
                                       str::leftToRightIsolate("mailto:")));
  else if (opening.program.empty())
    showComposerAlert(in, "Mail Not Sent",
                      stringWithFormat(userLocalizedString("The desktop did not hand the mail to %@ to a mail program.").c_str(),
                                       str::leftToRightIsolate(address)));
  else
    showComposerAlert(in, "Mail Not Sent",
                      stringWithFormat(userLocalizedString("The mail program %@ did not open the mail to %@.").c_str(),
                                       str::leftToRightIsolate(opening.program), str::leftToRightIsolate(address)));
}
