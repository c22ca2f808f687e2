#include "platform/foundation/NSUserDefaults.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtils.h"

namespace {

constexpr char kMagic[4] = {'L', 'M', 'D', 'F'};
constexpr uint32_t kVersion = 1;

uint32_t fnv1a(const uint8_t* p, size_t n)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 16777619u;
    }
    return h;
}

void putU32(Value::Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t getU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Parses a whole settings file; nullopt and a reason when it is not one.
std::optional<Value::Map> parseFile(const Value::Bytes& data, std::string& why)
{
    if (data.size() < 16 || std::memcmp(data.data(), kMagic, 4) != 0) {
        why = "not a settings file";
        return std::nullopt;
    }
    if (getU32(data.data() + 4) != kVersion) {
        why = "unknown version";
        return std::nullopt;
    }
    const uint32_t length = getU32(data.data() + 8);
    if (length != data.size() - 16) {
        why = "wrong length (truncated?)";
        return std::nullopt;
    }
    const uint8_t* payload = data.data() + 12;
    if (getU32(payload + length) != fnv1a(payload, length)) {
        why = "checksum mismatch";
        return std::nullopt;
    }
    auto value = Value::decode(payload, length, &why);
    if (!value)
        return std::nullopt;
    if (!value->map()) {
        why = "top level is not a map";
        return std::nullopt;
    }
    return *value->map();
}

bool parsesAsNumber(const std::string& text)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}


