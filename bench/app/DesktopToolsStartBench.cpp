// What the desktop's own tools cost a plain start: the built reader is started headless on fresh
// folders, left for about a second and ended with SIGTERM, and its CPU time (user and system,
// its children's included, from getrusage) is taken twice over: with the desktop's tools on the
// PATH as they are (xdg-mime and xdg-open are shell scripts that start more programs), and with
// stand-ins of those two that answer at once. The benchmark is the reaper of everything the
// reader starts, so what its helpers started and left is counted too. Prints the medians and their ratio as
// "figure start_cpu_desktop_tools_ratio" (goal: at most 1.2; a start that asks the desktop's
// tools nothing costs the same either way).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/ChildRun.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

double cpuOfReapedChildren() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Reaps what the reader left running (its helpers' own children come here once their parents
// end); those still running after 30 s are killed.
void reapTheRest() {
    for (int i = 0; i < 3000; ++i) {
        const pid_t ended = waitpid(-1, nullptr, WNOHANG);
        if (ended < 0 && errno == ECHILD) return;
        if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        fields >> state >> parent;
        if (parent == getpid()) kill(std::atoi(entry.path().filename().c_str()), SIGKILL);
    }
    while (waitpid(-1, nullptr, 0) > 0) {
    }
}

// The reader's CPU seconds for one start on fresh folders with this PATH; negative when it
// could not be started or did not end. A start still setting up when SIGTERM comes ends by it.
double startCpuSeconds(const fs::path& program, const fs::path& home, const std::string& path) {
    fs::remove_all(home);
    fs::create_directories(home / "docs");
    std::vector<std::string> variables = {"PATH=" + path,
                                          "HOME=" + home.string(),
                                          "SDL_AUDIODRIVER=dummy",
                                          "LUMENO_CONFIG_DIR=" + (home / "config").string(),
                                          "LUMENO_CACHES_DIR=" + (home / "caches").string(),
                                          "XDG_RUNTIME_DIR=" + home.string(),
                                          "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                          "XDG_DATA_HOME=" + (home / ".local/share").string(),
                                          "XDG_CACHE_HOME=" + (home / ".cache").string()};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& v : variables) replaced = replaced || v.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced && name != "WAYLAND_DISPLAY" && name != "DISPLAY") variables.push_back(entry);
    }
    std::vector<char*> env;
    for (auto& v : variables) env.push_back(v.data());
    env.push_back(nullptr);
    std::string programText = program.string(), documents = (home / "docs").string();
    std::vector<char*> argv = {programText.data(), const_cast<char*>("--headless"), const_cast<char*>("--documents"),
                               documents.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (home / "log").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const double before = cpuOfReapedChildren();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, programText.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    kill(pid, SIGTERM);
    int status = 0;
    const bool ended = waitpid(pid, &status, 0) == pid &&
                       (WIFEXITED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM));
    reapTheRest();
    return ended ? cpuOfReapedChildren() - before : -1;
}

}  // namespace

int main() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "lumeno";
    if (!fs::exists(program)) {
        std::fprintf(stderr, "needs the program beside the benchmark\n");
        return 1;
    }
    const fs::path work = fs::temp_directory_path() / ("lumeno-bench-desktop-tools-" + std::to_string(getpid()));
    const fs::path standIns = work / "instant-tools";
    fs::create_directories(standIns);
    for (const char* tool : {"xdg-mime", "xdg-open"}) {
        std::ofstream(standIns / tool) << "#!/bin/sh\nexit 0\n";
        fs::permissions(standIns / tool, fs::perms::owner_all);
    }
    const char* pathVariable = std::getenv("PATH");
    const std::string realPath = pathVariable ? pathVariable : "/usr/bin:/bin";
    std::vector<double> real, instant;
    // Taken in turns, so that a change of the machine's load falls on both alike.
    for (int i = 0; i < 5; ++i) {
        const double withTools = startCpuSeconds(program, work / "home", realPath);
        const double withStandIns = startCpuSeconds(program, work / "home", standIns.string() + ":" + realPath);
        if (withTools < 0 || withStandIns < 0) {
            std::fprintf(stderr, "start %d did not run and end (see %s)\n", i, (work / "home" / "log").c_str());
            return 1;
        }
        real.push_back(withTools);
        instant.push_back(withStandIns);
    }
    fs::remove_all(work);
    const double withTools = median(real), withStandIns = median(instant);
    std::printf("figure start_cpu_desktop_tools_s %.3f s\n", withTools);
    std::printf("figure start_cpu_instant_tools_s %.3f s\n", withStandIns);
    std::printf("figure start_cpu_desktop_tools_ratio %.2f x\n", withStandIns > 0 ? withTools / withStandIns : 0.0);
    return 0;
}
