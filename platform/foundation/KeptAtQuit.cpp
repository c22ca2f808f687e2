/*
 * Keeps a map under one settings key, with one entry per subject. Each change reads the whole map,
 * edits one entry and writes the map back, where it waits for the next settings save unless save
 * is called.
 */
#include "platform/foundation/KeptAtQuit.h"

#include "platform/foundation/NSUserDefaults.h"

namespace {
NSUserDefaults& settings() { return NSUserDefaults::standardUserDefaults(); }
}  // namespace

std::optional<Value> KeptAtQuit::find(const std::string& about) const {
  auto kept = settings().dictionaryForKey(settingsKey_);
  if (!kept) return std::nullopt;
  auto it = kept->find(about);
  if (it == kept->end()) return std::nullopt;
  return it->second;
}

void KeptAtQuit::keep(const std::string& about, Value what) {
  Value::Map kept = settings().dictionaryForKey(settingsKey_).value_or(Value::Map{});
  kept[about] = std::move(what);
  settings().setObject(Value(std::move(kept)), settingsKey_);
}

bool KeptAtQuit::drop(const std::string& about) {
  auto kept = settings().dictionaryForKey(settingsKey_);
  if (!kept || !kept->erase(about)) return false;
  // When the last entry goes, a null value is stored, which removes the settings key itself.
  settings().setObject(kept->empty() ? Value() : Value(std::move(*kept)), settingsKey_);
  return true;
}

void KeptAtQuit::save() const { settings().synchronize(); }