// Removes the partial files a writer killed mid-write left beside the file (the atomic write's
// "<file>.partial-XXXXXX"). A writer holds its partial file locked until it is renamed, so one
// in use, by this or another process, is left alone; so is one made in the last minute, which
// a writer may not have locked yet.
int removeAbandonedPartials(const std::string& path)
{
    constexpr time_t kWriterGraceSeconds = 60;
    const time_t now = ::time(nullptr);
    const std::string folder = str::deletingLastPathComponent(path);
    const std::string prefix = str::lastPathComponent(path) + ".partial-";
    int removed = 0;
    for (const std::string& name : NSFileManager::defaultManager().contentsOfDirectoryAtPath(folder).value_or(
             std::vector<std::string>{})) {
        if (!str::hasPrefix(name, prefix))
            continue;
        const std::string partial = str::appendPathComponent(folder, name);
        const int fd = ::open(partial.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Still the same file under that name once the lock is ours (not renamed meanwhile).
        struct stat held{}, named{};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && now - held.st_mtime >= kWriterGraceSeconds &&
            ::lstat(partial.c_str(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino &&
            ::unlink(partial.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

// What stands where the settings file should be, when it is not a regular file.
const char* nonRegularKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "something else";
}

// Far more than the settings ever hold: anything larger is not one, and is not read into memory.
constexpr off_t kMaxFileSize = 16 << 20;

// Where the settings are written: through a link to a file, so the link stays; else the path.
std::string writtenPath(const std::string& path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || ::stat(path.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// The settings file as it is now, without setting anything aside: empty when there is none yet,
// nullopt when it cannot be read or parsed.
std::optional<Value::Map> currentFile(const std::string& path)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? std::optional<Value::Map>(Value::Map{}) : std::nullopt;
    if (!S_ISREG(st.st_mode) || st.st_size > kMaxFileSize)
        return std::nullopt;
    auto data = NSFileManager::defaultManager().contentsAtPath(path);
    std::string why;
    return data ? parseFile(*data, why) : std::nullopt;
}

// Holds the lock every writer of the settings file takes, in this process or another, for its
// read, merge and write: the lock of its folder, so no file is added beside it. Another program
// holding it is waited for at most `wait`.
class WriterLock {
public:
    WriterLock(const std::string& written, std::chrono::milliseconds wait)
        : fd_(::open(folderOf(written).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        constexpr auto kPause = std::chrono::milliseconds(20);
        const auto giveUp = std::chrono::steady_clock::now() + wait;
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= giveUp) {
                held_ = errno != EWOULDBLOCK;  // a folder that takes no lock is written unlocked, as before
                return;
            }
            std::this_thread::sleep_for(kPause);
        }
    }
    ~WriterLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    // False while another program holds it.
    bool held() const { return held_; }
    static std::string folderOf(const std::string& path)
    {
        const std::string folder = str::deletingLastPathComponent(path);
        return folder.empty() ? "." : folder;
    }

private:
    int fd_;
    bool held_ = true;
};

} // namespace

NSUserDefaults& NSUserDefaults::standardUserDefaults()
{
    static NSUserDefaults defaults(str::appendPathComponent(Paths::config(), "defaults.bin"));
    return defaults;
}

NSUserDefaults::NSUserDefaults(std::string filePath) : path_(std::move(filePath)) {}

void NSUserDefaults::loadLocked() const
{
    if (loaded_)
        return;
    loaded_ = true;
    unreadable_ = false;
    stored_.clear();
    const std::string written = writtenPath(path_);
    if (const int removed = removeAbandonedPartials(written))
        NSLog("Removed %i unfinished settings file(s) left beside %@", removed, written);
    NSFileManager& fm = NSFileManager::defaultManager();
    struct stat st{};
    std::string why;
    if (::stat(path_.c_str(), &st) != 0) {
        const int code = errno;
        struct stat link{};
        if (code == ENOENT && ::lstat(path_.c_str(), &link) != 0)
            return; // none yet
        if (code != ELOOP) {
            // A link to what is not there (a disk not mounted) or a folder closed to us: kept
            // for when it is back.
            unreadable_ = true;
            NSLog("Warning: settings file %@ cannot be reached (%s); using defaults and leaving it unchanged", path_,
                  std::strerror(code));
            return;
        }
        why = std::strerror(code);
    }
    std::optional<std::vector<uint8_t>> data;
    std::optional<Value::Map> map;
    if (!why.empty()) {
        // A link that leads round in circles can never be read: set aside below.
    } else if (!S_ISREG(st.st_mode)) {
        // Never opened: a FIFO would block the start until some writer came.
        why = std::string("it is ") + nonRegularKind(st.st_mode) + ", not a regular file";
    } else if (st.st_size > kMaxFileSize) {
        why = "it is " + std::to_string(st.st_size) + " bytes long, far more than settings take";
    } else if (data = fm.contentsAtPath(path_); !data) {
        const int code = errno;
        why = std::strerror(code);
        if (code == EACCES || code == EPERM) {
            // Not damaged, only closed to us: keep it for when its permissions are fixed.
            unreadable_ = true;
            NSLog("Warning: settings file %@ cannot be read (%@); using defaults and leaving it unchanged", path_,
                  why);
            return;
        }
    } else {
        map = parseFile(*data, why);
    }
    if (map) {
        stored_ = std::move(*map);
        return;
    }
    // Keep the bad file for inspection and start from the defaults.
    std::string aside;
    for (int n = 1; n < 1000; ++n) {
        aside = path_ + ".corrupt-" + std::to_string(n);
        if (!fm.fileExistsAtPath(aside))
            break;
    }
    if (std::rename(path_.c_str(), aside.c_str()) == 0)
        NSLog("Settings file %@ cannot be read (%@); moved to %@, using defaults", path_, why, aside);
    else
        NSLog("Settings file %@ cannot be read (%@) nor moved aside (%s); using defaults", path_, why,
              std::strerror(errno));
}

void NSUserDefaults::registerDefaults(const std::map<std::string, Value>& defaults)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [key, value] : defaults)
        registered_[key] = value;
}

void NSUserDefaults::registerRanges(const std::map<std::string, std::pair<double, double>>& ranges)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [key, range] : ranges)
        ranges_[key] = range;
}

