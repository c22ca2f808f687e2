#include "Classes/App/MirrorHostText.h"

#include <cctype>

#include "platform/foundation/QuotedText.h"

std::string mirrorHostProblem(const std::string& text) {
    const std::string shown = str::quoteForMessage(text);
    if (text.empty()) return "the mirror host is empty";
    if (const size_t scheme = text.find("://"); scheme != std::string::npos)
        return "the mirror host " + shown + " names a scheme: give the host alone, as " +
               str::quoteForMessage(text.substr(scheme + 3));
    if (text.find('/') != std::string::npos)
        return "the mirror host " + shown + " holds a path: give HOST or HOST:PORT alone";
    const size_t colon = text.find(':');
    const std::string host = text.substr(0, colon);
    if (host.empty()) return "the mirror host " + shown + " names no host before its port";
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            return "the mirror host " + shown + " is not a host name: letters, digits, dots and hyphens only";
    if (colon == std::string::npos) return {};
    const std::string port = text.substr(colon + 1);
    const bool digits = !port.empty() && port.size() <= 5 &&
                        port.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535)
        return "the mirror host " + shown + " has no port from 1 to 65535 after its colon";
    return {};
}
