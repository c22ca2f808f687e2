/*
 * Runs a private PulseAudio, or PipeWire with its bus, session manager and PulseAudio service, as
 * child processes whose sockets sit in one runtime folder reached through a short /proc path. It
 * drives them with the PulseAudio command-line tools. The constructor sets the environment that
 * points this process and every later child at that folder. start must succeed before the queries,
 * recording, listening and playback, each of which spawns pactl, parec, pacat or paplay through
 * spawn and waits with a bounded timeout. The destructor ends the listener thread, recorder and
 * keeper before the server and its helpers, then unsets the environment.
 */
#include "tests/support/PrivateSoundServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Waits for a child a bounded time; true when it ended well.
bool waitFor(pid_t pid, double seconds) {
    // Polls every 20 ms with WNOHANG; on timeout the child is killed and reaped so no zombie
    // remains, and the result is false.
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (Clock::now() < until) {
        pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // A negative result, such as for a pid already reaped, ends the wait at once as a failure.
        if (got < 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

// Sends SIGTERM, then allows up to five seconds before waitFor kills it; pid becomes -1, so a
// second call does nothing.
void end(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    waitFor(pid, 5);  // kills and reaps what does not end
    pid = -1;
}

// The session manager's own settings for a private server: it takes none of the machine's
// devices (sound cards, cameras, Bluetooth) and so needs no login manager, which a machine
// without systemd (a container, a chroot) lacks and without which it ends at once.
std::string privateSessionManagerSettings(const std::string& folder) {
    // The settings go in a config folder of their own, and only the returned XDG_CONFIG_HOME entry
    // points wireplumber at it; mkdir results are ignored, so folders that already exist are
    // reused.
    const std::string base = folder + "/config/wireplumber";
    mkdir((folder + "/config").c_str(), 0700);
    mkdir(base.c_str(), 0700);
    for (const auto& [part, lines] : std::vector<std::pair<std::string, std::string>>{
             {"main.lua.d", "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n"},
             {"bluetooth.lua.d", "bluez_monitor.enabled = false\n"}}) {
        mkdir((base + "/" + part).c_str(), 0700);
        std::ofstream(base + "/" + part + "/60-private.lua") << lines;
    }
    return "XDG_CONFIG_HOME=" + folder + "/config";
}

// Asks until `done` holds, for a minute at most (a loaded machine starts servers late).
template <typename Condition>
bool within(Condition done) {
    // done is checked before the deadline, so a condition that is already true returns at once;
    // otherwise it is asked every 50 ms.
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace

PrivateSoundServer::PrivateSoundServer(Kind kind, int quantum) : kind_(kind), quantum_(quantum) {
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    // Without XDG_RUNTIME_DIR, the folder is ./sound under the current directory.
    runtime_ = std::string(base ? base : ".") + "/sound";
    mkdir(runtime_.c_str(), 0700);
    folder_ = open(runtime_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Example: in process 1234 with the folder open as descriptor 5, socket_ is
    // /proc/1234/fd/5/native, short whatever runtime_'s length.
    shortFolder_ = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(folder_);
    socket_ = shortFolder_ + "/native";
    recording_ = runtime_ + "/monitor.raw";
    // Set with overwrite in this process's environment, which spawn copies to each child.
    setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    if (kind_ == Kind::PipeWire) {
        // PipeWire's programs are pointed at the same short folder, and the bus address matches
        // the dbus-daemon that startPipeWire starts first.
        setenv("PIPEWIRE_RUNTIME_DIR", shortFolder_.c_str(), 1);
        setenv("PULSE_RUNTIME_PATH", shortFolder_.c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + shortFolder_ + "/bus").c_str(), 1);
    }
}

PrivateSoundServer::~PrivateSoundServer() {
    // The listener goes first so its thread is joined, then the recorder and keeper, which are the
    // server's clients, before the server itself; the folder is closed only after everything using
    // its short path has ended.
    stopListening();
    end(recorder_);
    end(keeper_);
    kill();
    if (folder_ >= 0) close(folder_);
    for (const char* name : {"PULSE_SERVER", "SDL_AUDIODRIVER", "PIPEWIRE_RUNTIME_DIR", "PULSE_RUNTIME_PATH"})
        unsetenv(name);
    if (kind_ == Kind::PipeWire) unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

pid_t PrivateSoundServer::spawn(const std::vector<std::string>& argv, int out, const std::vector<std::string>& extraEnv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    // The child's environment is this process's minus each entry whose NAME= matches an extra,
    // followed by the extras: with XDG_CONFIG_HOME=/r/config given, an inherited XDG_CONFIG_HOME
    // is dropped and the new one added.
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& extra) {
            return entry.substr(0, entry.find('=') + 1) == extra.substr(0, extra.find('=') + 1);
        });
        if (!replaced) env.push_back(*e);
    }
    for (const std::string& e : extraEnv) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to out when given, else to /dev/null; the child gets its own duplicate, so
    // callers close their copy after the call.
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Errors append to <runtime>/<program>.log, which start and startPipeWire read into why_ on
    // failure.
    const std::string log = runtime_ + "/" + argv[0] + ".log";
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = -1;
    // posix_spawnp searches PATH for the program; -1 means it could not be started.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool PrivateSoundServer::answers() {
    // Each probe runs pactl info for at most three seconds, and a failed probe is retried after
    // 100 ms until a minute passes.
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < until) {
        pid_t probe = spawn({"pactl", "info"});
        if (probe > 0 && waitFor(probe, 3)) return true;
        // A server that has exited will never answer, so it is reaped and server_ cleared to stop
        // waiting early.
        if (waitpid(server_, nullptr, WNOHANG) == server_) {
            server_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool PrivateSoundServer::run(const std::vector<std::string>& argv) {
    // Success means the program exited with status 0 within ten seconds.
    pid_t pid = spawn(argv);
    return pid > 0 && waitFor(pid, 10);
}

bool PrivateSoundServer::startPipeWire() {
    const std::string settings = privateSessionManagerSettings(runtime_);
    // Each program once the one before it listens: the bus, PipeWire, its session manager (which
    // makes the "default" store the default sink is kept in), its PulseAudio service.
    struct Step {
        std::vector<std::string> argv;
        std::string socket;
    };
    // Only the bus and pipewire are waited for by their socket files; wireplumber has none
    // checked, and pipewire-pulse is checked by answers.
    for (const Step& step : {Step{{"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + shortFolder_ + "/bus"}, "bus"},
                             Step{{"pipewire"}, "pipewire-0"}, Step{{"wireplumber"}, ""}, Step{{"pipewire-pulse"}, ""}}) {
        const std::string& name = step.argv[0];
        if (!step.socket.empty()) unlink((runtime_ + "/" + step.socket).c_str());  // one a killed server left
        // Only wireplumber is given the XDG_CONFIG_HOME entry with the private settings.
        pid_t pid = spawn(step.argv, -1, name == "wireplumber" ? std::vector<std::string>{settings} : std::vector<std::string>{});
        if (pid <= 0) {
            why_ = name + " cannot be started (is it installed?)";
            return false;
        }
        // pipewire-pulse becomes server_, so kill, freeze and answers act on it; the bus, pipewire
        // and wireplumber become helpers.
        if (name == "pipewire-pulse") server_ = pid;
        else helpers_.push_back(pid);
        struct stat info {};
        // Because a stale socket was removed first, this stat succeeds only once the program has
        // made its own.
        if (!step.socket.empty() && !within([&] { return stat((runtime_ + "/" + step.socket).c_str(), &info) == 0; })) {
            why_ = name + " made no socket " + step.socket;
            return false;
        }
    }
    if (!answers()) {
        why_ = "PipeWire's PulseAudio service does not answer";
        return false;
    }
    if (!run({"pactl", "load-module", "module-null-sink", "sink_name=lumeno", "rate=" + std::to_string(kRate)}) ||
        !within([&] { return run({"pactl", "set-default-sink", "lumeno"}); })) {
        std::ifstream log(runtime_ + "/wireplumber.log");
        // The session manager's log is read whole into why_.
        why_ = "PipeWire made no null sink: " + std::string(std::istreambuf_iterator<char>(log), {});
        return false;
    }
    // A quantum of 0 leaves PipeWire's own period.
    if (quantum_ > 0 && !run({"pw-metadata", "-n", "settings", "0", "clock.force-quantum", std::to_string(quantum_)})) {
        why_ = "PipeWire's period cannot be set";
        return false;
    }
    return true;
}

bool PrivateSoundServer::start() {
    if (folder_ < 0) {
        why_ = "no runtime folder " + runtime_;
        return false;
    }
    // Any earlier server and helpers are ended first, so start also restarts on the same socket.
    kill();
    if (kind_ == Kind::PipeWire) {
        if (startPipeWire()) return true;
        // A partly started PipeWire stack is torn down so that no helper outlives the failure.
        kill();
        return false;
    }
    unlink((runtime_ + "/native").c_str());
    // -n skips the default configuration; the two modules give the protocol socket at socket_ with
    // anonymous access and the null sink lumeno at kRate.
    server_ = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
                     "--realtime=no", "--high-priority=no", "--log-target=stderr", "--log-level=error", "-L",
                     "module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1", "-L",
                     "module-null-sink sink_name=lumeno rate=" + std::to_string(kRate)});
    if (server_ <= 0) {
        why_ = "pulseaudio cannot be started (is it installed?)";
        return false;
    }
    if (!answers()) {
        std::ifstream log(runtime_ + "/pulseaudio.log");
        why_ = "pulseaudio does not answer: " + std::string(std::istreambuf_iterator<char>(log), {});
        // end sends SIGTERM and reaps, so a server that started but never answered does not
        // linger.
        end(server_);
        return false;
    }
    return true;
}

void PrivateSoundServer::kill() {
    // SIGKILL gives no chance to clean up, as in a crash; the socket it leaves is unlinked on the
    // next start.
    if (server_ > 0) {
        ::kill(server_, SIGKILL);
        waitpid(server_, nullptr, 0);
        server_ = -1;
    }
    // Helpers are ended from the last started back: wireplumber, then pipewire, then the bus.
    while (!helpers_.empty()) {
        end(helpers_.back());
        helpers_.pop_back();
    }
}

std::vector<std::string> PrivateSoundServer::list(const std::vector<std::string>& what) {
    const std::string listed = runtime_ + "/listed.txt";
    // pactl writes to a file that is truncated on each call and read only after pactl exits; any
    // failure yields an empty list, so callers see no streams, names or state when the server does
    // not answer.
    const int out = open(listed.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) return {};
    std::vector<std::string> argv{"pactl", "list"};
    argv.insert(argv.end(), what.begin(), what.end());
    const pid_t pid = spawn(argv, out);
    close(out);
    if (pid <= 0 || !waitFor(pid, 10)) return {};
    std::ifstream in(listed);
    // Blank lines are dropped, so with short output the number of lines is the number of rows.
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

int PrivateSoundServer::playbackStreams() { return static_cast<int>(list({"short", "sink-inputs"}).size()); }

std::vector<std::string> PrivateSoundServer::values(const std::vector<std::string>& lines, const std::string& property) {
    const std::string key = property + " = \"";
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (const size_t at = line.find(key); at != std::string::npos) {
            // Example: for application.name, the line application.name = "paplay" gives paplay;
            // rfind takes the last quote, so quotes inside a value are kept.
            const size_t from = at + key.size();
            found.push_back(line.substr(from, line.rfind('"') - from));
        }
    return found;
}

std::vector<std::string> PrivateSoundServer::playbackStreamNames() { return values(list({"sink-inputs"}), "application.name"); }

std::vector<std::string> PrivateSoundServer::clientNames() { return values(list({"clients"}), "application.name"); }

// Example: the row 1, lumeno, module-null-sink.c, s16le 1ch 44100Hz, IDLE, separated by tabs,
// gives IDLE, its last tab-separated field.
std::string PrivateSoundServer::sinkState() {
    // "<index>\t<name>\t<driver>\t<format>\t<state>"
    for (const std::string& line : list({"short", "sinks"}))
        if (line.find("\tlumeno\t") != std::string::npos) return line.substr(line.rfind('\t') + 1);
    return {};
}

void PrivateSoundServer::freeze() {
    // Only server_ is stopped; with PipeWire that is pipewire-pulse, while pipewire and the
    // helpers keep running.
    if (server_ > 0) ::kill(server_, SIGSTOP);
}

void PrivateSoundServer::thaw() {
    if (server_ > 0) ::kill(server_, SIGCONT);
}

bool PrivateSoundServer::startRecording() {
    int out = open(recording_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) return false;
    // parec writes raw mono 32-bit floats at kRate into the truncated file; this process then
    // closes its own copy of the descriptor.
    recorder_ = spawn({"parec", "-d", "lumeno.monitor", "--raw", "--format=float32le", "--rate=" + std::to_string(kRate),
                       "--channels=1", "--latency-msec=20"},
                      out);
    close(out);
    if (recorder_ <= 0) return false;
    // The null sink's monitor sends silence at once: recording has begun when the file grows.
    const auto until = Clock::now() + std::chrono::seconds(10);
    struct stat info {};
    // The file is checked every 10 ms, for ten seconds at most.
    while (Clock::now() < until) {
        if (stat(recording_.c_str(), &info) == 0 && info.st_size > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<float> PrivateSoundServer::stopRecording() {
    end(recorder_);
    std::ifstream in(recording_, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    // Bytes that do not make a whole float are dropped: 10 bytes give two samples from the first
    // 8.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy(bytes.begin(), bytes.begin() + static_cast<long>(samples.size() * sizeof(float)),
              reinterpret_cast<char*>(samples.data()));
    return samples;
}

bool PrivateSoundServer::startListening(float level) {
    // Any earlier listener and its thread are ended first, so at most one thread reads at a time.
    stopListening();
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    listener_ = spawn({"parec", "-d", "lumeno.monitor", "--raw", "--format=float32le", "--rate=" + std::to_string(kRate),
                       "--channels=1", "--latency-msec=10"},
                      ends[1]);
    close(ends[1]);
    if (listener_ <= 0) {
        close(ends[0]);
        return false;
    }
    // Cleared while no reading thread runs, since the earlier one was joined above.
    heardAt_.reset();
    listening_ = std::thread([this, in = ends[0], level] {
        float block[256];
        size_t kept = 0;  // bytes of a sample split between reads
        // Each read fills the block after the kept bytes of a sample split by the previous read.
        for (ssize_t got; (got = read(in, reinterpret_cast<char*>(block) + kept, sizeof block - kept)) > 0;) {
            const auto now = Clock::now();
            const size_t bytes = kept + static_cast<size_t>(got);
            const size_t samples = bytes / sizeof(float);
            for (size_t i = 0; i < samples; ++i) {
                if (std::abs(block[i]) <= level) continue;
                std::lock_guard hold(heardMutex_);
                // The first loud sample is back-dated from the read's time by the samples from it
                // to the block's end: at i = 56 of 256 samples, that is 200 / 44100 s, about 4.5
                // ms earlier.
                if (!heardAt_)  // the samples after it came out at the same moment
                    heardAt_ = now - std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(double(samples - i) / kRate));
                // Later loud blocks notify again but leave the first time unchanged.
                heard_.notify_all();
                break;
            }
            // Example: 1023 bytes hold 255 samples; the 3 bytes left are moved to the block's
            // start for the next read to complete.
            kept = bytes % sizeof(float);
            std::memmove(block, reinterpret_cast<char*>(block) + bytes - kept, kept);
        }
        close(in);
    });
    return true;
}

std::optional<std::chrono::steady_clock::time_point> PrivateSoundServer::heardAt(double seconds) {
    std::unique_lock hold(heardMutex_);
    // Returns at once when a time is already set, else once it is set or the given seconds pass.
    heard_.wait_for(hold, std::chrono::duration<double>(seconds), [this] { return heardAt_.has_value(); });
    return heardAt_;
}

void PrivateSoundServer::stopListening() {
    end(listener_);  // its end closes the pipe, which ends the reading thread
    // The join comes only after the listener has ended, since before that the thread would still
    // be blocked in read.
    if (listening_.joinable()) listening_.join();
}

bool PrivateSoundServer::keepSinkAwake(bool awake) {
    // Any earlier keeper is ended first; with awake false, that is all.
    end(keeper_);
    if (!awake) return true;
    // pacat plays /dev/zero, an endless silence, into lumeno until ended; success waits up to a
    // minute for the sink to report RUNNING.
    keeper_ = spawn({"pacat", "-d", "lumeno", "--latency-msec=20", "--raw", "--format=s16le", "--channels=1",
                     "--rate=" + std::to_string(kRate), "/dev/zero"});
    return keeper_ > 0 && within([&] { return sinkState() == "RUNNING"; });
}

bool PrivateSoundServer::paplay(const std::string& wavFile, int latencyMs) {
    std::vector<std::string> argv{"paplay", "-d", "lumeno"};
    if (latencyMs > 0) argv.push_back("--latency-msec=" + std::to_string(latencyMs));
    argv.push_back(wavFile);
    pid_t pid = spawn(argv);
    // Playback must end with exit status 0 within 60 seconds.
    return pid > 0 && waitFor(pid, 60);
}

// Writes a 44-byte PCM header, each number little-endian through put, then the samples; the result
// is the stream's state after the last write.
bool writeWav(const std::string& path, const std::vector<float>& samples, int rate) {
    std::ofstream out(path, std::ios::binary);
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    // Two bytes per sample: 44100 samples give 88200 data bytes and a RIFF size of 88236.
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    put(36 + data, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // one channel
    put(static_cast<uint32_t>(rate), 4);
    // The byte rate is rate × 2 for one 16-bit channel; the block align is 2 bytes and the sample
    // size 16 bits.
    put(static_cast<uint32_t>(rate * 2), 4);
    put(2, 2);
    put(16, 2);
    out.write("data", 4);
    put(data, 4);
    for (float s : samples) {
        // Each sample is clamped to [-1, 1], scaled by 32767 and truncated: 0.5 becomes 16383 and
        // -1 becomes -32767, written as its two's-complement bits.
        const float clamped = s < -1 ? -1 : s > 1 ? 1 : s;
        put(static_cast<uint16_t>(static_cast<int16_t>(clamped * 32767)), 2);
    }
    return static_cast<bool>(out);
}
