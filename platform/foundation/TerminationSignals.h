#pragma once
// SIGTERM, SIGINT and SIGHUP (its terminal closed, a logout) end the program whatever its main
// thread is doing: `askToQuit` is called on a thread of the watcher's own (it should post the end
// of the program's loop to the main thread, as closing the window does, and call quitTaken()
// there first). A program whose main
// thread has not taken the quit `grace` after the signal, busy elsewhere, is ended at once with
// the status 128 + the signal's number; one that took it has `endBound` more to end on its own
// (a loaded machine slows an end it is making), then is ended the same way.

#include <chrono>
#include <functional>

class TerminationSignals {
 public:
  // Installs the handlers once; false when they could not be installed (logged).
  static bool install(std::function<void()> askToQuit,
                      std::chrono::milliseconds grace = std::chrono::milliseconds(800),
                      std::chrono::milliseconds endBound = std::chrono::seconds(10));
  // The main thread has taken the quit a signal asked for and ends the program now.
  static void quitTaken();
};
