/*
 * Implements the --set command and the in-use mark. setSettingAssignment splits KEY=VALUE and
 * accepts only the seventeen keys in kTextSettings. It checks a non-empty value against its key's
 * rule, then sets or removes the key in the in-memory settings. saveSettingAssignments writes
 * these changes, waiting for another program's lock only if the first attempt finds one. The
 * in-use mark is an flock on a ".in-use" file beside the settings file: each reader holds it
 * shared, and readerUsesSettings probes with a non-blocking exclusive lock.
 */
#include "Classes/App/SettingCommand.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>

#include "Classes/App/MirrorHostText.h"
#include "Classes/Core/WebAddressSetting.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/QuotedText.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/URLParts.h"
#include "social/FBEndpoints.h"

namespace {

constexpr std::array<const char*, 17> kTextSettings = {
    "MailClientCommand",        "ReviewPageURL",          "TabletEditionURL",          "AyahWebSiteURL",
    "AboutMakerSite",           FBEndpoints::kDialogBaseKey, FBEndpoints::kRestBaseKey, FBEndpoints::kGraphBaseKey,
    FBEndpoints::kLoginCookieKey, FBEndpoints::kAppIdKey,  "MirrorHost1",              "MirrorHost2",
    "MirrorHost3",              "MirrorHost4",            "MirrorHost5",               "MirrorHost6",
    "MirrorHost7"};

// The pages the reader opens only where they are web pages, and the social network's addresses.
constexpr std::array<const char*, 7> kWebPageSettings = {
    "ReviewPageURL",           "TabletEditionURL",        "AyahWebSiteURL",          FBEndpoints::kDialogBaseKey,
    FBEndpoints::kRestBaseKey, FBEndpoints::kGraphBaseKey, FBEndpoints::kLoginCookieKey};

// A site of pages on this machine, as the bundled default: a file:// address of a folder.
bool isLocalSite(const std::string& address) {
    URLParts parts;
    if (!URLParts::parse(address, parts) || parts.scheme != "file") return false;
    std::error_code error;
    return std::filesystem::is_directory(str::percentUnescape(parts.path).value_or(parts.path), error);
}

}  // namespace

std::string setSettingAssignment(const std::string& assignment) {
    const size_t equals = assignment.find('=');
    const std::string key = assignment.substr(0, equals);
    if (equals == std::string::npos) return "--set takes KEY=VALUE, not " + str::quoteForMessage(assignment);
    if (std::find(kTextSettings.begin(), kTextSettings.end(), key) == kTextSettings.end()) {
        std::string known;
        // The error lists all accepted keys in kTextSettings order, separated by commas.
        for (const char* name : kTextSettings) known += std::string(known.empty() ? "" : ", ") + name;
        return "--set cannot set " + str::quoteForMessage(key) + "; it sets " + known;
    }
    const std::string value = assignment.substr(equals + 1);
    // Every check skips an empty value, because empty means remove the stored value and fall back
    // to the default.
    if (key.rfind("MirrorHost", 0) == 0 && !value.empty())
        if (std::string problem = mirrorHostProblem(value); !problem.empty()) return problem;
    if (std::find(kWebPageSettings.begin(), kWebPageSettings.end(), key) != kWebPageSettings.end() && !value.empty() &&
        !isWebPage(value))
        return str::quoteForMessage(key) + " takes a web page's address (http:// or https:// and a host), not " +
               str::quoteForMessage(value);
    if (key == FBEndpoints::kAppIdKey && !value.empty() && !FBEndpoints::isAppId(value))
        return str::quoteForMessage(key) +
               " takes an application id of letters, digits, \"+\", \"-\" and \".\" (a login comes back on the link "
               "fb<ID>://authorize), not " +
               str::quoteForMessage(value);
    // "AboutMakerSite" also accepts a local folder of pages, like the bundled default.
    if (key == "AboutMakerSite" && !value.empty() && !isWebPage(value) && !isLocalSite(value))
        return str::quoteForMessage(key) +
               " takes a web site's address (http:// or https:// and a host) or a folder of pages (file:// and its "
               "path), not " +
               str::quoteForMessage(value);
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    if (value.empty()) defaults.removeObjectForKey(key);
    else defaults.setString(value, key);
    return {};
}

std::string saveSettingAssignments(std::chrono::seconds wait,
                                   const std::function<void(const std::string& folder)>& waiting) {
    using Outcome = NSUserDefaults::SaveOutcome;
    // The command ends here: what a held lock means is said below, never that the changes are
    // kept for later.
    constexpr auto kCallerSays = NSUserDefaults::WhileLockHeld::CallerSays;
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    const std::string folder = str::deletingLastPathComponent(defaults.filePath());
    // A first attempt without waiting, so waiting is told only when a lock is actually held.
    Outcome outcome = defaults.save(std::chrono::milliseconds(0), kCallerSays);
    if (outcome == Outcome::LockHeld) {
        if (waiting) waiting(folder);
        outcome = defaults.save(wait, kCallerSays);
    }
    switch (outcome) {
    case Outcome::Saved: return {};
    case Outcome::LockHeld:
        return "another program held the lock of the settings folder " + str::quoteForMessage(folder) + " for " +
               std::to_string(wait.count()) + " s; nothing was stored: try again once it ends";
    // A failed save falls through to the general message below.
    case Outcome::Failed: break;
    }
    return "the settings could not be saved";
}

namespace {

std::string inUsePath() { return NSUserDefaults::standardUserDefaults().filePath() + ".in-use"; }

}  // namespace

void holdSettingsInUse() {
    // Held shared, and left open for the process's life: any number of readers; --set only asks.
    const int fd = ::open(inUsePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // If the file cannot be opened, as in a read-only folder, nothing is held. If the shared lock
    // is refused, the descriptor is closed; otherwise it is never closed, and the lock ends with
    // the process.
    if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0) ::close(fd);
}

bool readerUsesSettings() {
    const int fd = ::open(inUsePath().c_str(), O_RDONLY | O_CLOEXEC);
    // With no file, no reader has ever marked the settings, so the answer is false.
    if (fd < 0) return false;
    // An exclusive hold, let go at once: it fails while a reader holds its shared one.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    // Only EWOULDBLOCK counts as held; any other lock failure gives false. A lock that was granted
    // was released by the close above.
    return held;
}
