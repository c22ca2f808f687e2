/*
 * Builds the endpoint bases, either all on one origin or from the stored settings, and registers
 * the loopback or environment origin as their defaults. fromDefaults reads whatever
 * registerDefaults or a stored setting supplied; a key with neither reads as an empty string.
 */
#include "social/FBEndpoints.h"

#include <cstdlib>

#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/URLParts.h"

FBEndpoints FBEndpoints::onServer(const std::string& origin) {
  return FBEndpoints{origin + "/dialog/", origin + "/method/", origin + "/", origin + "/"};
}

FBEndpoints FBEndpoints::fromDefaults() {
  NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
  const auto read = [&](const char* key) { return defaults.stringForKey(key).value_or(""); };
  return FBEndpoints{read(kDialogBaseKey), read(kRestBaseKey), read(kGraphBaseKey), read(kLoginCookieKey)};
}

std::string FBEndpoints::appIdFromDefaults() {
  std::string id = NSUserDefaults::standardUserDefaults().stringForKey(kAppIdKey).value_or("");
  // A missing or empty stored id falls back to kDefaultAppId.
  return id.empty() ? kDefaultAppId : id;
}

std::string FBEndpoints::callbackURL(const std::string& appId) { return "fb" + appId + "://authorize"; }

bool FBEndpoints::isAppId(const std::string& appId) {
  URLParts parts;
  // The scheme must be exactly "fb" plus the whole id. If a character in the id ends the scheme
  // early, the sizes differ and the id is refused; "a:b" parses with scheme "fba", 3 characters
  // against 5.
  return !appId.empty() && URLParts::parse(callbackURL(appId), parts) && parts.scheme.size() == appId.size() + 2;
}

void FBEndpoints::registerDefaults() {
  const char* origin = std::getenv("LUMENO_SOCIAL_ORIGIN");
  // A set but empty variable counts as unset, so the loopback origin on kDefaultPort is used.
  const FBEndpoints local =
      onServer(origin && *origin ? std::string(origin) : "http://127.0.0.1:" + std::to_string(kDefaultPort));
  NSUserDefaults::standardUserDefaults().registerDefaults({
      {kAppIdKey, Value(std::string(kDefaultAppId))},
      {kDialogBaseKey, Value(local.dialogBase)},
      {kRestBaseKey, Value(local.restBase)},
      {kGraphBaseKey, Value(local.graphBase)},
      {kLoginCookieKey, Value(local.loginCookieURL)},
  });
}
