// A recitation mirror's host text from the command line, a --set or the environment: every text
// gets an answer, and a host it suggests in a message is one it takes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/App/MirrorHostText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string problem = mirrorHostProblem(text);
    // The hint ends the message; the quoted text before it may itself read like one.
    const std::string marker = "give the host alone, as \"";
    if (const size_t at = problem.rfind(marker); at != std::string::npos && problem.ends_with('"')) {
        const size_t start = at + marker.size();
        const size_t end = problem.find('"', start);
        if (end == std::string::npos || !mirrorHostProblem(problem.substr(start, end - start)).empty()) __builtin_trap();
    }
    return 0;
}
