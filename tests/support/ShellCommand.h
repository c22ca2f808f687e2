#pragma once
// Pieces of the command lines tests hand to the shell (std::system): any path quoted, so a
// build tree whose path holds spaces or quotes runs the same.

#include <cstdlib>
#include <string>
#include <string_view>

// text as one shell word: in single quotes, a quote inside written '\''.
inline std::string shellQuoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The start of a command line that runs the rest on an X display of its own of the given size
// ("1024x768"); needs LUMENO_SOURCE_DIR (set for every test program).
inline std::string onPrivateDisplay(std::string_view size) {
    const char* source = std::getenv("LUMENO_SOURCE_DIR");
    return "sh " + shellQuoted(std::string(source ? source : "") + "/tests/support/private-display.sh") + " " +
           std::string(size) + " ";
}

// Whether a program of that name is on the PATH.
inline bool onPath(std::string_view program) {
    return std::system(("command -v " + shellQuoted(program) + " >/dev/null 2>&1").c_str()) == 0;
}
