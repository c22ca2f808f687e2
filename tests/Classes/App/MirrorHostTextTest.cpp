// The mirror host text given on the command line or stored with --set: HOST or HOST:PORT, a host
// name or an IPv4 address; anything else says what is wrong, and a hint names a form that is taken.
#include <gtest/gtest.h>

#include <string>

#include "Classes/App/MirrorHostText.h"

namespace {

// One host text and the phrase its error message must contain.
struct HostCase {
    std::string text;
    std::string problem;  // a phrase of the message; empty when the text is taken
};

// Each rejected text must produce a message containing its phrase. Limits are tested on both
// sides: 63 letters per part is taken and 64 is not, 253 letters in all is taken and 254 is not,
// ports run from 1 to 65535.
TEST(MirrorHostTextTest, NamesWhatIsWrongWithAHost) {
    const std::string label63(63, 'a');
    // 253 letters: three labels of 63, one of 61, joined by three dots.
    const std::string longest = label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');
    // A text made only of digits and dots is judged as an IPv4 address: "x1.2" is taken as a name,
    // while "1.2.3" and "12345" fail as addresses.
    const HostCase cases[] = {
        {"mirror.example.org", ""},
        {"mirror.example.org:8080", ""},
        {"127.0.0.1:8642", ""},
        {"255.255.255.255", ""},
        {"0.0.0.0:1", ""},
        {"localhost:65535", ""},
        {"a-b.c9", ""},
        {"x1.2", ""},
        {label63, ""},
        {longest, ""},
        {"", "is empty"},
        {"-", "starts or ends with a hyphen"},
        {"mirror-.example.org", "starts or ends with a hyphen"},
        {"mirror.-example.org", "starts or ends with a hyphen"},
        {"..", "empty part between its dots"},
        {".mirror", "empty part between its dots"},
        {"mirror.example.org.", "empty part between its dots"},
        {"a..b:80", "empty part between its dots"},
        {label63 + "a", "longer than 63 letters"},
        {longest + "b", "longer than 253 letters"},
        {std::string(3000, 'a'), "longer than 253 letters"},
        {"256.256.256.256", "is not an IPv4 address"},
        {"1.2.3", "is not an IPv4 address"},
        {"1.2.3.4.5", "is not an IPv4 address"},
        {"1.2..4", "is not an IPv4 address"},
        {"010.0.0.1", "is not an IPv4 address"},
        {"12345", "is not an IPv4 address"},
        {"mirror host:80", "letters, digits, dots and hyphens only"},
        {"m_irror", "letters, digits, dots and hyphens only"},
        {"[::1]:80", "letters, digits, dots and hyphens only"},
        {":8642", "names no host"},
        {"127.0.0.1:", "no port from 1 to 65535"},
        {"127.0.0.1:0", "no port from 1 to 65535"},
        {"127.0.0.1:65536", "no port from 1 to 65535"},
        {"127.0.0.1:99999", "no port from 1 to 65535"},
        {"127.0.0.1:80:80", "no port from 1 to 65535"},
        {"127.0.0.1:-80", "no port from 1 to 65535"},
        {"127.0.0.1:8642/downloads", "holds a path"},
        {"http://127.0.0.1:8642", "names a scheme"},
    };
    // A substring match, so the wording around each phrase can change; the failure output is cut
    // to 80 letters for the 3000-letter case.
    for (const HostCase& c : cases) {
        const std::string problem = mirrorHostProblem(c.text);
        if (c.problem.empty())
            EXPECT_EQ(problem, "") << c.text;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text.substr(0, 80) << " gave: " << problem;
    }
}

TEST(MirrorHostTextTest, AHintNamesAHostThatIsItselfTaken) {
    const struct {
        std::string text;
        std::string hinted;  // empty when no host can be taken out of it
    } cases[] = {
        {"http://localhost:8080/", "localhost:8080"},
        {"http://localhost:8080", "localhost:8080"},
        {"https://127.0.0.1/downloads/iphone/", "127.0.0.1"},
        {"http://localhost@127.0.0.1:8080/?x#y", "127.0.0.1:8080"},
        {"127.0.0.1:8642/downloads", "127.0.0.1:8642"},
        {"http://127.0.0.256:8080/", ""},
        {"http:///downloads", ""},
    };
    // Without a usable host (the part 256 is out of range, or the host is empty), the message
    // falls back to general advice and the loop moves on.
    for (const auto& c : cases) {
        const std::string problem = mirrorHostProblem(c.text);
        ASSERT_NE(problem, "") << c.text;
        if (c.hinted.empty()) {
            EXPECT_NE(problem.find("give HOST or HOST:PORT alone"), std::string::npos) << problem;
            continue;
        }
        const std::string quoted = "as \"" + c.hinted + "\"";
        EXPECT_NE(problem.find(quoted), std::string::npos) << c.text << " gave: " << problem;
        EXPECT_EQ(mirrorHostProblem(c.hinted), "") << c.hinted;
    }
}

}  // namespace
