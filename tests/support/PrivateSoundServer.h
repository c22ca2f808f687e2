#pragma once
// A sound server of the test's own that speaks PulseAudio's protocol: PulseAudio itself
// (`pulseaudio -n`), or PipeWire with its session manager and PulseAudio service on a session bus
// of their own. Its sockets are in the test's runtime folder, with a null sink whose monitor can
// be recorded with parec. The sockets are named through /proc/<pid>/fd/<folder>/, which keeps
// their paths short whatever the length of the test's folders (a socket path holds at most 107
// bytes). PULSE_SERVER and SDL_AUDIODRIVER (and PipeWire's folders and the bus) are set for this
// process and the programs it starts.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class PrivateSoundServer {
public:
    static constexpr int kRate = 44100;
    enum class Kind { PulseAudio, PipeWire };

    // `quantum`: PipeWire's graph runs periods of that many frames (0: its own choice).
    explicit PrivateSoundServer(Kind kind = Kind::PulseAudio, int quantum = 0);
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Starts the server (again) on the same socket; false with why() when it does not answer.
    bool start();
    // Ends it at once, as a crash would.
    void kill();
    // Stops it where it is (SIGSTOP): it holds its clients' connections and answers none.
    void freeze();
    // Lets a frozen server go on (SIGCONT).
    void thaw();
    const std::string& why() const { return why_; }

    // The programs' streams into the server (sink inputs) now; none when it does not answer.
    int playbackStreams();
    // The application names those streams give.
    std::vector<std::string> playbackStreamNames();
    // The application names of the programs connected to the server.
    std::vector<std::string> clientNames();
    // The null sink's state as the server tells it: "RUNNING" while a stream plays into it,
    // else "IDLE" or "SUSPENDED"; empty when the server does not answer.
    std::string sinkState();
    // Records the null sink's monitor, one channel of floats at kRate, until stopRecording.
    bool startRecording();
    std::vector<float> stopRecording();
    // Listens to the null sink's monitor from now on for its first sample above `level`.
    bool startListening(float level);
    // When that sample came out of the monitor, waiting for it up to `seconds`; none when it
    // did not come. The monitor's own delay is in it, the same for every player.
    std::optional<std::chrono::steady_clock::time_point> heardAt(double seconds);
    void stopListening();
    // Plays silence into the null sink at a small latency until `awake` is false, as another
    // program's sound keeps a sink running: the sink then takes a new stream's first frames at
    // once, as a sound card does, where an idle null sink renders a second ahead and its monitor
    // hears a new stream only after that.
    bool keepSinkAwake(bool awake);
    // Plays a WAV file through the server with paplay asking for the given latency (none: its
    // own), to its end (bounded).
    bool paplay(const std::string& wavFile, int latencyMs = 0);

private:
    // With `extraEnv` ("NAME=VALUE") set for that program alone.
    pid_t spawn(const std::vector<std::string>& argv, int out = -1, const std::vector<std::string>& extraEnv = {});
    bool run(const std::vector<std::string>& argv);
    // pactl's lines on what `list` lists, "short" for one line each.
    std::vector<std::string> list(const std::vector<std::string>& what);
    // The values of a property in pactl's lines.
    static std::vector<std::string> values(const std::vector<std::string>& lines, const std::string& property);
    bool answers();
    bool startPipeWire();

    Kind kind_;
    int quantum_;
    std::string runtime_;
    int folder_ = -1;  // the runtime folder, held open for the socket's short path
    std::string shortFolder_;
    std::string socket_;
    pid_t server_ = -1;
    std::vector<pid_t> helpers_;  // PipeWire's bus, session manager and PulseAudio service
    pid_t recorder_ = -1;
    std::string recording_;
    pid_t listener_ = -1;
    pid_t keeper_ = -1;
    std::thread listening_;
    std::mutex heardMutex_;
    std::condition_variable heard_;
    std::optional<std::chrono::steady_clock::time_point> heardAt_;
    std::string why_;
};

// Mono samples at `rate` as a 16-bit WAV file.
bool writeWav(const std::string& path, const std::vector<float>& samples, int rate);
