/*
 * Changes a path's mode for the length of a callback and then restores the old one. As root, the
 * callback runs on a separate thread that has first dropped the capabilities that let root pass
 * mode checks. dropModeOverrides clears three effective capabilities with raw capget and capset
 * syscalls, then confirms the change with a second capget.
 */
#include "tests/support/AccessRefused.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace {

// Takes from the calling thread the capabilities that let root past mode bits, so its file
// accesses are checked like any owner's. Capabilities are per thread: the others keep theirs.
bool dropModeOverrides()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    // Each capability is one bit in 32-bit words: CAP_FOWNER, which is 3, is bit 3 of word 0.
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) data[cap / 32].effective &= ~(1u << (cap % 32));
    if (syscall(SYS_capset, &header, data) != 0) return false;
    __user_cap_data_struct now[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, now) != 0) return false;
    // Only word 0 is checked, because all three capabilities are below 32.
    return (now[0].effective & ((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER))) == 0;
}

} // namespace

void runWithAccessRefused(const std::string& path, std::filesystem::perms mode, const std::function<void()>& work)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The old mode is read first so that it can be put back after the work.
    const fs::perms before = fs::status(path, error).permissions();
    ASSERT_FALSE(error) << path << ": " << error.message();
    fs::permissions(path, mode, error);
    ASSERT_FALSE(error) << path << ": " << error.message();
    if (geteuid() == 0) {
        // Capabilities are per thread, so they are dropped on a new thread; join makes the work
        // finish before the mode is restored.
        std::thread([&] {
            if (!dropModeOverrides()) {
                ADD_FAILURE() << "could not give up root's way past mode bits";
                return;
            }
            work();
        }).join();
    } else {
        work();
    }
    // A restore error is reported without stopping the test.
    fs::permissions(path, before, error);
    EXPECT_FALSE(error) << path << ": " << error.message();
}
