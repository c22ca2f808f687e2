/*
 * Notes, in the settings under the composer's key, what was typed in a composition that was open
 * at a quit, by topic, together with the file it was kept in and that file's stamp. offer() must
 * come first: it sets the topic and remembers the offered file and stamp. ended() and keptAtQuit()
 * then drop or replace the note and remove the offered file, but only when it lies in one of the
 * composer's folders and its stamp is unchanged.
 */
#include "platform/services/KeptComposition.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/NSFileManager.h"

namespace {

// The file as it stands: its size and the time it was last written; empty when it is not there.
std::string stampOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  // For a 120-byte file the stamp is "120 " followed by the seconds, a dot and the nanoseconds of
  // its last write, so a change to either the size or the time shows.
  return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

bool inFolder(const std::string& path, const std::string& folder) {
  // The folder is matched with a "/" after it, so "/a/b" does not take "/a/bc/x"; any "/.." in the
  // path is refused.
  return !folder.empty() && path.rfind(folder + "/", 0) == 0 && path.find("/..") == std::string::npos;
}

}  // namespace

KeptComposition::KeptComposition(std::string settingsKey, std::vector<std::string> (*folders)())
    : notes_(std::move(settingsKey)), folders_(folders) {}

std::optional<Value> KeptComposition::offer(const std::string& topic) {
  topic_ = topic;
  std::optional<Value> kept = notes_.find(topic);
  // A missing note, or one that is not a map, offers nothing and leaves the offered file and stamp
  // as they were.
  if (!kept || !kept->map()) return std::nullopt;
  const std::string* file = (*kept)["file"].string();
  const std::string* stamp = (*kept)["stamp"].string();
  // Missing fields become empty strings, and an empty file makes removeOfferedFile do nothing.
  offeredFile_ = file ? *file : std::string();
  offeredStamp_ = stamp ? *stamp : std::string();
  NSLog("What was being written about %@ at the last quit (%@) is offered again", topic, offeredFile_);
  return kept;
}

void KeptComposition::ended() {
  // Saved only when a note was actually dropped.
  if (!topic_.empty() && notes_.drop(topic_)) notes_.save();
  removeOfferedFile();
}

void KeptComposition::keptAtQuit(const std::string& file, std::optional<Value::Map> typed) {
  removeOfferedFile();
  // Without an earlier offer() the topic is empty, so nothing is noted or dropped.
  if (topic_.empty()) return;
  if (typed) {
    (*typed)["file"] = file;
    (*typed)["stamp"] = stampOf(file);
    notes_.keep(topic_, Value(std::move(*typed)));
  } else {
    notes_.drop(topic_);
  }
  notes_.save();
}

// Only a file of this composer's folders is removed, whatever the settings say, and only as it
// was kept: one the user has since edited is theirs.
void KeptComposition::removeOfferedFile() {
  // exchange clears the members first, so a file is tried once only, even when its removal fails.
  const std::string file = std::exchange(offeredFile_, std::string());
  const std::string stamp = std::exchange(offeredStamp_, std::string());
  const std::vector<std::string> folders = folders_();
  if (file.empty() || std::none_of(folders.begin(), folders.end(), [&](const std::string& f) { return inFolder(file, f); }))
    return;
  const std::string now = stampOf(file);
  // A file that is already gone leaves nothing to do.
  if (now.empty()) return;
  if (now != stamp) {
    NSLog("%@, kept at the last quit, was changed since: it stays", file);
    return;
  }
  std::string why;
  if (!NSFileManager::defaultManager().removeItemAtPath(file, &why))
    NSLog("The file kept at the last quit (%@) could not be removed: %@", file, why);
}
