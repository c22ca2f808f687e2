// The desktop's media controls against a private session bus the test starts: the controls'
// calls arrive as remote-control events, and the player shows what plays.

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/services/MPRISPlayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIEvent.h"
#include "tests/support/PrivateBus.h"

namespace {

// What plays: a verse, named or not, at a position in it.
MPRISPlayer::NowPlaying versePlaying(MPRISPlayer::Status status, int chapter, int verse, const std::string& title = "",
                                     double position = 0)
{
    MPRISPlayer::NowPlaying now;
    now.status = status;
    now.chapter = chapter;
    now.verse = verse;
    now.title = title;
    now.position = position;
    return now;
}

// Fixture for the player tests: each case gets its own private bus, a client connection to it for
// calling the player, and a list of the remote-control subtypes the application received, filled
// by the event hook.
class MPRISPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A missing daemon skips the case; a daemon that is present but failed to start fails it.
        if (!PrivateBus::available()) GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(bus.started()) << "the private bus did not start";
        // The cases move time only through advance(), so the player's position can be checked to
        // the hundredth of a second.
        RunLoop::main().useVirtualClock();
        RunLoop::main().resetForTesting();
        auto& app = UIApplication::sharedApplication();
        app.resetForTesting();
        app.beginReceivingRemoteControlEvents();
        // Only remote-control events are recorded, by subtype, so other events reaching the
        // application leave the list unchanged.
        app.setEventHook([this](UIEvent* e) {
            if (e->type() == UIEventTypeRemoteControl) received.push_back(e->subtype());
            return true;
        });
        GError* error = nullptr;
        // The message-bus flag makes GIO register the connection with the bus, so calls can
        // address the player by its well-known bus name rather than a unique one.
        client = g_dbus_connection_new_for_address_sync(
            bus.address().c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        ASSERT_TRUE(client) << (error ? error->message : "");
    }
    void TearDown() override
    {
        // The player is stopped before the hook and the application are reset, so no call still
        // under way is delivered as an event into a reset application.
        player.stop();
        if (client) g_object_unref(client);
        UIApplication::sharedApplication().setEventHook(nullptr);
        UIApplication::sharedApplication().resetForTesting();
        RunLoop::main().resetForTesting();
    }

    // Calls a method of the player and returns its reply (null with *error on failure).
    GVariant* call(const char* interface, const char* method, GVariant* args, std::string* error = nullptr)
    {
        // The call waits at most 5000 ms; a floating args variant is consumed by the call, so
        // callers pass g_variant_new results without unref.
        GError* e = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(client, MPRISPlayer::kBusName, "/org/mpris/MediaPlayer2",
                                                      interface, method, args, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                                                      nullptr, &e);
        if (e) {
            // The message is copied out before the GError is freed; a null reply is what tells the
            // caller the call failed.
            if (error) *error = e->message;
            g_error_free(e);
        }
        return reply;
    }
    // The player's property, unwrapped; the caller frees it.
    GVariant* property(const char* name)
    {
        // Properties.Get answers with a tuple holding one variant, which is unwrapped below.
        GVariant* reply =
            call("org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", "org.mpris.MediaPlayer2.Player", name));
        if (!reply) return nullptr;
        GVariant* value = nullptr;
        // The "(v)" format hands back a new reference to the inner value, so freeing the reply
        // leaves the value alive for the caller.
        g_variant_get(reply, "(v)", &value);
        g_variant_unref(reply);
        return value;
    }
    // Always the private bus, never the session bus, so the test does not depend on the machine's
    // desktop.
    bool startPlayer() { return player.start(bus.address()); }

    PrivateBus bus;
    MPRISPlayer player;
    GDBusConnection* client = nullptr;
    std::vector<UIEventSubtype> received;
};

}  // namespace

