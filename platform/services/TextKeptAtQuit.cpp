#include "platform/services/TextKeptAtQuit.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"
#include "platform/services/DesktopNotice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The most of the text a notice carries: far more than a note, well under what one argument of a
// program may hold.
constexpr size_t kNoticeTextBytes = 64 * 1024;

std::string text(const char* english) { return platformLocalizedString(english); }

// "Note 2-255.txt", then "Note 2-255 (2).txt"...
std::string numbered(const std::string& fileName, int n) {
    if (n == 1) return fileName;
    const size_t dot = fileName.rfind('.');
    const size_t stem = dot == std::string::npos || dot == 0 ? fileName.size() : dot;
    return fileName.substr(0, stem) + " (" + std::to_string(n) + ")" + fileName.substr(stem);
}

// Writes the text into a file of that name in the folder that did not exist before, flushed to
// the disk; its path, or empty with the reason (a file cut short is removed).
std::string writeNewFile(const std::string& folder, const std::string& fileName, const std::string& bytes,
                         std::string* why) {
    for (int n = 1; n <= 100; ++n) {
        const std::string path = str::appendPathComponent(folder, numbered(fileName, n));
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            *why = std::strerror(errno);
            return {};
        }
        // Qualified: a unity build puts other files' helpers of that name beside this one.
        const bool written = ::writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
        const int code = errno;
        ::close(fd);
        if (written) return path;
        ::unlink(path.c_str());
        *why = std::strerror(code);
        return {};
    }
    *why = "no free name";
    return {};
}

// The text as a notice carries it: whole where it fits; else its start, cut where a character
// begins, and what is left out said with `restFormat` (the characters shown, of all).
std::string forTheNotice(const std::string& whole, const char* restFormat) {
    if (whole.size() <= kNoticeTextBytes) return whole;
    size_t bytes = kNoticeTextBytes;
    while (bytes > 0 && (static_cast<unsigned char>(whole[bytes]) & 0xC0) == 0x80) --bytes;
    const std::string start = whole.substr(0, bytes);
    return start + "…\n\n" +
           stringWithFormat(text(restFormat).c_str(), static_cast<int>(str::utf16Length(start)),
                            static_cast<int>(str::utf16Length(whole)));
}

}  // namespace

std::string keepTextAtQuit(const std::string& lost, const std::string& fileName, const std::string& typed) {
    std::string why;
    std::string path = writeNewFile(Paths::documents(), fileName, typed, &why);
    if (!path.empty()) {
        tellTheDesktop(lost + "\n\n" + text("Its text is kept in:") + "\n" + path);
        return path;
    }
    std::string stateWhy;
    path = writeNewFile(Paths::state(), fileName, typed, &stateWhy);
    if (!path.empty()) {
        tellTheDesktop(lost + "\n\n" +
                       stringWithFormat(text("It could not be kept in Documents (%@); its text is kept in:").c_str(),
                                        why) +
                       "\n" + path + "\n\n" +
                       forTheNotice(typed, "Only its first %i of %i characters are shown here; the whole text is in "
                                           "the file named above."));
        return path;
    }
    tellTheDesktop(lost + "\n\n" +
                   stringWithFormat(text("It could not be kept in a file either (%@). Its text:").c_str(), why) +
                   "\n\n" +
                   forTheNotice(typed, "Only its first %i of %i characters are shown here; the rest could not be "
                                       "kept anywhere."));
    return {};
}

std::string messageAsText(const std::vector<std::pair<std::string, std::string>>& fields, const std::string& body) {
    std::string out;
    for (const auto& [caption, value] : fields)
        if (!value.empty()) out += text(caption.c_str()) + " " + value + "\n";
    return out + (out.empty() ? "" : "\n") + body;
}
