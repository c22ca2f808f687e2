#pragma once
// SIGTERM and SIGINT end the program whatever its main thread is doing: `askToQuit` is called
// on a thread of the watcher's own (it should post the end of the program's loop to the main
// thread, as closing the window does); a program still running `grace` later, its main thread
// busy, is ended at once with the status 128 + the signal's number.

#include <chrono>
#include <functional>

class TerminationSignals {
 public:
  // Installs the handlers once; false when they could not be installed (logged).
  static bool install(std::function<void()> askToQuit,
                      std::chrono::milliseconds grace = std::chrono::milliseconds(800));
};