TEST_F(MPRISPlayerTest, ControlsArriveAsRemoteControlEventsOnTheMainLoop) {
    ASSERT_TRUE(startPlayer());
    const struct {
        const char* method;
        UIEventSubtype subtype;
    } cases[] = {
        {"PlayPause", UIEventSubtypeRemoteControlTogglePlayPause}, {"Next", UIEventSubtypeRemoteControlNextTrack},
        {"Previous", UIEventSubtypeRemoteControlPreviousTrack},   {"Play", UIEventSubtypeRemoteControlPlay},
        {"Pause", UIEventSubtypeRemoteControlPause},             {"Stop", UIEventSubtypeRemoteControlStop},
    };
    // Each reply comes back before its event is delivered: the event is only seen after the main
    // loop runs, which shows the call is queued onto the loop rather than handled on the bus's
    // thread.
    for (const auto& c : cases) {
        received.clear();
        GVariant* reply = call("org.mpris.MediaPlayer2.Player", c.method, nullptr);
        ASSERT_TRUE(reply) << c.method;
        g_variant_unref(reply);
        EXPECT_TRUE(received.empty()) << "nothing runs off the main loop";
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(received, std::vector<UIEventSubtype>{c.subtype}) << c.method;
    }
    // What the player cannot do is refused, not reported as done.
    std::string error;
    // received still holds the single Stop event from the last case, since it is not cleared here;
    // a Seek that posted an event would make the count 2.
    EXPECT_FALSE(call("org.mpris.MediaPlayer2.Player", "Seek", g_variant_new("(x)", gint64(1000000)), &error));
    EXPECT_NE(error.find("not supported"), std::string::npos) << error;
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(MPRISPlayerTest, ShowsTheStatusAndTheVerseThatPlays) {
    // Set before start, the state must be published as soon as the player appears on the bus.
    player.setNowPlaying(versePlaying(MPRISPlayer::Status::Paused, 2, 255));  // known before the start
    ASSERT_TRUE(startPlayer());
    GVariant* status = property("PlaybackStatus");
    ASSERT_TRUE(status);
    EXPECT_STREQ(g_variant_get_string(status, nullptr), "Paused");
    g_variant_unref(status);

    // Changed after start, the property reflects it at once, without running the loop.
    player.setNowPlaying(versePlaying(MPRISPlayer::Status::Playing, 18, 10, "Al-Kahf 18:10"));
    status = property("PlaybackStatus");
    EXPECT_STREQ(g_variant_get_string(status, nullptr), "Playing");
    g_variant_unref(status);
    GVariant* metadata = property("Metadata");
    ASSERT_TRUE(metadata);
    GVariantDict dict;
    g_variant_dict_init(&dict, metadata);
    const char* title = nullptr;
    const char* track = nullptr;
    gint32 chapter = 0, verse = 0;
    EXPECT_TRUE(g_variant_dict_lookup(&dict, "xesam:title", "&s", &title));
    EXPECT_TRUE(g_variant_dict_lookup(&dict, "mpris:trackid", "&o", &track));
    EXPECT_TRUE(g_variant_dict_lookup(&dict, "lumeno:chapter", "i", &chapter));
    EXPECT_TRUE(g_variant_dict_lookup(&dict, "lumeno:verse", "i", &verse));
    EXPECT_STREQ(title, "Al-Kahf 18:10");
    // The track id is an object path built from chapter and verse: 18 and 10 give 18_10.
    EXPECT_STREQ(track, "/org/lumeno/verse/18_10");
    EXPECT_EQ(chapter, 18);
    EXPECT_EQ(verse, 10);
    g_variant_dict_clear(&dict);
    g_variant_unref(metadata);
}

// What a desktop's media widget reads, through playerctl on the test's bus: the names of what
// plays, and a position that moves on while it plays and holds while it is paused.
TEST_F(MPRISPlayerTest, PlayerctlReadsWhatPlaysAndWhereInTheVerseItIs) {
    ASSERT_TRUE(startPlayer());
    // stderr is merged into the output so failure text shows in the message; the 20 s timeout
    // keeps a hung playerctl from stalling the suite, and trailing newlines are trimmed before
    // comparing.
    auto playerctl = [this](const std::string& args) {
        const std::string command = "DBUS_SESSION_BUS_ADDRESS='" + bus.address() +
                                    "' timeout 20 playerctl --player=lumeno " + args + " 2>&1";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
            EXPECT_EQ(pclose(pipe), 0) << command << ": " << out;
        }
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    };
    ASSERT_NE(playerctl("--version").find('v'), std::string::npos) << "playerctl (scripts/setup installs it)";

    // 18:10 recited by Saad Al-Ghamdi, 6 s long.
    auto kahf = [](MPRISPlayer::Status status, double position) {
        MPRISPlayer::NowPlaying now = versePlaying(status, 18, 10, "Al-Kahf 18:10", position);
        now.artist = "Saad Al-Ghamdi";
        now.album = "Al-Kahf";
        now.length = 6;
        return now;
    };
    player.setNowPlaying(kahf(MPRISPlayer::Status::Playing, 2.5));
    // Playing from 2.5 s, 1500 ms of virtual time gives 4.0 s; the 6 s length reads in
    // microseconds as 6000000.
    RunLoop::main().advance(1500);
    EXPECT_EQ(playerctl("metadata --format '{{title}}|{{artist}}|{{album}}|{{mpris:length}}'"),
              "Al-Kahf 18:10|Saad Al-Ghamdi|Al-Kahf|6000000");
    EXPECT_NEAR(std::stod(playerctl("position")), 4.0, 0.01);
    EXPECT_EQ(playerctl("status"), "Playing");

    // Paused at 4.2 s, a further 1000 ms leaves the position at 4.2.
    player.setNowPlaying(kahf(MPRISPlayer::Status::Paused, 4.2));
    RunLoop::main().advance(1000);
    EXPECT_NEAR(std::stod(playerctl("position")), 4.2, 0.01);
    // Playing on, it never passes the verse's end.
    player.setNowPlaying(kahf(MPRISPlayer::Status::Playing, 5));
    RunLoop::main().advance(3000);
    EXPECT_NEAR(std::stod(playerctl("position")), 6.0, 0.01);
}

