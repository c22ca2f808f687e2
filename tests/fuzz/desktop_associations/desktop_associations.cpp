// The desktop's association files as they come from outside: a mimeapps.list, a mimeinfo.cache
// or a desktop entry. The first line names the kind of file asked about; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/services/DesktopAssociations.h"

namespace {
// An entry name is one piece of one line: no separator or line end may come through.
void checkEntry(const std::string& entry) {
  if (entry.find_first_of(";\n") != std::string::npos) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t end = input.find('\n');
  const std::string_view type = end == std::string_view::npos ? "x-scheme-handler/mailto" : input.substr(0, end);
  const std::string_view text = end == std::string_view::npos ? input : input.substr(end + 1);
  if (auto entry = DesktopAssociations::listedDefault(text, type)) checkEntry(*entry);
  for (const auto& entry : DesktopAssociations::listedRemoved(text, type)) {
    checkEntry(entry);
    if (entry.empty()) std::abort();
  }
  if (auto entry = DesktopAssociations::cachedEntry(text, type)) checkEntry(*entry);
  const auto keys = DesktopAssociations::entryKeys(text, type);
  if (keys.exec.find('\n') != std::string::npos || keys.name.find('\n') != std::string::npos || keys.preference < -1)
    std::abort();
  return 0;
}
