/*
 * Publishes the program's playback on the session D-Bus as an MPRIS media player, so desktop media
 * controls can show the verse playing now and drive it. start() creates a Service whose own thread
 * connects to the bus, registers both interfaces, takes the bus name and then runs a private main
 * loop. start() waits at most answerTime for that thread to settle, and gives the bus up if it
 * does not. Player method calls from the bus are posted to the main run loop as remote-control
 * events. setNowPlaying() writes the State shared under its mutex, the bus thread reads it to
 * answer property reads, and stop() quits the loop and joins the thread.
 */
#include "platform/services/MPRISPlayer.h"

#include <gio/gio.h>

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/SessionBus.h"
#include "platform/ui/UIApplication.h"

namespace {

// The object path and the two interface names are those the MPRIS specification fixes; media
// controls look for exactly these.
constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

// Parsed by connect(); interfaces[0] is the root interface and interfaces[1] the player, in this
// order, which the registration loop relies on. Every property is read-only, so no setter is
// registered.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg name="Offset" type="x" direction="in"/></method>
    <method name="SetPosition">
      <arg name="TrackId" type="o" direction="in"/><arg name="Position" type="x" direction="in"/>
    </method>
    <method name="OpenUri"><arg name="Uri" type="s" direction="in"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="read"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>)";

using NowPlaying = MPRISPlayer::NowPlaying;

// Any status other than Playing or Paused is reported as "Stopped".
const char* statusName(MPRISPlayer::Status s)
{
    switch (s) {
    case MPRISPlayer::Status::Playing: return "Playing";
    case MPRISPlayer::Status::Paused: return "Paused";
    default: return "Stopped";
    }
}

