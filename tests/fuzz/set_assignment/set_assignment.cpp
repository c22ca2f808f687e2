// A --set KEY=VALUE from the command line: every text gets an answer; a refused one leaves what
// was stored, a taken one is stored as given, and a social network application id taken is one
// its login link can come back on.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "Classes/App/SettingCommand.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "social/FBEndpoints.h"

namespace {

bool isSchemeCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Settings of its own, set before they are first read; nothing is ever saved.
    static const bool ownSettings =
        setenv("LUMENO_CONFIG_DIR", (Paths::temp() + "/fuzz-set-" + std::to_string(getpid())).c_str(), 1) == 0;
    if (!ownSettings) return 0;
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    const std::string assignment(reinterpret_cast<const char*>(data), size);
    const size_t equals = assignment.find('=');
    const std::string key = assignment.substr(0, equals);
    const std::optional<std::string> before = defaults.stringForKey(key);
    if (!setSettingAssignment(assignment).empty()) {
        if (defaults.stringForKey(key) != before) __builtin_trap();
        return 0;
    }
    const std::string value = assignment.substr(equals + 1);
    if (!value.empty() && defaults.stringForKey(key) != value) __builtin_trap();
    if (value.empty() && defaults.storedValues().count(key)) __builtin_trap();
    if (key == FBEndpoints::kAppIdKey)
        for (const char c : value)
            if (!isSchemeCharacter(c)) __builtin_trap();
    return 0;
}
