#include "platform/services/URLOpener.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <set>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/DesktopCommand.h"

namespace {
bool refusedScheme(const std::string& scheme) {
  return scheme == "file" || scheme == "data" || scheme == "javascript" || scheme == "vbscript" ||
         scheme == "about";
}

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfo = std::unique_ptr<GAppInfo, GObjectUnref>;
struct KeyFileFree {
  void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
struct StrvFree {
  void operator()(gchar** list) const { g_strfreev(list); }
};

// The defaults of the mimeapps.list files (the current desktop's own lists first), then the
// associations the desktop entry caches (mimeinfo.cache) hold. An entry that is missing, hidden
// or whose program is not installed is passed over.
std::optional<std::string> associatedEntry(const std::string& type) {
  AppInfo info(g_app_info_get_default_for_type(type.c_str(), FALSE));
  const char* id = info ? g_app_info_get_id(info.get()) : nullptr;
  if (!id) return std::nullopt;
  return std::string(id);
}

// What the desktop falls back on where no list names a program (the user's folder of desktop
// entries is often left without its cache): an entry that declares the type itself, the highest
// InitialPreference first, and the first found among equals. The user's folder comes first, and
// an entry there stands for the entry of the same name further on.
std::optional<std::string> declaringEntry(const std::string& type) {
  namespace fs = std::filesystem;
  std::vector<std::string> folders = {g_get_user_data_dir()};
  for (const gchar* const* dir = g_get_system_data_dirs(); *dir; ++dir) folders.emplace_back(*dir);
  std::set<std::string> seen;
  std::optional<std::string> best;
  long bestPreference = -1;
  for (const auto& folder : folders) {
    const fs::path applications = fs::path(folder) / "applications";
    std::error_code ec;
    for (fs::recursive_directory_iterator it(applications, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path& path = it->path();
      if (path.extension() != ".desktop" || !it->is_regular_file(ec)) continue;
      std::string id = path.lexically_relative(applications).string();
      for (char& c : id)
        if (c == '/') c = '-';
      if (!seen.insert(id).second) continue;
      std::unique_ptr<GKeyFile, KeyFileFree> file(g_key_file_new());
      if (!g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_NONE, nullptr)) continue;
      std::unique_ptr<gchar*, StrvFree> types(g_key_file_get_string_list(
          file.get(), G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_MIME_TYPE, nullptr, nullptr));
      bool declared = false;
      for (gchar** t = types.get(); t && *t && !declared; ++t) declared = type == *t;
      if (!declared) continue;
      const long preference =
          g_key_file_get_integer(file.get(), G_KEY_FILE_DESKTOP_GROUP, "InitialPreference", nullptr);
      if (preference <= bestPreference) continue;
      // Only an entry the desktop could start: shown, well formed, its program installed.
      AppInfo entry(G_APP_INFO(g_desktop_app_info_new_from_filename(path.c_str())));
      if (!entry) continue;
      bestPreference = preference;
      best = path.filename().string();
    }
  }
  return best;
}
}  // namespace

URLOpener& URLOpener::shared() {
  static URLOpener opener;
  return opener;
}

bool URLOpener::schemeOf(const std::string& url, std::string& scheme) {
  if (url.empty() || url.size() > kMaxURLLength) return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;  // no control characters reach a helper program
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    if (!(std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.')))) return false;
  }
  scheme = url.substr(0, colon);
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return true;
}

void URLOpener::registerSchemeHandler(const std::string& scheme, Handler handler) {
  std::string s;
  if (!schemeOf(scheme + ":", s)) return;
  std::lock_guard lock(mutex_);
  handlers_[s] = std::move(handler);
}

void URLOpener::unregisterSchemeHandler(const std::string& scheme) {
  std::string s;
  if (!schemeOf(scheme + ":", s)) return;
  std::lock_guard lock(mutex_);
  handlers_.erase(s);
}

bool URLOpener::canOpenURL(const std::string& url) {
  std::string scheme;
  if (!schemeOf(url, scheme) || refusedScheme(scheme)) return false;
  {
    std::lock_guard lock(mutex_);
    if (handlers_.count(scheme)) return true;
  }
  return desktopHandler(scheme).has_value();
}

std::optional<std::string> URLOpener::desktopHandler(const std::string& name) {
  std::string scheme;
  if (!schemeOf(name + ":", scheme) || refusedScheme(scheme)) return std::nullopt;
  const std::string type = "x-scheme-handler/" + scheme;
  if (auto entry = associatedEntry(type)) return entry;
  return declaringEntry(type);
}

bool URLOpener::openURL(const std::string& url) {
  std::string scheme;
  if (!schemeOf(url, scheme) || refusedScheme(scheme)) {
    NSLog("openURL: refusing %@", url.substr(0, 200));
    return false;
  }
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    auto it = handlers_.find(scheme);
    if (it != handlers_.end()) handler = it->second;
  }
  if (handler) return handler(url);
  if (!desktopHandler(scheme)) {
    NSLog("openURL: no application handles %@ links", scheme);
    return false;
  }
  return DesktopCommand::launch({"xdg-open", url});
}

bool URLOpener::openExpectingAnswer(const std::string& url, const std::string& answerURL,
                                    std::function<void()> failed) {
  std::string scheme, answerScheme;
  if (!schemeOf(url, scheme) || refusedScheme(scheme) || !schemeOf(answerURL, answerScheme)) return false;
  // Told later, never inside this call.
  auto fail = [failed](const std::string& why) {
    NSLog("%@", why);
    if (failed) RunLoop::main().post(failed);
  };
  // Whether the desktop hands back the answer is the desktop's to say, an own scheme's too.
  if (!desktopHandler(answerScheme))
    fail("openURL: the desktop hands " + answerScheme + " links to no program; " + scheme + " is not opened");
  else if (!desktopHandler(scheme))
    fail("openURL: no application handles " + scheme + " links");
  else
    DesktopCommand::launchWatched({"xdg-open", url}, [fail](std::optional<int> status) {
      if (status != 0) fail("openURL: the desktop's opener ended with " + std::to_string(status.value_or(-1)));
    });
  return true;
}

void URLOpener::resetForTesting() {
  std::lock_guard lock(mutex_);
  handlers_.clear();
}