// A bus that takes the connection and never answers (a dbus-daemon stopped with Ctrl+Z, a
// socket nobody serves) counts as none once the answer time has passed.
TEST_F(MPRISPlayerTest, ABusThatDoesNotAnswerCountsAsNone) {
    PrivateBus stopped;
    ASSERT_TRUE(stopped.started());
    // The frozen daemon still accepts the connection but never answers the handshake.
    stopped.freeze();
    const std::string silentName = "lumeno-test-silent-" + std::to_string(getpid());
    // An abstract socket: sun_path[0] stays zero and the name starts at index 1, so the address
    // length counts the offset, that zero byte and the name, with no trailing NUL.
    const int silent = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::copy(silentName.begin(), silentName.end(), where.sun_path + 1);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&where),
                   static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + silentName.size())), 0);
    // listen without accept: the kernel's backlog completes the connection, yet nothing is ever
    // read or answered.
    ASSERT_EQ(listen(silent, 8), 0);
    for (const std::string& address : {stopped.address(), "unix:abstract=" + silentName}) {
        SCOPED_TRACE(address);
        // With a 300 ms answer time each silent address must fail the start and leave the player
        // not running, rather than block.
        EXPECT_FALSE(player.start(address, std::chrono::milliseconds(300)));
        EXPECT_FALSE(player.isRunning());
    }
    // Closed only after both addresses were tried, so the silent one stays bound throughout.
    close(silent);
    // The answering bus is served as before.
    EXPECT_TRUE(startPlayer());
}

TEST_F(MPRISPlayerTest, NoBusMeansNoPlayerAndNoFailure) {
    // An address whose socket cannot exist fails at once, without a timeout.
    EXPECT_FALSE(player.start("unix:path=/nonexistent-folder/bus"));
    EXPECT_FALSE(player.isRunning());
    // Without a session bus in the environment nothing is started on demand.
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // The value is copied before unsetenv, since the pointer getenv returned may not stay valid
    // once the variable is removed.
    const std::string keep = saved ? saved : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(player.start());
    if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1);
    // A later start on a real bus still works.
    EXPECT_TRUE(startPlayer());
    EXPECT_TRUE(player.isRunning());
}
