#pragma once
// A composition (a mail, a text message) being written when the program ended, kept in a file and
// noted in the settings by what it was about (a verse, "verse 2:255"): the next composer about the
// same thing offers what was typed in it again, once. That composition's end (sent, cancelled,
// or kept anew by a later quit) takes the note away and removes the file it was offered from;
// a file changed since it was kept is the user's, and stays.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/KeptAtQuit.h"
#include "platform/foundation/Value.h"

class KeptComposition {
 public:
  // `settingsKey` names the notes of this kind of composer; `folders` gives the folders a file
  // of it may be removed from.
  KeptComposition(std::string settingsKey, std::vector<std::string> (*folders)());

  // What the composition is about, set before it is written in: what was typed in the one kept
  // about it at the last quit (its fields by name), if any.
  std::optional<Value> offer(const std::string& topic);
  // The composition ended (sent, cancelled, saved elsewhere): nothing of it is offered again.
  void ended();
  // The program ends with the composition open, kept in `file` (empty: in no file): what was
  // typed in it is noted for its topic when `typed` holds something, and the note goes
  // otherwise. The settings are saved at once (their own save at the quit came first).
  void keptAtQuit(const std::string& file, std::optional<Value::Map> typed);

 private:
  // Removes the file the composition was offered from, as it was kept.
  void removeOfferedFile();
  KeptAtQuit notes_;
  std::vector<std::string> (*folders_)();
  std::string topic_;
  std::string offeredFile_;
  std::string offeredStamp_;
};
