#pragma once
// A stand-in for notify-send, first on PATH while one of these lives, writing the arguments of
// each call a line each.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "platform/foundation/Paths.h"

class RecordingNotifier {
public:
    RecordingNotifier() : folder_(Paths::temp() + "/notifier"), calls_(folder_ + "/calls") {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(calls_);
        const std::string program = folder_ + "/notify-send";
        // Each call in a file of its own, put in place whole.
        std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << folder_
                               << "/call-'$$ && mv '" << folder_ << "/call-'$$ '" << calls_ << "/'\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        setenv("PATH", (folder_ + ":" + oldPath_).c_str(), 1);
    }
    ~RecordingNotifier() { setenv("PATH", oldPath_.c_str(), 1); }
    RecordingNotifier(const RecordingNotifier&) = delete;
    RecordingNotifier& operator=(const RecordingNotifier&) = delete;
    // What it was given in `calls` calls, one after another; empty when fewer have run within two
    // minutes (a loaded machine's pace).
    std::string arguments(size_t calls = 1) const {
        auto made = [&] {
            return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(calls_),
                                                     std::filesystem::directory_iterator()));
        };
        for (int i = 0; i < 2400 && made() < calls; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (made() < calls) return {};
        std::stringstream all;
        for (const auto& call : std::filesystem::directory_iterator(calls_)) {
            std::ifstream in(call.path());
            all << in.rdbuf();
        }
        return all.str();
    }

private:
    std::string folder_, calls_, oldPath_;
};
