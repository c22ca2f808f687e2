/*
 * Starts the helper program with two pipes. The test writes one byte on go to let the helper open
 * the database and run its SQL, then reads one byte back on ready as its answer. Closing go ends
 * the helper's input, so it commits and closes its connection, and stop then reaps it.
 */
#include "tests/support/OtherSQLiteProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

OtherSQLiteProgram::OtherSQLiteProgram(const std::string& path, const std::string& sql, Access access) {
    // Both pipes are close-on-exec, so the child keeps only the ends that dup2 puts on its input
    // and output.
    int go[2], ready[2];
    if (::pipe2(go, O_CLOEXEC) != 0) return;
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        ::close(go[0]);
        ::close(go[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, go[0], 0);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 1);
    const char* mode = access == Access::readWrite ? "rw" : "ro";
    char* const args[] = {const_cast<char*>(LUMENO_OTHER_SQLITE_PROGRAM), const_cast<char*>(path.c_str()),
                          const_cast<char*>(sql.c_str()), const_cast<char*>(mode), nullptr};
    pid_t pid = 0;
    // When spawning fails, child_ stays 0, so begin returns false without writing.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args, environ) == 0) child_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    ::close(go[0]);
    ::close(ready[1]);
    go_ = go[1];
    ready_ = ready[0];
}

OtherSQLiteProgram::~OtherSQLiteProgram() { stop(); }

bool OtherSQLiteProgram::begin() {
    char byte = 'g';
    return child_ > 0 && ::write(go_, &byte, 1) == 1 && ::read(ready_, &byte, 1) == 1 && byte == 'r';
}

void OtherSQLiteProgram::stop() {
    // Closing go_ before waitpid is what lets the child end; waiting first would block forever.
    if (go_ >= 0) ::close(go_);
    go_ = -1;
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
    child_ = 0;
    if (ready_ >= 0) ::close(ready_);
    ready_ = -1;
}
