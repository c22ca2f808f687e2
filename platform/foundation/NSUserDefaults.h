#pragma once
// The settings store. Two layers: registered defaults (never saved, never override a
// stored value) and stored values, saved by synchronize() to "<config>/defaults.bin".
//
// File layout (little endian): "LMDF", u32 version 1, u32 payload length, payload (one
// Value map in Value's binary form), u32 FNV-1a hash of the payload. It is written to a
// temporary file and renamed over the old one. A file that cannot be parsed, and anything in
// its place that is not a regular file (a folder, FIFO, socket or device, never opened), is
// logged and renamed to "defaults.bin.corrupt-<n>" (left where it is when that fails), and the
// store starts empty; so is a file far larger than settings take (never read in) and a link that
// loops. A file that cannot be read for lack of permission, or a link to a file that is not
// there, is left alone: the store runs on the defaults and never writes over it. A link to a
// file is saved through, so the link stays.
//
// Several processes may share the file (two readers on other Documents folders, lumeno --set):
// a save takes an exclusive lock on the file's folder, reads the file again and writes only the keys
// changed in this process over it, so no process writes back what it read before another saved.
// What the others saved is read at the next start (or reload). The lock is only tried: while
// another program holds it, a save keeps its changes, says so once in the log and is tried again
// on the main run loop until it goes through; only save() with a wait waits, and that boundedly.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/NSDate.h"
#include "platform/foundation/Value.h"

class NSUserDefaults {
public:
    static NSUserDefaults& standardUserDefaults();

    explicit NSUserDefaults(std::string filePath);
    const std::string& filePath() const { return path_; }

    void registerDefaults(const std::map<std::string, Value>& defaults);
    // Allowed numeric ranges, inclusive. A stored value outside its key's range, or one that
    // is not a number, reads as the registered default (clamped into the range when none is
    // registered), so no stored value takes a setting where the program cannot follow.
    void registerRanges(const std::map<std::string, std::pair<double, double>>& ranges);

    // Null when absent from both layers.
    Value objectForKey(const std::string& key) const;
    // Strings as stored, numbers as text; nullopt when absent or not text-like.
    std::optional<std::string> stringForKey(const std::string& key) const;
    long long integerForKey(const std::string& key) const; // 0 when absent
    float floatForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    std::optional<NSDate> dateForKey(const std::string& key) const;
    // A stored date more than a day after now was written under a wrong clock: nullopt, as if
    // never stored, so what waits on it (a reminder, a prompt) is set anew.
    std::optional<NSDate> pastDateForKey(const std::string& key) const;
    std::optional<Value::Bytes> dataForKey(const std::string& key) const;
    std::optional<Value::Array> arrayForKey(const std::string& key) const;
    std::optional<std::vector<std::string>> stringArrayForKey(const std::string& key) const;
    std::optional<Value::Map> dictionaryForKey(const std::string& key) const;

    void setObject(const Value& value, const std::string& key); // a null value removes the key
    void setBool(bool value, const std::string& key);
    void setInteger(long long value, const std::string& key);
    void setFloat(float value, const std::string& key);
    void setDouble(double value, const std::string& key);
    void setString(const std::string& value, const std::string& key);
    void setDate(const NSDate& value, const std::string& key);
    void setData(const Value::Bytes& value, const std::string& key);
    void setArray(const Value::Array& value, const std::string& key);
    void removeObjectForKey(const std::string& key);

    enum class SaveOutcome {
        Saved,    // written, or nothing to write
        LockHeld, // another program holds the settings' lock: the changes stay pending
        Failed,   // the file cannot be written (logged): the changes stay pending
    };
    // What becomes of changes that found the settings' lock held.
    enum class WhileLockHeld {
        KeepAndRetry, // said once in the log, and saved on the main run loop once the lock is free
        CallerSays,   // nothing logged, nothing retried: the caller reports the outcome and ends
    };
    // Writes the stored layer when it changed, waiting at most `lockWait` for another program
    // that holds the settings' lock. Where the lock stays held, a save that keeps its changes is
    // tried again on the main run loop every kRetrySeconds until it goes through. A save that
    // Failed says why in `why` when given.
    SaveOutcome save(std::chrono::milliseconds lockWait, WhileLockHeld whileHeld = WhileLockHeld::KeepAndRetry,
                     std::string* why = nullptr);
    // save() without waiting: true when saved.
    bool synchronize();
    static constexpr double kRetrySeconds = 1.0;
    // Changes made here and not saved yet.
    bool hasUnsavedChanges() const;
    // Stored values only (no registered ones).
    std::map<std::string, Value> storedValues() const;

    // Tests: drops both layers in memory and reads the file again.
    void reload();
    // Tests: drops the stored layer in memory, changes not yet saved included, and reads the
    // file again when next asked; the registered defaults stay.
    void forgetStoredValues();

private:
    void loadLocked() const;
    void retryLater();
    mutable std::mutex mutex_;
    std::string path_;
    mutable bool loaded_ = false;
    mutable std::map<std::string, Value> stored_;
    std::map<std::string, Value> registered_;
    std::map<std::string, std::pair<double, double>> ranges_;
    mutable bool unreadable_ = false;  // the file, or the link's file, is there but out of reach
    std::set<std::string> changed_;    // keys set or removed here since the last save
    bool dirty_ = false;
    bool unsavedSaid_ = false;  // a failed save was logged; said again only after one succeeds
    bool lockHeldSaid_ = false; // a save that found the lock held was logged, likewise
    std::atomic<bool> retryPending_{false};
    // The retry's tie to this store: a timer that outlives it does nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