Value NSUserDefaults::objectForKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    auto registered = registered_.find(key);
    auto range = ranges_.find(key);
    if (auto it = stored_.find(key); it != stored_.end()) {
        if (range == ranges_.end())
            return it->second;
        const auto [low, high] = range->second;
        const std::optional<std::string> text = it->second.isNumber() ? std::nullopt : it->second.stringValue();
        const bool numeric = it->second.isNumber() || (text && parsesAsNumber(*text));
        const double v = it->second.doubleValue();
        if (numeric && v >= low && v <= high)
            return it->second;
        if (registered == registered_.end())
            return Value(numeric && std::isfinite(v) ? std::clamp(v, low, high) : low);
    }
    if (registered != registered_.end())
        return registered->second;
    return Value();
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const
{
    const Value v = objectForKey(key);
    if (v.type() == Value::Type::Date)
        return std::nullopt;
    return v.stringValue();
}

long long NSUserDefaults::integerForKey(const std::string& key) const { return objectForKey(key).integerValue(); }
float NSUserDefaults::floatForKey(const std::string& key) const { return objectForKey(key).floatValue(); }
double NSUserDefaults::doubleForKey(const std::string& key) const
{
    const Value v = objectForKey(key);
    return v.type() == Value::Type::Date ? 0 : v.doubleValue();
}
bool NSUserDefaults::boolForKey(const std::string& key) const { return objectForKey(key).boolValue(); }
std::optional<NSDate> NSUserDefaults::dateForKey(const std::string& key) const { return objectForKey(key).date(); }

std::optional<NSDate> NSUserDefaults::pastDateForKey(const std::string& key) const
{
    constexpr double kDay = 86400;
    auto stored = dateForKey(key);
    if (stored && stored->timeIntervalSinceNow() > kDay)
        return std::nullopt;
    return stored;
}

std::optional<Value::Bytes> NSUserDefaults::dataForKey(const std::string& key) const
{
    const Value v = objectForKey(key);
    if (const auto* d = v.data())
        return *d;
    return std::nullopt;
}

std::optional<Value::Array> NSUserDefaults::arrayForKey(const std::string& key) const
{
    const Value v = objectForKey(key);
    if (const auto* a = v.array())
        return *a;
    return std::nullopt;
}

std::optional<std::vector<std::string>> NSUserDefaults::stringArrayForKey(const std::string& key) const
{
    auto items = arrayForKey(key);
    if (!items)
        return std::nullopt;
    std::vector<std::string> out;
    for (const auto& item : *items) {
        if (!item.string())
            return std::nullopt;
        out.push_back(*item.string());
    }
    return out;
}

std::optional<Value::Map> NSUserDefaults::dictionaryForKey(const std::string& key) const
{
    const Value v = objectForKey(key);
    if (const auto* m = v.map())
        return *m;
    return std::nullopt;
}

void NSUserDefaults::setObject(const Value& value, const std::string& key)
{
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    if (value.isNull())
        stored_.erase(key);
    else
        stored_[key] = value;
    changed_.insert(key);
    dirty_ = true;
}

void NSUserDefaults::setBool(bool value, const std::string& key) { setObject(Value(value), key); }
void NSUserDefaults::setInteger(long long value, const std::string& key) { setObject(Value(value), key); }
void NSUserDefaults::setFloat(float value, const std::string& key) { setObject(Value(value), key); }
void NSUserDefaults::setDouble(double value, const std::string& key) { setObject(Value(value), key); }
void NSUserDefaults::setString(const std::string& value, const std::string& key) { setObject(Value(value), key); }
void NSUserDefaults::setDate(const NSDate& value, const std::string& key) { setObject(Value(value), key); }
void NSUserDefaults::setData(const Value::Bytes& value, const std::string& key) { setObject(Value(value), key); }
void NSUserDefaults::setArray(const Value::Array& value, const std::string& key) { setObject(Value(value), key); }
void NSUserDefaults::removeObjectForKey(const std::string& key) { setObject(Value(), key); }

bool NSUserDefaults::synchronize() { return save(std::chrono::milliseconds(0)) == SaveOutcome::Saved; }

