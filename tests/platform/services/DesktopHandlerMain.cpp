// Prints "scheme=entry" for each scheme given: the desktop entry of the program the reader
// finds for the scheme's links, empty where there is none. The desktop is read once per process,
// so a test compares the reader with the desktop's own tool in processes of their own.
#include <cstdio>
#include <string>

#include "platform/services/URLOpener.h"

namespace {
std::string entry(const char* scheme) {
  const auto program = URLOpener::desktopHandler(scheme);
  return program ? program->entry : "";
}
}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    std::printf("%s=%s\n", argv[i], entry(argv[i]).c_str());
  return 0;
}
