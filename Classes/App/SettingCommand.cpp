#include "Classes/App/SettingCommand.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "Classes/App/MirrorHostText.h"
#include "Classes/Core/WebAddressSetting.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/QuotedText.h"
#include "social/FBEndpoints.h"

namespace {

constexpr std::array<const char*, 17> kTextSettings = {
    "MailClientCommand",        "ReviewPageURL",          "TabletEditionURL",          "AyahWebSiteURL",
    "AboutMakerSite",           FBEndpoints::kDialogBaseKey, FBEndpoints::kRestBaseKey, FBEndpoints::kGraphBaseKey,
    FBEndpoints::kLoginCookieKey, FBEndpoints::kAppIdKey,  "MirrorHost1",              "MirrorHost2",
    "MirrorHost3",              "MirrorHost4",            "MirrorHost5",               "MirrorHost6",
    "MirrorHost7"};

// The pages the reader opens only where they are web pages.
constexpr std::array<const char*, 3> kWebPageSettings = {"ReviewPageURL", "TabletEditionURL", "AyahWebSiteURL"};

}  // namespace

std::string storeSettingAssignment(const std::string& assignment) {
    const size_t equals = assignment.find('=');
    const std::string key = assignment.substr(0, equals);
    if (equals == std::string::npos) return "--set takes KEY=VALUE, not " + str::quoteForMessage(assignment);
    if (std::find(kTextSettings.begin(), kTextSettings.end(), key) == kTextSettings.end()) {
        std::string known;
        for (const char* name : kTextSettings) known += std::string(known.empty() ? "" : ", ") + name;
        return "--set cannot set " + str::quoteForMessage(key) + "; it sets " + known;
    }
    const std::string value = assignment.substr(equals + 1);
    if (key.rfind("MirrorHost", 0) == 0 && !value.empty())
        if (std::string problem = mirrorHostProblem(value); !problem.empty()) return problem;
    if (std::find(kWebPageSettings.begin(), kWebPageSettings.end(), key) != kWebPageSettings.end() && !value.empty() &&
        !isWebPage(value))
        return str::quoteForMessage(key) + " takes a web page's address (http:// or https:// and a host), not " +
               str::quoteForMessage(value);
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    if (value.empty()) defaults.removeObjectForKey(key);
    else defaults.setString(value, key);
    if (!defaults.synchronize()) return "the settings could not be saved";
    return {};
}

namespace {

std::string inUsePath() { return NSUserDefaults::standardUserDefaults().filePath() + ".in-use"; }

}  // namespace

void holdSettingsInUse() {
    // Held shared, and left open for the process's life: any number of readers; --set only asks.
    const int fd = ::open(inUsePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0) ::close(fd);
}

bool readerUsesSettings() {
    const int fd = ::open(inUsePath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // An exclusive hold, let go at once: it fails while a reader holds its shared one.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