NSUserDefaults::SaveOutcome NSUserDefaults::save(std::chrono::milliseconds lockWait, WhileLockHeld whileHeld,
                                                 std::string* why)
{
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    if (!dirty_)
        return SaveOutcome::Saved;
    if (unreadable_) {
        // Said once: screens save at every change.
        const std::string unread = path_ + " cannot be read, so it is not replaced";
        if (!unsavedSaid_)
            NSLog("Settings not saved: %@", unread);
        unsavedSaid_ = true;
        if (why)
            *why = unread;
        return SaveOutcome::Failed;
    }
    NSFileManager& fm = NSFileManager::defaultManager();
    const std::string folder = str::deletingLastPathComponent(path_);
    if (!folder.empty() && !fm.fileExistsAtPath(folder))
        (void)fm.createDirectoryAtPath(folder, true, nullptr);
    // Another process (a second reader, lumeno --set) may have saved since this one read the
    // file: only the keys changed here are written over what is there now.
    const std::string written = writtenPath(path_);
    WriterLock writer(written, lockWait);
    if (!writer.held()) {
        if (whileHeld == WhileLockHeld::CallerSays)
            return SaveOutcome::LockHeld;
        if (!lockHeldSaid_)
            NSLog("Settings not saved yet: another program holds the lock of %@; the changes are kept and saved once "
                  "it lets go",
                  WriterLock::folderOf(written));
        lockHeldSaid_ = true;
        retryLater();
        return SaveOutcome::LockHeld;
    }
    Value::Map merged = currentFile(written).value_or(stored_);
    for (const std::string& key : changed_) {
        if (auto it = stored_.find(key); it != stored_.end())
            merged[key] = it->second;
        else
            merged.erase(key);
    }
    Value::Bytes payload;
    Value(Value::Map(merged)).encode(payload);
    Value::Bytes file(kMagic, kMagic + 4);
    putU32(file, kVersion);
    putU32(file, static_cast<uint32_t>(payload.size()));
    file.insert(file.end(), payload.begin(), payload.end());
    putU32(file, fnv1a(payload.data(), payload.size()));
    std::string error;
    if (!fm.writeAtomically(written, file, &error)) {
        if (!unsavedSaid_)
            NSLog("Settings not saved: %@", error);
        unsavedSaid_ = true;
        if (why)
            *why = error;
        return SaveOutcome::Failed;
    }
    if (lockHeldSaid_)
        NSLog("Settings saved: the lock of %@ is free again", WriterLock::folderOf(written));
    // What others saved is taken at the next start: a running program keeps the settings it runs on.
    changed_.clear();
    dirty_ = false;
    unsavedSaid_ = false;
    lockHeldSaid_ = false;
    return SaveOutcome::Saved;
}

// Tried again on the main run loop (when it runs), once at a time.
void NSUserDefaults::retryLater()
{
    if (retryPending_.exchange(true))
        return;
    RunLoop::main().addTimer(kRetrySeconds, [this, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.lock())
            return;
        retryPending_ = false;
        (void)synchronize();
    });
}

bool NSUserDefaults::hasUnsavedChanges() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return dirty_;
}

std::map<std::string, Value> NSUserDefaults::storedValues() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
    return stored_;
}

void NSUserDefaults::forgetStoredValues()
{
    std::lock_guard<std::mutex> lock(mutex_);
    stored_.clear();
    changed_.clear();
    dirty_ = false;
    loaded_ = false;
    unreadable_ = false;
    unsavedSaid_ = false;
    lockHeldSaid_ = false;
    retryPending_ = false;
}

void NSUserDefaults::reload()
{
    std::lock_guard<std::mutex> lock(mutex_);
    registered_.clear();
    ranges_.clear();
    stored_.clear();
    changed_.clear();
    dirty_ = false;
    loaded_ = false;
    unreadable_ = false;
    unsavedSaid_ = false;
    lockHeldSaid_ = false;
    retryPending_ = false;
}
