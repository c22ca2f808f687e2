// lumeno-mirror: the demo mirror of the synthetic recitations, on 127.0.0.1 only.
#include "tools/mirror/DemoMirror.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

// Set only while mirror.run() may be running, so a signal that arrives before listen() succeeds or
// after run() returns does nothing.
DemoMirror* g_mirror = nullptr;

void onSignal(int)
{
    if (g_mirror)
        g_mirror->requestStop();
}

// To standard error with status 2 for a usage error; asked for (--help), to standard output with 0.
int usage(bool asked = false)
{
    std::fprintf(asked ? stdout : stderr,
                 "usage: lumeno-mirror [--port N] [--content lumeno.db] [--cache DIR] [--quiet]\n"
                 "                     [--fail none|not-found|truncated|stall|wrong-length|corrupt-gzip|bad-tar|escaping-tar|cut-in-padding]\n"
                 "                     [--stall-seconds N] [--answer-delay SECONDS] [--hold-answers-until FILE]\n"
                 "Serves GET /downloads/iphone/<audioCont|audiov2.2>/<folder>/<CCC>.tar.gz on 127.0.0.1.\n"
                 "--port 0 picks a free port; the first line on standard output names the address.\n");
    return asked ? 0 : 2;
}

// The cache folder follows XDG_CACHE_HOME, then HOME/.cache, and treats an empty variable as
// unset; with neither, it is mirror-cache in the working directory.
std::string defaultCache()
{
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::string(xdg) + "/lumeno/mirror";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/lumeno/mirror";
    return "mirror-cache";
}

}  // namespace

int main(int argc, char** argv)
{
    // Options by flag name; a flag given twice keeps its last value, and --quiet is stored only so
    // that its presence can be tested.
    std::map<std::string, std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string key = argv[i];
        if (key == "--help" || key == "-h") {
            return usage(true);
        } else if (key == "--quiet") {
            args[key] = "1";
        } else if (key == "--port" || key == "--content" || key == "--cache" || key == "--fail" ||
                   key == "--stall-seconds" || key == "--answer-delay" || key == "--hold-answers-until") {
            // A flag that needs a value but comes last is a usage error, not an empty value.
            if (i + 1 >= argc)
                return usage();
            args[key] = argv[++i];
        } else {
            return usage();
        }
    }
    MirrorOptions options;
    options.quiet = args.count("--quiet") > 0;
    if (args.count("--fail")) {
        // An unknown failure name is a usage error rather than a quiet fallback; without --fail,
        // the options keep their default failure.
        auto failure = mirrorFailureNamed(args["--fail"]);
        if (!failure)
            return usage();
        options.failure = *failure;
    }
    if (args.count("--stall-seconds"))
        options.stallSeconds = std::atoi(args["--stall-seconds"].c_str());
    if (args.count("--answer-delay"))
        options.answerDelaySeconds = std::atoi(args["--answer-delay"].c_str());
    if (args.count("--hold-answers-until"))
        options.holdAnswersUntil = args["--hold-answers-until"];
    const int port = args.count("--port") ? std::atoi(args["--port"].c_str()) : 8642;
    std::error_code ec;
    // With the error_code form, a failed read leaves exe empty, so the default database becomes
    // bundle/lumeno.db relative to the working directory.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string content = args.count("--content") ? args["--content"] : (exe.parent_path() / "bundle/lumeno.db").string();
    const std::string cache = args.count("--cache") ? args["--cache"] : defaultCache();

    std::string error;
    // The archiver is opened before any port is bound, so a bad database is reported with status 1
    // and nothing listens.
    auto archiver = RecitationArchiver::open(content, cache, error);
    if (!archiver) {
        std::fprintf(stderr, "lumeno-mirror: error: %s\n", error.c_str());
        return 1;
    }
    DemoMirror mirror(*archiver, options);
    if (!mirror.listen(port, error)) {
        std::fprintf(stderr, "lumeno-mirror: error: %s\n", error.c_str());
        return 1;
    }
    // Handlers are installed only after listen() succeeds, so SIGINT or SIGTERM before then keep
    // their default effect.
    g_mirror = &mirror;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // The port comes from mirror.port(), not from --port. The line is flushed at once because
    // standard output to a pipe is buffered, and a parent waiting for this first line would
    // otherwise wait.
    std::printf("lumeno-mirror: listening on 127.0.0.1:%d\n", mirror.port());
    std::fflush(stdout);
    // Blocks until requestStop() is called, here through SIGINT or SIGTERM; the global is cleared
    // before mirror goes out of scope.
    mirror.run();
    g_mirror = nullptr;
    return 0;
}
