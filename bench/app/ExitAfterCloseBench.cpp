// Ending the window program: it is started in a virtual X display (xvfb-run) on fresh folders
// with the desktop's own helpers, shows its first screen, and gets Ctrl+C (SIGINT) while its
// questions to the desktop may still be asked. The time runs from the signal to the moment the
// process has ended. Prints the median of several runs as "figure exit_after_close_ms"
// (target: well under the second the README promises).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/ChildRun.h"

namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One run; its time in ms, or a negative number when it failed.
double run(const fs::path& program, const fs::path& home) {
    fs::remove_all(home);
    fs::create_directories(home);
    const fs::path script = home / "shown.script", pidFile = home / "pid", endFile = home / "ended";
    std::ofstream(script) << "wait 1\nshot shown.png\nwait 600\nquit\n";
    const std::string command =
        "env -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy LUMENO_CONFIG_DIR=" + quoted(home / "config") +
        " LUMENO_CACHES_DIR=" + quoted(home / "caches") + " XDG_RUNTIME_DIR=" + quoted(home) +
        " xvfb-run -a -s '-screen 0 1024x768x24' sh -c '\"$0\" --window --script \"$1\" --shots \"$2\" --documents "
        "\"$2/docs\" & echo $! > \"$3\"; wait $!; date +%s%N > \"$4\"' " +
        quoted(program) + " " + quoted(script) + " " + quoted(home / "shots") + " " + quoted(pidFile) + " " +
        quoted(endFile) + " > " + quoted(home / "log") + " 2>&1";
    std::thread display([command] { (void)std::system(command.c_str()); });
    bool shown = false;
    for (int i = 0; i < 3000 && !shown; ++i) {
        shown = fs::exists(home / "shots" / "shown.png");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    const long long sent = nowNs();
    if (pid > 0) kill(pid, shown ? SIGINT : SIGKILL);
    display.join();
    long long ended = 0;
    std::ifstream(endFile) >> ended;
    return shown && ended > sent ? (ended - sent) / 1e6 : -1;
}

}  // namespace

int main() {
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "lumeno";
    if (!fs::exists(program) || std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "needs the program beside the benchmark and xvfb-run\n");
        return 1;
    }
    const fs::path home = fs::temp_directory_path() / ("lumeno-bench-exit-" + std::to_string(getpid()));
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        const double ms = run(program, home);
        if (ms < 0) {
            std::fprintf(stderr, "run %d did not show its first screen and end (see %s)\n", i, (home / "log").c_str());
            return 1;
        }
        times.push_back(ms);
    }
    fs::remove_all(home);
    std::printf("figure exit_after_close_ms %.1f ms\n", median(times));
    return 0;
}
