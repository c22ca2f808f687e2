// The journal of changes that waited for the user database, as a start finds it beside the
// database: read, and what reads is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Classes/Core/UserChange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto changes = UserChangeJournal::parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!changes) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (UserChangeJournal::parse(UserChangeJournal::encode(*changes), &error) != changes) std::abort();
    return 0;
}
