/*
 * Logs the text, then shows it as a critical notice through notify-send without waiting; a
 * notify-send that cannot start is logged too.
 */
#include "platform/services/DesktopNotice.h"

#include "platform/foundation/Log.h"
#include "platform/services/DesktopCommand.h"

void tellTheDesktop(const std::string& text) {
    NSLog("%@", text);
    if (!DesktopCommand::exists("notify-send") ||
        !DesktopCommand::launch({"notify-send", "--app-name=Lumeno", "--urgency=critical", "--", "Lumeno", text}))
        NSLog("The notice could not be shown: notify-send is missing.");
}
