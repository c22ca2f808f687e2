#pragma once
// The desktop's program for a kind of file or link, read from its own association files as the
// desktop's opener (`xdg-open`, through `xdg-mime query default`) finds it:
//   1. the first entry a [Default Applications] line names in the mimeapps.list files (the
//      current desktops' own "<desktop>-mimeapps.list" first, in the config folders, then in the
//      applications folders of the data folders), where the entry's program is installed;
//   2. else the first line naming the type in the defaults.list and mimeinfo.cache files of the
//      applications folders;
//   3. else an entry that declares the type ("type;" in the entry), the highest
//      InitialPreference first, the first found among equals.
// On desktops whose opener honours [Removed Associations] (GIO's), an answer of steps 2 and 3
// that a mimeapps.list of no one desktop names there is none: the opener would not start it.
//
// These are outside files: a FIFO or a device in their place is never opened for reading, what is
// read of a file is capped (a longer file is read up to the cap, whole lines only), the walk of
// the entry folders visits each folder once (looping links) down to a bounded depth and reads a
// bounded number of entries. The reader may still be slow on a slow disk: ask it off the thread
// that draws.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DesktopFolders {
  std::string configHome;
  std::vector<std::string> configDirs;
  std::string dataHome;
  std::vector<std::string> dataDirs;
  std::vector<std::string> desktops;  // XDG_CURRENT_DESKTOP
  std::string menuPrefix;             // XDG_MENU_PREFIX
  // The desktop's opener hands links to GIO (GNOME, Cinnamon, MATE), which does not start what a
  // list names under [Removed Associations].
  bool removalsHonoured = false;
  // From the environment, with the XDG defaults where a variable is unset or empty; the folders
  // are read once per process.
  static DesktopFolders fromEnvironment();
};

struct DesktopProgram {
  std::string entry;  // "name.desktop"
  std::string name;   // the entry's Name; empty when it has none
};

class DesktopAssociations {
 public:
  static constexpr size_t kMaxListBytes = 1 << 20;
  static constexpr size_t kMaxCacheBytes = 4 << 20;
  static constexpr size_t kMaxEntryBytes = 256 << 10;
  static constexpr int kMaxFolderDepth = 8;
  static constexpr int kMaxEntriesRead = 50000;

  explicit DesktopAssociations(DesktopFolders folders) : folders_(std::move(folders)) {}

  // The program for `type` (e.g. "x-scheme-handler/mailto"); none when the desktop has none.
  std::optional<DesktopProgram> programFor(const std::string& type);
  // What was passed over while reading (files too large, folders not walked), for the log.
  const std::vector<std::string>& notes() const { return notes_; }

  // The parts of the files' text, by themselves.
  // The first entry a [Default Applications] line names for `type`; none when no line does.
  static std::optional<std::string> listedDefault(std::string_view list, std::string_view type);
  // The entries [Removed Associations] lines name for `type`.
  static std::vector<std::string> listedRemoved(std::string_view list, std::string_view type);
  // The first entry of the first line holding "type=" in a defaults.list or mimeinfo.cache.
  static std::optional<std::string> cachedEntry(std::string_view cache, std::string_view type);
  struct EntryKeys {
    std::string exec;   // the first Exec line's value, in any group
    std::string name;   // Name in [Desktop Entry]
    long preference = 0;  // InitialPreference
    bool declares = false;  // "type;" appears in the entry
  };
  static EntryKeys entryKeys(std::string_view entry, std::string_view type);

 private:
  std::optional<std::string> read(const std::string& path, size_t cap);
  std::optional<std::string> fromLists(const std::string& type, std::vector<std::string>& removed);
  std::optional<std::string> fromCaches(const std::string& type);
  std::optional<std::string> fromDeclaringEntries(const std::string& type);
  struct Walk;
  void walk(const std::string& folder, int depth, Walk& walk);
  // The entry file an entry name stands for, in the data folders; none when there is none.
  std::optional<std::string> locate(const std::string& entry);
  bool programInstalled(const std::string& entry);
  std::vector<std::string> dataApplications() const;

  DesktopFolders folders_;
  std::vector<std::string> notes_;
  int entriesRead_ = 0;
};
