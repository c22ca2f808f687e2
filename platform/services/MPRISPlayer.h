#pragma once
// The desktop's media controls: an MPRIS player (org.mpris.MediaPlayer2 and its .Player
// interface) on the session bus. The controls' calls (PlayPause, Next, ...) reach the program as
// the remote-control events that the media keys send; what plays now is shown back as the
// player's status and metadata. The bus is served on a thread of its own; calls cross to the
// main run loop.

#include <chrono>
#include <memory>
#include <string>

class MPRISPlayer {
public:
    enum class Status { Stopped, Playing, Paused };
    // The bus name the player takes.
    static constexpr const char* kBusName = "org.mpris.MediaPlayer2.lumeno";

    static MPRISPlayer& shared();
    MPRISPlayer();
    ~MPRISPlayer();
    MPRISPlayer(const MPRISPlayer&) = delete;
    MPRISPlayer& operator=(const MPRISPlayer&) = delete;

    // How long a bus has to answer before it counts as none.
    static constexpr std::chrono::milliseconds kAnswerTime{1500};

    // Connects to the bus at `address`, or to the session bus the session names when it is
    // empty, and serves the player; the connection is made on the player's thread, and the
    // caller waits at most `answerTime` for it. False (and nothing served) when there is no
    // such bus or it did not answer in time.
    [[nodiscard]] bool start(const std::string& address = "", std::chrono::milliseconds answerTime = kAnswerTime);
    void stop();
    bool isRunning() const;

    // What the controls show: the status, the verse that plays (a track of its own) and where
    // in it playback is. While playing, the position moves on with the run loop's clock.
    struct NowPlaying {
        Status status = Status::Stopped;
        int chapter = 0, verse = 0;
        std::string title;   // the chapter's name and the verse
        std::string artist;  // the reciter
        std::string album;   // the chapter
        double position = 0;  // seconds into the verse
        double length = 0;    // the verse's length in seconds; 0 when unknown
    };
    // Callable any time, also before start; the desktop is told of changes.
    void setNowPlaying(const NowPlaying& now);
    NowPlaying nowPlaying() const;
    // Seconds into the verse now, as the desktop reads it.
    double position() const;

private:
    struct State;
    struct Service;
    std::shared_ptr<State> state_;
    std::shared_ptr<Service> service_;
};