// A chapter of 0 or less means nothing is playing, and only the NoTrack id is sent. For chapter 2,
// verse 255 with no title or album, the result is track id "/org/lumeno/verse/2_255", title
// "2:255" and album "2".
GVariant* metadataOf(const NowPlaying& now)
{
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
    if (now.chapter > 0) {
        const std::string chapter = std::to_string(now.chapter), verse = std::to_string(now.verse);
        const std::string track = "/org/lumeno/verse/" + chapter + "_" + verse;
        g_variant_builder_add(&b, "{sv}", "mpris:trackid", g_variant_new_object_path(track.c_str()));
        const std::string title = now.title.empty() ? chapter + ":" + verse : now.title;
        g_variant_builder_add(&b, "{sv}", "xesam:title", g_variant_new_string(title.c_str()));
        g_variant_builder_add(&b, "{sv}", "xesam:album",
                              g_variant_new_string(now.album.empty() ? chapter.c_str() : now.album.c_str()));
        if (!now.artist.empty()) {
            // A one-element, null-terminated array, because xesam:artist is a list of strings.
            const char* artists[] = {now.artist.c_str(), nullptr};
            g_variant_builder_add(&b, "{sv}", "xesam:artist", g_variant_new_strv(artists, 1));
        }
        // Seconds become the microseconds MPRIS uses: a length of 12.5 gives 12500000. A length of
        // zero or less leaves the key out.
        if (now.length > 0)
            g_variant_builder_add(&b, "{sv}", "mpris:length", g_variant_new_int64(static_cast<gint64>(now.length * 1e6)));
        g_variant_builder_add(&b, "{sv}", "xesam:trackNumber", g_variant_new_int32(now.verse));
        g_variant_builder_add(&b, "{sv}", "lumeno:chapter", g_variant_new_int32(now.chapter));
        g_variant_builder_add(&b, "{sv}", "lumeno:verse", g_variant_new_int32(now.verse));
    } else {
        g_variant_builder_add(&b, "{sv}", "mpris:trackid",
                              g_variant_new_object_path("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    }
    return g_variant_builder_end(&b);
}

// The remote-control event a method of the player stands for; None for the others.
UIEventSubtype subtypeOf(const char* method)
{
    const std::string m = method;
    if (m == "PlayPause") return UIEventSubtypeRemoteControlTogglePlayPause;
    if (m == "Play") return UIEventSubtypeRemoteControlPlay;
    if (m == "Pause") return UIEventSubtypeRemoteControlPause;
    if (m == "Stop") return UIEventSubtypeRemoteControlStop;
    if (m == "Next") return UIEventSubtypeRemoteControlNextTrack;
    if (m == "Previous") return UIEventSubtypeRemoteControlPreviousTrack;
    return UIEventSubtypeNone;
}

// True when the connection now owns the name.
bool requestName(GDBusConnection* connection, const std::string& name, GCancellable* cancellable, GError** error)
{
    // The D-Bus RequestName flag "do not queue" and the replies "primary owner" and "already
    // owner". Without the flag, a taken name would put this connection in a queue instead of
    // failing at once.
    constexpr guint32 kDoNotQueue = 4, kPrimaryOwner = 1, kAlreadyOwner = 4;
    // A GError must be empty when it is passed in, and the second call in connect() reuses the
    // error the first call may have set.
    if (*error) g_clear_error(error);
    // The call is bounded by a 5000 ms timeout and by the cancellable that start() cancels when it
    // gives up.
    GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName",
                                                  g_variant_new("(su)", name.c_str(), kDoNotQueue),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, cancellable, error);
    if (!reply) return false;
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    return result == kPrimaryOwner || result == kAlreadyOwner;
}

}  // namespace

// What plays now: written on the main thread, read by the bus thread.
struct MPRISPlayer::State {
    mutable std::mutex lock;
    NowPlaying now;
    // positionNow() counts elapsed time from this value, so each setNowPlaying() restarts the
    // count.
    double setAt = 0;  // the run loop's clock when `now` was set

    // Seconds into the verse at this moment.
    double positionNow() const
    {
        // For example, a position of 3 set 1.5 s ago while playing, with a length of 4, gives 4.5,
        // which is clamped to 4. While paused or stopped, the stored position is returned
        // unchanged.
        double seconds = now.position;
        if (now.status == Status::Playing) seconds += RunLoop::main().now() - setAt;
        if (now.length > 0) seconds = std::min(seconds, now.length);
        return std::max(0.0, seconds);
    }
};

// Lives from start to stop; shared with its thread, which may outlive a start given up.
struct MPRISPlayer::Service {
    // A context of its own, so the bus callbacks run on the player's thread and not in the main
    // run loop.
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, false);
    GCancellable* cancellable = g_cancellable_new();
    GDBusConnection* connection = nullptr;
    GDBusNodeInfo* node = nullptr;
    guint rootId = 0, playerId = 0;
    std::thread thread;
    std::shared_ptr<State> state;

    // How the connection went: guarded by `lock`.
    std::mutex lock;
    std::condition_variable settledChanged;
    // settled: the thread has finished connecting, with or without success. served: it goes on to
    // run the loop. givenUp: start() stopped waiting first.
    bool settled = false, served = false, givenUp = false;
    std::string error;

    // Runs on whichever thread drops the last reference. That is the player's thread when a start
    // was given up, and the main thread in stop().
    ~Service()
    {
        if (connection) {
            if (rootId) g_dbus_connection_unregister_object(connection, rootId);
            if (playerId) g_dbus_connection_unregister_object(connection, playerId);
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        if (node) g_dbus_node_info_unref(node);
        g_main_loop_unref(loop);
        // Let pending callbacks of the closed connection run and free their data.
        while (g_main_context_iteration(context, false)) {
        }
        g_main_context_unref(context);
        g_object_unref(cancellable);
    }

    // On the player's thread: connects, registers the player and takes its name, then serves
    // calls until stopped. A start given up meanwhile ends it.
    static void run(std::shared_ptr<Service> self, std::string address)
    {
        // The connection and its callbacks attach to the thread-default context, so this push must
        // come before connect().
        g_main_context_push_thread_default(self->context);
        GError* error = nullptr;
        const bool ok = self->connect(address, &error);
        bool serve;
        {
            std::lock_guard<std::mutex> hold(self->lock);
            self->settled = true;
            // A connection that succeeded after start() gave up is not served. The thread returns,
            // and its reference to the Service, the last one, closes it.
            self->served = ok && !self->givenUp;
            if (error) self->error = error->message;
            serve = self->served;
        }
        if (error) g_error_free(error);
        // Notified after the lock is released; start() checks `settled` as its wait predicate, so
        // a notify that arrives before the wait is not lost.
        self->settledChanged.notify_all();
        if (serve) g_main_loop_run(self->loop);
        g_main_context_pop_thread_default(self->context);
    }

    bool connect(const std::string& address, GError** error)
    {
        connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, cancellable, error);
        if (!connection) return false;
        node = g_dbus_node_info_new_for_xml(kIntrospection, error);
        if (!node) return false;
        // Static, because GIO keeps using the table after registration; `this` is passed as the
        // user data the callbacks receive.
        static const GDBusInterfaceVTable vtable = {&Service::methodCall, &Service::getProperty, nullptr, {}};
        for (int i = 0; i < 2; ++i) {
            guint id = g_dbus_connection_register_object(connection, kObjectPath, node->interfaces[i], &vtable, this,
                                                         nullptr, error);
            (i == 0 ? rootId : playerId) = id;
            if (id == 0) return false;
        }
        // The name is asked for at once, so a start that returns true is seen by the desktop; a
        // second copy of the program takes a name of its own instance.
        return requestName(connection, kBusName, cancellable, error) ||
               requestName(connection, std::string(kBusName) + ".instance" + std::to_string(getpid()), cancellable,
                           error);
    }

    static void methodCall(GDBusConnection*, const char*, const char*, const char* interface, const char* method,
                           GVariant*, GDBusMethodInvocation* invocation, gpointer)
    {
        // Only player methods map to events. Raise and Quit fall through to the second branch, and
        // Seek, SetPosition, OpenUri and any other method get NotSupported.
        const UIEventSubtype subtype = std::string(interface) == kPlayerInterface ? subtypeOf(method) : UIEventSubtypeNone;
        if (subtype != UIEventSubtypeNone) {
            // Runs on the bus thread, so the event is posted to the main run loop, and the reply
            // goes out at once without waiting for it to be handled.
            RunLoop::main().post([subtype] { UIApplication::sharedApplication().handleRemoteControl(subtype); });
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else if (std::string(method) == "Raise" || std::string(method) == "Quit") {
            // The window is raised by the desktop itself, and quitting is the user's to do.
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else {
            g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_NOT_SUPPORTED,
                                                  "%s is not supported", method);
        }
    }

    static GVariant* getProperty(GDBusConnection*, const char*, const char*, const char* interface,
                                 const char* property, GError** error, gpointer data)
    {
        auto* self = static_cast<Service*>(data);
        const std::string p = property;
        if (std::string(interface) == kRootInterface) {
            if (p == "Identity") return g_variant_new_string("Lumeno");
            if (p == "DesktopEntry") return g_variant_new_string("lumeno");
            if (p == "SupportedUriSchemes" || p == "SupportedMimeTypes") return g_variant_new_strv(nullptr, 0);
            // The only other root properties are the three booleans, all reported false.
            return g_variant_new_boolean(false);  // CanQuit, CanRaise, HasTrackList
        }
        NowPlaying now;
        double position;
        {
            // The now-playing data and its position are copied under one lock hold, so they match;
            // the variants are then built without the lock held.
            std::lock_guard<std::mutex> hold(self->state->lock);
            now = self->state->now;
            position = self->state->positionNow();
        }
        if (p == "PlaybackStatus") return g_variant_new_string(statusName(now.status));
        if (p == "Metadata") return metadataOf(now);
        // Playback never changes speed or volume here, so all four values are a fixed 1.
        if (p == "Rate" || p == "Volume" || p == "MinimumRate" || p == "MaximumRate") return g_variant_new_double(1);
        // Seconds become microseconds: 4.2 s gives 4200000.
        if (p == "Position") return g_variant_new_int64(static_cast<gint64>(position * 1e6));
        if (p == "CanSeek") return g_variant_new_boolean(false);
        // Next and Previous are offered whenever something is playing or paused.
        if (p == "CanGoNext" || p == "CanGoPrevious") return g_variant_new_boolean(now.status != Status::Stopped);
        if (p == "CanPlay" || p == "CanPause" || p == "CanControl") return g_variant_new_boolean(true);
        // GIO sends this error to the caller when the result is null.
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
        return nullptr;
    }

    // Announces only the playback status and the metadata. A change in position alone sends no
    // signal; clients read Position when they need it.
    void announce(const NowPlaying& now)
    {
        GVariantBuilder changed;
        g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&changed, "{sv}", "PlaybackStatus", g_variant_new_string(statusName(now.status)));
        g_variant_builder_add(&changed, "{sv}", "Metadata", metadataOf(now));
        // A null destination sends the signal to every listener. The last argument lists no
        // invalidated properties.
        g_dbus_connection_emit_signal(connection, nullptr, kObjectPath, "org.freedesktop.DBus.Properties",
                                      "PropertiesChanged",
                                      g_variant_new("(sa{sv}as)", kPlayerInterface, &changed, nullptr), nullptr);
    }
};

