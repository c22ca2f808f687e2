#pragma once
// A dbus-daemon of the test's own. Its socket has an abstract name, which leaves no file
// behind and is free of the small limit on a socket's path (108 bytes) that the test's
// folders can pass.

#include <sys/types.h>

#include <string>

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Whether dbus-daemon is on PATH.
    static bool available();
    bool started() const { return pid_ > 0 && !address_.empty(); }
    const std::string& address() const { return address_; }
    // Stops the daemon as Ctrl+Z does: its socket takes connections and nothing answers.
    void freeze();

private:
    std::string address_;
    pid_t pid_ = -1;
};
