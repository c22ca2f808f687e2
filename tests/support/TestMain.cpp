// Entry point of every test program. CTest runs each test case in its own process and
// several at once, so each process gets a sandbox of its own (see TestSandbox.h), named
// after its case. A program run whole empties its sandbox before every case after the first
// and forgets the settings stored in memory, so a case never sees the files or settings an
// earlier one left. LUMENO_SOURCE_DIR points at the sources (fixtures).
#include <glib.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/foundation/NSUserDefaults.h"
#include "tests/support/TestSandbox.h"

namespace {

// The case named by the filter, as CTest gives it, else one name per process. Read before
// GoogleTest starts, which builds the parameter lists, and those may read settings already.
std::string sandboxName(int argc, char** argv)
{
    const char* variable = std::getenv("GTEST_FILTER");
    std::string filter = variable ? variable : "";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_filter=", 15) == 0)
            filter = argv[i] + 15;
    bool single = !filter.empty() && filter.find_first_of("*?:-") == std::string::npos;
    std::string name = single ? filter : "pid" + std::to_string(getpid());
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.')
            c = '_';
    return name;
}

class FreshSandboxPerCase : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        if (started_++ == 0)
            return;
        emptyTestSandbox();
        setenv("LUMENO_SOURCE_DIR", LUMENO_SOURCE_DIR_PATH, 1);
        NSUserDefaults::standardUserDefaults().forgetStoredValues();
    }
    int started_ = 0;
};

// The reader reads the desktop's association files in the system folders GLib names, to learn
// which program takes a kind of link; this machine's own answers (a mail program installed here)
// must not reach a test. GLib reads the
// system folders' variables once: they name private, empty folders for that read and are given
// back, so the programs a test starts (a window manager needs its themes) keep the machine's.
void keepTheMachinesAssociationsOut()
{
    const char* home = std::getenv("HOME");
    if (!home)
        return;
    const std::filesystem::path root = std::filesystem::path(home).parent_path();
    struct Variable {
        const char* name;
        std::string privateFolder;
        std::optional<std::string> saved;
    } variables[] = {{"XDG_DATA_DIRS", (root / "system-data").string(), {}},
                     {"XDG_CONFIG_DIRS", (root / "system-config").string(), {}}};
    for (Variable& v : variables) {
        if (const char* value = std::getenv(v.name))
            v.saved = value;
        setenv(v.name, v.privateFolder.c_str(), 1);
    }
    (void)g_get_system_data_dirs();
    (void)g_get_system_config_dirs();
    for (const Variable& v : variables) {
        if (v.saved)
            setenv(v.name, v.saved->c_str(), 1);
        else
            unsetenv(v.name);
    }
}

} // namespace

int main(int argc, char** argv)
{
    enterTestSandbox(sandboxName(argc, argv));
    keepTheMachinesAssociationsOut();
    setenv("LUMENO_SOURCE_DIR", LUMENO_SOURCE_DIR_PATH, 1);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshSandboxPerCase);
    return RUN_ALL_TESTS();
}
