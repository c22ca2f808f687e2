// The desktop's association files when they are not what they seem: a FIFO in a list's, a
// cache's or an entry's place, folders of entries that loop, a list of a gigabyte, a line of
// ten megabytes, twenty thousand entries. Each is passed over (or read only in part) and the
// program the other files name is still found, without waiting on a writer, spinning or taking
// the file into memory.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/services/DesktopAssociations.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

void fifo(const fs::path& path) {
  fs::create_directories(path.parent_path());
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(DesktopAssociationsTest, FilesThatAreNotWhatTheySeemAreNeverWaitedOn) {
  const fs::path root = fs::path(std::getenv("LUMENO_TEMP_DIR")) / "hostile-associations";
  struct Folders {
    fs::path config, data, systemData;
  };
  const struct Case {
    const char* name;
    std::function<void(const Folders&)> setUp;
  } cases[] = {
      {"a FIFO as the user's list", [](const Folders& f) { fifo(f.config / "mimeapps.list"); }},
      {"a FIFO as a data folder's list", [](const Folders& f) { fifo(f.data / "applications" / "mimeapps.list"); }},
      {"a FIFO as the entries' cache", [](const Folders& f) { fifo(f.data / "applications" / "mimeinfo.cache"); }},
      {"a FIFO as the entry a list names",
       [](const Folders& f) {
         write(f.config / "mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=held.desktop\n");
         write(f.data / "applications" / "mimeinfo.cache", "[MIME Cache]\nx-scheme-handler/mailto=held.desktop;\n");
         fifo(f.data / "applications" / "held.desktop");
         // Found by what it declares, once the list's and the cache's answers are passed over.
         fs::remove(f.data / "applications" / "mimeinfo.cache");
       }},
      {"folders of entries that loop",
       [](const Folders& f) {
         fs::create_directories(f.data / "applications");
         fs::create_directory_symlink("..", f.data / "applications" / "up");
         fs::create_directory_symlink(".", f.data / "applications" / "self");
       }},
      {"a list of a gigabyte",
       [](const Folders& f) {
         write(f.config / "mimeapps.list", "");
         fs::resize_file(f.config / "mimeapps.list", 1ull << 30);  // sparse: no disk taken
       }},
      {"a line of ten megabytes",
       [](const Folders& f) {
         write(f.data / "applications" / "mimeinfo.cache",
               "[MIME Cache]\nx-scheme-handler/other=" + std::string(10 << 20, 'a') + "\n");
       }},
      {"twenty thousand entries",
       [](const Folders& f) {
         for (int i = 0; i < 20000; ++i)
           write(f.data / "applications" / ("entry" + std::to_string(i) + ".desktop"),
                 "[Desktop Entry]\nType=Application\nName=Other\nExec=true\nMimeType=text/plain;\n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root);
    const Folders f{root / "config", root / "data", root / "system-data"};
    // The program the desktop has for mail links, in the system's folder: found past whatever
    // the user's folders hold.
    write(f.systemData / "applications" / "mail.desktop",
          "[Desktop Entry]\nType=Application\nName=Mail Program\nExec=true %u\nMimeType=x-scheme-handler/mailto;\n");
    c.setUp(f);
    const long before = peakKilobytes();
    DesktopAssociations associations(DesktopFolders{f.config.string(), {}, f.data.string(), {f.systemData.string()}, {}, ""});
    const auto program = associations.programFor("x-scheme-handler/mailto");
    ASSERT_TRUE(program.has_value());
    EXPECT_EQ(program->entry, "mail.desktop");
    EXPECT_EQ(program->name, "Mail Program");
    EXPECT_LT(peakKilobytes() - before, 64 * 1024) << "the files were taken into memory";
  }
  fs::remove_all(root);
}

}  // namespace