MPRISPlayer& MPRISPlayer::shared()
{
    // Built on first use; at exit its destructor calls stop().
    static MPRISPlayer player;
    return player;
}

MPRISPlayer::MPRISPlayer() : state_(std::make_shared<State>()) {}
MPRISPlayer::~MPRISPlayer() { stop(); }

bool MPRISPlayer::isRunning() const { return service_ != nullptr; }

bool MPRISPlayer::start(const std::string& address, std::chrono::milliseconds answerTime)
{
    // A running player is kept, and no second thread is started.
    if (service_) return true;
    // Only a bus the session names; never one started on demand.
    const std::string busAddress = address.empty() ? SessionBus::address() : address;
    if (busAddress.empty()) return false;
    auto service = std::make_shared<Service>();
    service->state = state_;
    // The thread gets its own copy of the shared pointer, so the Service outlives this function if
    // the wait is given up.
    service->thread = std::thread(&Service::run, service, busAddress);
    std::unique_lock<std::mutex> hold(service->lock);
    // The wait returns false only when answerTime passes with settled still false.
    if (!service->settledChanged.wait_for(hold, answerTime, [&] { return service->settled; })) {
        // A bus that does not answer counts as none; its thread ends when the wait is cut.
        service->givenUp = true;
        hold.unlock();
        // Cuts the blocking connect or RequestName call short, so the detached thread reaches its
        // end soon.
        g_cancellable_cancel(service->cancellable);
        service->thread.detach();
        NSLog("media controls: the session bus did not answer within %i ms", static_cast<int>(answerTime.count()));
        return false;
    }
    const bool served = service->served;
    const std::string error = service->error;
    hold.unlock();
    if (!served) {
        // A thread that will not serve returns right after settling, so this join is short.
        service->thread.join();
        NSLog("media controls: no session bus (%@)", error.empty() ? std::string("unknown error") : error);
        return false;
    }
    service_ = std::move(service);
    return true;
}

