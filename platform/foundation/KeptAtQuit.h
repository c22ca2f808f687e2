#pragma once
// What a screen was holding when the program last ended, kept in the settings under one name for
// that kind of screen, by what it was about (a verse, "2:255"): the screen offers it again when it
// next opens for the same thing, and drops it once that opening ends.

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class KeptAtQuit {
 public:
  explicit KeptAtQuit(std::string settingsKey) : settingsKey_(std::move(settingsKey)) {}

  std::optional<Value> find(const std::string& about) const;
  // Saved with the settings as the program ends (or by save()).
  void keep(const std::string& about, Value what);
  // False when nothing was kept for it.
  bool drop(const std::string& about);
  // Writes the settings now: for a keep or drop after the program's own last save.
  void save() const;

 private:
  std::string settingsKey_;
};
