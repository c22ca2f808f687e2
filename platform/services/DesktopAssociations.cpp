/*
 * Finds which desktop entry handles a content type, trying three sources in order: the
 * mimeapps.list files, then the defaults.list and mimeinfo.cache caches, then a walk over the
 * .desktop entries that declare the type. The folders and desktop names come once from GLib and
 * XDG_CURRENT_DESKTOP in DesktopFolders. Every file goes through read(), which caps sizes and
 * passes over anything not a regular file. Limits that cut a search short are written as text into
 * notes_, and a default from the lists counts only where its program's command is found.
 */
#include "platform/services/DesktopAssociations.h"

#include <dirent.h>
#include <glib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

#include "platform/services/DesktopCommand.h"

namespace {
// Empty pieces are dropped and null reads as empty: "a::b:" gives {"a","b"}. The loop runs while
// start <= size so that the piece after the last colon is still seen.
std::vector<std::string> splitAtColons(const char* value) {
  const std::string text = value ? value : "";
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(':', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Calls `line` for each line until it returns true.
template <class F>
void eachLine(std::string_view text, F&& line) {
  // A trailing newline yields no empty last line; a "\r" before a newline stays part of the line.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (line(text.substr(start, end - start))) return;
    start = end + 1;
  }
}

// Up to the first ';', or the whole value when there is none: "a.desktop;b.desktop;" gives
// "a.desktop".
std::string_view firstEntry(std::string_view value) { return value.substr(0, value.find(';')); }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct CloseDir {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The names in a folder that do not begin with a dot, sorted as the shell's patterns list them;
// at most `cap` of them. The folder is opened so that no FIFO in its place can hold us.
std::vector<std::string> namesIn(const std::string& folder, size_t cap, bool& cut) {
  std::vector<std::string> names;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return names;
  std::unique_ptr<DIR, CloseDir> dir(fdopendir(fd));
  if (!dir) {
    close(fd);
    return names;
  }
  while (dirent* e = readdir(dir.get())) {
    // Skips ".", ".." and hidden names alike.
    if (e->d_name[0] == '.') continue;
    // The cap is checked before a name is added, so cut is set only when at least one name lies
    // past it. The names kept are the first ones readdir gives, sorted afterwards, not the first
    // in sorted order.
    if (names.size() >= cap) {
      cut = true;
      break;
    }
    names.emplace_back(e->d_name);
  }
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

// The folders as GLib gives them: read from the environment once per process (with the XDG
// defaults where a variable is unset or empty), as the rest of the desktop's libraries see them.
DesktopFolders DesktopFolders::fromEnvironment() {
  DesktopFolders folders;
  folders.configHome = g_get_user_config_dir();
  for (const gchar* const* dir = g_get_system_config_dirs(); *dir; ++dir) folders.configDirs.emplace_back(*dir);
  folders.dataHome = g_get_user_data_dir();
  for (const gchar* const* dir = g_get_system_data_dirs(); *dir; ++dir) folders.dataDirs.emplace_back(*dir);
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  folders.desktops = splitAtColons(desktop);
  // As xdg-open tells the desktops apart: by the whole value.
  const std::string named = desktop ? desktop : "";
  // Matched against the whole variable, not its pieces: "GNOME-Classic:GNOME" counts because it
  // begins with GNOME, but "ubuntu:GNOME" does not.
  folders.removalsHonoured =
      named.rfind("GNOME", 0) == 0 || named == "Cinnamon" || named == "X-Cinnamon" || named == "MATE";
  if (const char* prefix = std::getenv("XDG_MENU_PREFIX")) folders.menuPrefix = prefix;
  return folders;
}

std::optional<std::string> DesktopAssociations::listedDefault(std::string_view list, std::string_view type) {
  std::optional<std::string> found;
  bool inDefaults = false;
  const std::string key = std::string(type) + "=";
  eachLine(list, [&](std::string_view line) {
    // Each "[" line opens or closes the section. An empty value such as "text/html=" still ends
    // the search with an empty string, which fromLists passes over.
    if (startsWith(line, "[Default Applications]")) inDefaults = true;
    else if (startsWith(line, "[")) inDefaults = false;
    else if (inDefaults && startsWith(line, key)) found = std::string(firstEntry(line.substr(key.size())));
    return found.has_value();  // only the first line for the type counts
  });
  return found;
}

std::vector<std::string> DesktopAssociations::listedRemoved(std::string_view list, std::string_view type) {
  std::vector<std::string> removed;
  bool inRemoved = false;
  const std::string key = std::string(type) + "=";
  eachLine(list, [&](std::string_view line) {
    // Unlike listedDefault, every matching line in every [Removed Associations] section is
    // gathered, and each entry between ';' is trimmed: " a.desktop ; b.desktop;" gives
    // {"a.desktop","b.desktop"}.
    if (startsWith(line, "[")) inRemoved = startsWith(line, "[Removed Associations]");
    else if (inRemoved && startsWith(line, key)) {
      std::string_view rest = line.substr(key.size());
      for (;;) {
        const size_t semicolon = rest.find(';');
        const std::string_view entry = trimmed(rest.substr(0, semicolon));
        if (!entry.empty()) removed.emplace_back(entry);
        if (semicolon == std::string_view::npos) break;
        rest.remove_prefix(semicolon + 1);
      }
    }
    return false;
  });
  return removed;
}

std::optional<std::string> DesktopAssociations::cachedEntry(std::string_view cache, std::string_view type) {
  std::optional<std::string> found;
  const std::string key = std::string(type) + "=";
  eachLine(cache, [&](std::string_view line) {
    // The key may stand anywhere in the line, not only at its start.
    if (line.find(key) == std::string_view::npos) return false;
    // The line's second field between '=' signs, its first entry.
    std::string_view field = line.substr(line.find('=') + 1);
    field = field.substr(0, field.find('='));
    found = std::string(trimmed(firstEntry(field)));
    return true;
  });
  return found;
}

DesktopAssociations::EntryKeys DesktopAssociations::entryKeys(std::string_view entry, std::string_view type) {
  EntryKeys keys;
  bool execFound = false, nameFound = false, inDesktopEntry = false;
  int preferenceLines = 0;
  std::string_view preference;
  const std::string declaration = std::string(type) + ";";
  eachLine(entry, [&](std::string_view line) {
    // Any line in any section that holds "type;" marks the entry as declaring it, such as
    // "MimeType=text/html;image/png;" for "text/html".
    if (!keys.declares && line.find(declaration) != std::string_view::npos) keys.declares = true;
    if (line == "[Desktop Entry]") inDesktopEntry = true;
    else if (startsWith(line, "[")) inDesktopEntry = false;
    else if (inDesktopEntry && !nameFound && startsWith(line, "Name=")) {
      nameFound = true;
      keys.name = std::string(trimmed(line.substr(5)));
    }
    // The first Exec line in any section is taken, not only one in [Desktop Entry].
    if (!execFound && startsWith(line, "Exec")) {
      // "Exec=" or a localised "Exec[xx]="
      std::string_view rest = line.substr(4);
      if (startsWith(rest, "[")) {
        const size_t close = rest.find(']');
        // "Exec[de]=foo" leaves "=foo". A bracket that holds '=' is not taken as a locale, so that
        // line is not read as Exec.
        if (close != std::string_view::npos && rest.substr(1, close - 1).find('=') == std::string_view::npos)
          rest = rest.substr(close + 1);
      }
      if (startsWith(rest, "=")) {
        execFound = true;
        keys.exec = std::string(rest.substr(1));
      }
    }
    // The last such line gives the value, while preferenceLines counts repeats; the value runs
    // from the first '=' to any next one.
    if (line.find("InitialPreference=") != std::string_view::npos) {
      ++preferenceLines;
      preference = line.substr(line.find('=') + 1);
      preference = preference.substr(0, preference.find('='));
    }
    return false;
  });
  // Compared as whole numbers; a value that is not one (or given twice) is never preferred.
  keys.preference = 0;
  // No line gives 0, "InitialPreference=5" gives 5, and "x5" or two such lines give -1. The
  // 17-digit limit keeps the number below 10^17 before stol.
  if (preferenceLines > 1 || preference.size() > 17 ||
      !std::all_of(preference.begin(), preference.end(), [](char c) { return c >= '0' && c <= '9'; }))
    keys.preference = -1;
  else if (!preference.empty())
    keys.preference = std::stol(std::string(preference));
  return keys;
}

std::optional<std::string> DesktopAssociations::read(const std::string& path, size_t cap) {
  // Only a regular file is opened, and without waiting: what stands in its place (a FIFO, a
  // device) is passed over.
  if (!isFile(path)) return std::nullopt;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  // One byte beyond the cap is asked for, so that got > cap shows the file is longer without
  // reading all of it. For example, a size of 5000 with a cap of 4096 gives a 4097-byte buffer.
  std::string text(std::min<size_t>(static_cast<size_t>(st.st_size), cap) + 1, '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  text.resize(got);
  if (got > cap) {
    // Whole lines only: a line cut at the cap is not read.
    const size_t lastLine = text.rfind('\n', cap - 1);
    text.resize(lastLine == std::string::npos ? 0 : lastLine + 1);
    notes_.push_back(path + " is longer than " + std::to_string(cap) + " bytes; only its beginning was read");
  }
  return text;
}

std::vector<std::string> DesktopAssociations::dataApplications() const {
  // The user's folder comes ahead of the system ones, so its entries and caches are found first.
  std::vector<std::string> out = {folders_.dataHome + "/applications"};
  for (const auto& dir : folders_.dataDirs) out.push_back(dir + "/applications");
  return out;
}

std::optional<std::string> DesktopAssociations::fromLists(const std::string& type, std::vector<std::string>& removed) {
  // The search order is the config home, the system config dirs, then each applications folder.
  // Within each, a desktop's own list (for example "gnome-mimeapps.list" for GNOME) comes before
  // the plain one.
  std::vector<std::string> dirs = {folders_.configHome};
  dirs.insert(dirs.end(), folders_.configDirs.begin(), folders_.configDirs.end());
  for (const auto& applications : dataApplications()) dirs.push_back(applications);
  std::vector<std::string> prefixes;
  for (const auto& desktop : folders_.desktops) prefixes.push_back(lowered(desktop) + "-");
  prefixes.emplace_back();
  for (const auto& dir : dirs)
    for (const auto& prefix : prefixes) {
      const auto text = read(dir + "/" + prefix + "mimeapps.list", kMaxListBytes);
      if (!text) continue;
      // Only the lists of no one desktop may remove associations (GIO passes over the others').
      if (prefix.empty())
        for (auto& entry : listedRemoved(*text, type)) removed.push_back(std::move(entry));
      const auto entry = listedDefault(*text, type);
      // A listed default whose program command is not found is passed over, and the next list is
      // tried.
      if (entry && !entry->empty() && programInstalled(*entry)) return entry;
    }
  return std::nullopt;
}

std::optional<std::string> DesktopAssociations::fromCaches(const std::string& type) {
  for (const auto& applications : dataApplications())
    for (const std::string& prefix : {folders_.menuPrefix, std::string()})
      for (const char* file : {"defaults.list", "mimeinfo.cache"}) {
        const auto text = read(applications + "/" + prefix + file, kMaxCacheBytes);
        if (!text) continue;
        if (auto entry = cachedEntry(*text, type)) {
          // An empty first entry ends only this prefix's files; the next prefix and folder are
          // still tried.
          if (!entry->empty()) return entry;
          break;  // the first line naming the type counts, across both files
        }
      }
  return std::nullopt;
}

struct DesktopAssociations::Walk {
  std::string type;
  // The (device, inode) pairs of folders already walked, so that a folder reached twice through
  // links or through two data dirs is read once and a link loop ends.
  std::set<std::pair<dev_t, ino_t>> seen;
  // Holds the file name only; locate finds its path again.
  std::optional<std::string> best;
  // Because the start is -1, an entry whose preference is unreadable (-1) never wins, while one
  // without the key (0) can. On equal preference the entry found first is kept.
  long bestPreference = -1;
};

void DesktopAssociations::walk(const std::string& folder, int depth, Walk& w) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !w.seen.insert({st.st_dev, st.st_ino}).second) return;
  if (depth > kMaxFolderDepth) {
    notes_.push_back(folder + " is nested too deep; its entries were not read");
    return;
  }
  bool cut = false;
  // The name cap is four times the entry cap, since folders and other files share the listing.
  const auto names = namesIn(folder, 4 * static_cast<size_t>(kMaxEntriesRead), cut);
  if (cut) notes_.push_back(folder + " holds too many names; only some were read");
  std::vector<std::string> subfolders;
  for (const auto& name : names) {
    const std::string path = folder + "/" + name;
    // Subfolders are walked only after every file here, so at equal preference a file higher up
    // wins.
    if (isFolder(path)) {
      subfolders.push_back(path);
      continue;
    }
    // A name must be longer than ".desktop" and end with it.
    if (name.size() <= 8 || name.compare(name.size() - 8, 8, ".desktop") != 0) continue;
    if (entriesRead_ >= kMaxEntriesRead) {
      // entriesRead_ keeps counting past the cap, so the note is added once, for the first entry
      // over it.
      if (entriesRead_++ == kMaxEntriesRead)
        notes_.push_back("more than " + std::to_string(kMaxEntriesRead) + " desktop entries; the rest were not read");
      continue;
    }
    ++entriesRead_;
    const auto text = read(path, kMaxEntryBytes);
    if (!text) continue;
    const EntryKeys keys = entryKeys(*text, w.type);
    if (keys.declares && keys.preference > w.bestPreference) {
      w.bestPreference = keys.preference;
      w.best = name;
    }
  }
  for (const auto& sub : subfolders) walk(sub, depth + 1, w);
}

std::optional<std::string> DesktopAssociations::fromDeclaringEntries(const std::string& type) {
  Walk w;
  w.type = type;
  for (const auto& applications : dataApplications()) walk(applications, 0, w);
  return w.best;
}

std::optional<std::string> DesktopAssociations::locate(const std::string& entry) {
  // Takes the basename: "/x/foo.desktop" gives "foo.desktop".
  const std::string name = entry.substr(entry.rfind('/') == std::string::npos ? 0 : entry.rfind('/') + 1);
  std::vector<std::string> roots = {folders_.dataHome};
  roots.insert(roots.end(), folders_.dataDirs.begin(), folders_.dataDirs.end());
  for (const auto& root : roots) {
    const std::string applications = root + "/applications", applnk = root + "/applnk";
    if (!isFolder(applications) && !isFolder(applnk)) continue;
    // "vendor-app.desktop" may stand for vendor/app.desktop.
    if (const size_t dash = name.rfind('-'); dash != std::string::npos) {
      const std::string vendor = name.substr(0, dash), app = name.substr(name.find('-') + 1);
      for (const auto& base : {applications, applnk})
        if (isFile(base + "/" + vendor + "/" + app)) return base + "/" + vendor + "/" + app;
    }
    for (const auto& base : {applications, applnk}) {
      if (isFile(base + "/" + name)) return base + "/" + name;
      bool cut = false;
      // After that, only one level of subfolders is searched for the plain name.
      for (const auto& sub : namesIn(base, 4 * static_cast<size_t>(kMaxEntriesRead), cut))
        if (isFolder(base + "/" + sub) && isFile(base + "/" + sub + "/" + name)) return base + "/" + sub + "/" + name;
    }
  }
  return std::nullopt;
}

bool DesktopAssociations::programInstalled(const std::string& entry) {
  const auto path = locate(entry);
  if (!path) return false;
  const auto text = read(*path, kMaxEntryBytes);
  if (!text) return false;
  // The type is empty because only the Exec value is used here.
  const std::string exec = entryKeys(*text, "").exec;
  // The command is the first word of the trimmed Exec value: "  firefox %u" gives "firefox".
  const std::string_view command = trimmed(exec).substr(0, trimmed(exec).find_first_of(" \t"));
  return !command.empty() && DesktopCommand::onPath(std::string(command));
}

std::optional<DesktopProgram> DesktopAssociations::programFor(const std::string& type) {
  std::vector<std::string> removed;
  std::optional<std::string> entry = fromLists(type, removed);
  if (!entry) {
    entry = fromCaches(type);
    if (!entry) entry = fromDeclaringEntries(type);
    // Removals drop only a result from the caches or the walk, and only for the desktops
    // fromEnvironment marks; a default from the lists is kept.
    if (entry && folders_.removalsHonoured && std::find(removed.begin(), removed.end(), *entry) != removed.end()) {
      notes_.push_back(*entry + " is named under [Removed Associations] for " + type + "; it is not taken");
      entry.reset();
    }
  }
  if (!entry) return std::nullopt;
  DesktopProgram program{*entry, {}};
  if (const auto path = locate(*entry))
    if (const auto text = read(*path, kMaxEntryBytes)) program.name = entryKeys(*text, type).name;
  return program;
}
