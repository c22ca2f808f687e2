/*
 * Reads a web-address setting from user defaults, falling back to the environment variable only
 * when the default is empty, and returns it only when isWebPage accepts it, else an empty string.
 */
#include "Classes/Core/WebAddressSetting.h"

#include <cstdlib>

#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/StringUtils.h"

bool isWebPage(const std::string& address) {
  size_t hostStart = 0;
  if (str::hasPrefixIgnoringASCIICase(address, "https://")) hostStart = 8;
  else if (str::hasPrefixIgnoringASCIICase(address, "http://")) hostStart = 7;
  else return false;
  // A scheme followed by nothing, or at once by a path, query or fragment, has no host.
  if (hostStart >= address.size() || address[hostStart] == '/' || address[hostStart] == '?' || address[hostStart] == '#')
    return false;
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

std::string webAddressSetting(const std::string& key, const char* env) {
  std::string address = NSUserDefaults::standardUserDefaults().stringForKey(key).value_or("");
  if (address.empty() && env) {
    const char* value = std::getenv(env);
    address = value ? value : "";
  }
  return isWebPage(address) ? address : std::string();
}
