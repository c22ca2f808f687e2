// The note beside a log the reader left, as a start finds it (any bytes, any size): read as a
// note only when whole, and a note read is written back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Classes/Core/UserFileMark.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto note = UserFileMark::parseNote(text, &why);
    if (!note) {
        if (why.empty()) std::abort();
        return 0;
    }
    if (size > UserFileMark::kNoteMaxBytes) std::abort();
    const std::string written = UserFileMark::format(*note);
    const auto again = UserFileMark::parseNote(written, &why);
    if (!again || again->log != note->log || again->file != note->file || again->folded != note->folded ||
        again->identity != note->identity) std::abort();
    if (UserFileMark::format(*again) != written) std::abort();
    return 0;
}