void MPRISPlayer::stop()
{
    if (!service_) return;
    // Quit from inside the loop: a quit sent before the thread has begun to run it is lost.
    g_main_context_invoke(service_->context, [](gpointer l) {
        g_main_loop_quit(static_cast<GMainLoop*>(l));
        return G_SOURCE_REMOVE;
    }, service_->loop);
    service_->thread.join();
    // With the thread joined, its copy is gone, so this runs the Service destructor on the main
    // thread.
    service_.reset();
}

void MPRISPlayer::setNowPlaying(const NowPlaying& now)
{
    bool changed;
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        const NowPlaying& was = state_->now;
        // Position is left out: a position update alone refreshes the state silently.
        changed = was.status != now.status || was.chapter != now.chapter || was.verse != now.verse ||
                  was.title != now.title || was.artist != now.artist || was.album != now.album ||
                  was.length != now.length;
        state_->now = now;
        // Taken on every call, even when nothing changed, so the extrapolated position restarts
        // from the new value.
        state_->setAt = RunLoop::main().now();
    }
    // Signals only while started, and only when a field clients display has changed.
    if (service_ && changed) service_->announce(now);
}

double MPRISPlayer::position() const
{
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->positionNow();
}

MPRISPlayer::NowPlaying MPRISPlayer::nowPlaying() const
{
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->now;
}
