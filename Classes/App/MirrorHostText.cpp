#include "Classes/App/MirrorHostText.h"

#include "platform/foundation/QuotedText.h"

namespace {

constexpr size_t kMaxNameLength = 253;
constexpr size_t kMaxLabelLength = 63;
// A whole name, its colon and a port: a hint quoting it is never cut.
constexpr size_t kMaxHostText = kMaxNameLength + 6;

bool isLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What is wrong with four dotted decimal numbers from 0 to 255 (no leading zeros, which some
// readers take as octal); empty when they are an IPv4 address.
std::string addressProblem(const std::string& host) {
    int parts = 0;
    size_t start = 0;
    while (start <= host.size()) {
        size_t end = host.find('.', start);
        if (end == std::string::npos) end = host.size();
        const std::string part = host.substr(start, end - start);
        if (++parts > 4) return "has more than four numbers";
        if (part.empty()) return "has an empty number between its dots";
        if (part.size() > 3 || std::stoi(part) > 255) return "has a number above 255";
        if (part.size() > 1 && part[0] == '0') return "has a number with a leading zero";
        start = end + 1;
    }
    if (parts < 4) return "has fewer than four numbers";
    return {};
}

// What is wrong with a host name of dot-separated labels; empty when there is nothing.
std::string nameProblem(const std::string& host) {
    for (char c : host)
        if (!isLetterOrDigit(c) && c != '.' && c != '-') return "is not a host name: letters, digits, dots and hyphens only";
    if (host.find_first_not_of("0123456789.") == std::string::npos && host.find_first_of("0123456789") != std::string::npos) {
        const std::string problem = addressProblem(host);
        return problem.empty() ? problem : "is not an IPv4 address: it " + problem;
    }
    if (host.size() > kMaxNameLength) return "is not a host name: longer than 253 letters";
    size_t start = 0;
    while (start <= host.size()) {
        size_t end = host.find('.', start);
        if (end == std::string::npos) end = host.size();
        const size_t length = end - start;
        if (length == 0) return "is not a host name: it has an empty part between its dots";
        if (length > kMaxLabelLength) return "is not a host name: a part between its dots is longer than 63 letters";
        if (host[start] == '-' || host[end - 1] == '-')
            return "is not a host name: a part between its dots starts or ends with a hyphen";
        start = end + 1;
    }
    return {};
}

// The host and port of an address that goes on past them ("host:8080/path" or a URL's
// "user@host:8080/"), when those are a host text of their own; else empty.
std::string hostOf(const std::string& address) {
    std::string host = address.substr(0, address.find_first_of("/?#"));
    if (const size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    return mirrorHostProblem(host).empty() ? host : std::string();
}

std::string hint(const std::string& address) {
    const std::string host = hostOf(address);
    return host.empty() ? "give HOST or HOST:PORT alone" : "give the host alone, as " + str::quoteForMessage(host, kMaxHostText);
}

}  // namespace

std::string mirrorHostProblem(const std::string& text) {
    const std::string shown = "the mirror host " + str::quoteForMessage(text);
    if (text.empty()) return "the mirror host is empty";
    if (const size_t scheme = text.find("://"); scheme != std::string::npos)
        return shown + " names a scheme: " + hint(text.substr(scheme + 3));
    if (text.find('/') != std::string::npos) return shown + " holds a path: " + hint(text);
    const size_t colon = text.find(':');
    const std::string host = text.substr(0, colon);
    if (host.empty()) return shown + " names no host before its port";
    if (const std::string problem = nameProblem(host); !problem.empty()) return shown + " " + problem;
    if (colon == std::string::npos) return {};
    const std::string port = text.substr(colon + 1);
    const bool digits = !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535)
        return shown + " has no port from 1 to 65535 after its colon";
    return {};
}
