#pragma once
// A stand-in for notify-send, first on PATH while one of these lives, writing its arguments a
// line each.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/foundation/Paths.h"

class RecordingNotifier {
public:
    RecordingNotifier() : folder_(Paths::temp() + "/notifier"), record_(folder_ + "/arguments") {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        const std::string program = folder_ + "/notify-send";
        std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record_
                               << ".part' && mv '" << record_ << ".part' '" << record_ << "'\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        setenv("PATH", (folder_ + ":" + oldPath_).c_str(), 1);
    }
    ~RecordingNotifier() { setenv("PATH", oldPath_.c_str(), 1); }
    RecordingNotifier(const RecordingNotifier&) = delete;
    RecordingNotifier& operator=(const RecordingNotifier&) = delete;
    // What it was given; empty when it has not run within two minutes (a loaded machine's pace).
    std::string arguments() const {
        for (int i = 0; i < 2400 && !std::filesystem::exists(record_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(record_);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    std::string folder_, record_, oldPath_;
};
