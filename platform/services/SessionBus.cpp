/*
 * Decides which session bus the process uses and writes that choice into DBUS_SESSION_BUS_ADDRESS,
 * with the "disabled:" marker standing for none; address only reads, while settle and markAbsent
 * change the environment.
 */
#include "platform/services/SessionBus.h"

#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {
// An address of no transport: libdbus and GLib refuse it at once and start nothing.
constexpr const char* kNoBus = "disabled:";
}  // namespace

std::string SessionBus::address() {
  const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // A variable already holding the marker, as set by an earlier settle or markAbsent, means no
  // bus.
  if (named && *named) return std::string(named) == kNoBus ? std::string() : std::string(named);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return {};
  const std::string socket = std::string(runtime) + "/bus";
  struct stat st {};
  // Only a socket owned by this user counts.
  if (stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != getuid()) return {};
  gchar* escaped = g_dbus_address_escape_value(socket.c_str());
  const std::string bus = std::string("unix:path=") + escaped;
  g_free(escaped);
  return bus;
}

bool SessionBus::settle() {
  const std::string bus = address();
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.empty() ? kNoBus : bus.c_str(), 1);
  return !bus.empty();
}

void SessionBus::markAbsent() { setenv("DBUS_SESSION_BUS_ADDRESS", kNoBus, 1); }
