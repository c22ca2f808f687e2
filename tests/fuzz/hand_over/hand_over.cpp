// What a second start sends the running reader over its socket: a link and a startup id, a line
// each.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Classes/App/SingleInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // What the socket holds at once; a longer message is cut there, as the reader reads it.
    if (size > 32768) size = 32768;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return 0;
    const int buffer = 65536;
    ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    if (::write(ends[0], data, size) != static_cast<ssize_t>(size)) std::abort();
    ::close(ends[0]);
    const auto handed = SingleInstance::readHandOver(ends[1], 0);
    ::close(ends[1]);
    if (handed && (!SingleInstance::canHandOver(handed->first) || !SingleInstance::canHandOver(handed->second)))
        std::abort();
    return 0;
}
