#pragma once
// The desktop's session bus as the program's libraries (SDL's, GLib's) and the helpers it
// starts see it. Where the session names none, libdbus starts one on demand (where dbus-launch
// is installed) that outlives the program: the program says there is none instead.

#include <string>

namespace SessionBus {
// The bus the session names: DBUS_SESSION_BUS_ADDRESS, else the user's bus socket in
// XDG_RUNTIME_DIR; empty when there is none.
std::string address();
// Names that address in the environment, or, with none, says there is no bus, so that no
// library starts one. Call before threads start; true when there is a bus.
bool settle();
// Says there is no bus from now on (one that does not answer counts as none).
void markAbsent();
}  // namespace SessionBus
