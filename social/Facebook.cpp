/*
 * Runs a login and the requests made with its token. authorize stores the permissions and
 * delegate, then authorizeWithFBAppAuth tries the network's app, then the browser hand-off, then
 * the in-app login dialog. Each asynchronous step checks a weak copy of handOff_, so resetting
 * handOff_ cancels any pending step. Every route ends in fbDialogLogin or fbDialogNotLogin, called
 * either by the dialog or by handleOpenURL after it parses the callback link; handleOpenURL also
 * restarts the login on a narrower route when the service's error asks for one. openUrl adds the
 * token to requests while the session is valid, and a new dialog first detaches the one before it.
 */
#include "social/Facebook.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/net/NSURL.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "social/FBLoginDialog.h"

namespace {

// A dialog the session lets go of leaves the screen and reports nothing more.
void retire(FBDialog* dialog) {
  if (!dialog) return;
  dialog->setDelegate(nullptr);
  // The login dialog reports to a second, separate delegate (the session), so that one is cleared
  // as well.
  if (auto* login = dynamic_cast<FBLoginDialog*>(dialog)) login->setLoginDelegate(nullptr);
  if (dialog->isShowing()) dialog->dismiss(false);
}

}  // namespace

Facebook::Facebook(std::string appId, FBEndpoints endpoints) : appId_(std::move(appId)), endpoints_(std::move(endpoints)) {}

// Both dialogs were given this session, so they are detached here and cannot call back into a
// destroyed object.
Facebook::~Facebook() {
  retire(loginDialog_.get());
  retire(fbDialog_.get());
}

NSDate Facebook::expirationDateFor(const std::optional<std::string>& expiresIn) {
  // A missing value, or any value that does not convert to a positive count, gives distantFuture;
  // "3600" gives now plus one hour.
  const long long seconds = expiresIn ? str::toLongLong(*expiresIn) : 0;
  return seconds > 0 ? NSDate::dateWithTimeIntervalSinceNow(static_cast<double>(seconds)) : NSDate::distantFuture();
}

std::string Facebook::callbackURL() const { return FBEndpoints::callbackURL(appId_); }

void Facebook::resignSessionDelegate(FBSessionDelegate* delegate) {
  if (sessionDelegate_ == delegate) sessionDelegate_ = nullptr;
}

void Facebook::authorize(std::vector<std::string> permissions, FBSessionDelegate* delegate) {
  permissions_ = std::move(permissions);
  sessionDelegate_ = delegate;
  // Both routes are allowed on a fresh login; handleOpenURL narrows them when the service answers
  // with an error.
  authorizeWithFBAppAuth(true, true);
}

void Facebook::authorizeWithFBAppAuth(bool tryFBAppAuth, bool trySafariAuth) {
  FBParams params{{"client_id", appId_}, {"type", "user_agent"}, {"redirect_uri", kRedirectURL},
                  {"display", "touch"},  {"sdk", "2"}};
  // The scope is sent only when permissions were asked for, as a comma-joined list such as
  // "email,read_stream".
  if (!permissions_.empty()) params.set("scope", str::join(permissions_, ","));
  const std::string loginURL = endpoints_.dialogBase + "oauth";
  // The dialog completes the login itself, from its own redirect.
  const FBParams dialogParams = params;
  // Any earlier hand-off ends here, so callbacks still pending from it find their weak copy
  // expired and do nothing.
  handOff_.reset();
  // The browser is used only when it was asked for, a dialog base is set, and a BrowserHandOff has
  // been installed (an empty std::function converts to false).
  const bool inBrowser = trySafariAuth && !endpoints_.dialogBase.empty() && browserHandOff();
  // Without multitasking, or with no other route left to try, the dialog takes the login at once.
  if (!UIDevice::currentDevice().isMultitaskingSupported() || !(tryFBAppAuth || inBrowser)) {
    showLoginDialog(loginURL, dialogParams);
    return;
  }
  // Held while the login is with another program, which may yet fail to take it: only an answer
  // to this hand-off, or a newer login, ends it. A login asked for while a token is held (one the
  // service refused) goes on the same way.
  handOff_ = std::make_shared<int>(0);
  // Callbacks hold only this weak copy, so a newer login, an answer or a finished login silences
  // them.
  const std::weak_ptr<int> handOff = handOff_;
  const auto goOnHere = [this, handOff, loginURL, dialogParams](const char* why) {
    // A hand-off already ended leaves everything alone, so no second dialog opens behind a login
    // that has already finished.
    if (handOff.expired()) return;
    NSLog("Facebook: %s; the login goes on here", why);
    showLoginDialog(loginURL, dialogParams);
  };
  // The browser takes the login only where its answer can come back to the program; one that
  // then fails to start leaves it to the dialog.
  const auto tryBrowser = [this, handOff, inBrowser, loginURL, params, goOnHere] {
    if (handOff.expired()) return;
    if (!inBrowser) return goOnHere("the network's app did not take the login");
    FBParams browserParams = params;
    // The browser's answer must come back on the program's own scheme to reach handleOpenURL; the
    // dialog keeps kRedirectURL.
    browserParams.set("redirect_uri", callbackURL());
    // Failure has two paths: false means nothing was opened and the dialog takes over now, while
    // the callback covers a browser that fails to start later.
    if (!browserHandOff()(FBRequest::serializeURL(loginURL, browserParams), callbackURL(),
                          [goOnHere] { goOnHere("the browser did not take the login"); }))
      goOnHere("the browser cannot be handed the login");
  };
  // When the app route is not wanted, the browser (or the dialog) is tried directly.
  if (!tryFBAppAuth) return tryBrowser();
  // The network's app, where the desktop has one for its links now (asked afresh, off the thread
  // that draws); one that fails to take the login leaves it to the browser.
  const std::string appURL = FBRequest::serializeURL(kFBAppAuthURL, params);
  // Any answer other than yes, or an opening that reports failure, passes the login on to
  // tryBrowser.
  UIApplication::sharedApplication().askCanOpenURL(appURL, [handOff, appURL, tryBrowser](UIApplication::LinkAnswer answer) {
    if (handOff.expired()) return;
    if (answer != UIApplication::LinkAnswer::yes) return tryBrowser();
    UIApplication::sharedApplication().openURL(appURL, [handOff, tryBrowser](const UIApplication::LinkOpening& opening) {
      if (!opening.opened() && !handOff.expired()) tryBrowser();
    });
  });
}

Facebook::BrowserHandOff& Facebook::browserHandOff() {
  // This is one function-local hook shared by every session; it stays empty until
  // setBrowserHandOff installs one.
  static BrowserHandOff handOff;
  return handOff;
}

void Facebook::setBrowserHandOff(BrowserHandOff handOff) { browserHandOff() = std::move(handOff); }

void Facebook::showLoginDialog(const std::string& loginURL, const FBParams& params) {
  // Ending the hand-off first stops a late app or browser failure from opening a second dialog
  // over this one.
  handOff_.reset();
  // A dialog already on screen is detached and dismissed before it is replaced.
  retire(loginDialog_.get());
  loginDialog_ = std::make_shared<FBLoginDialog>(loginURL, params, this);
  loginDialog_->show();
}

std::map<std::string, std::string> Facebook::parseURLParams(const std::string& query) {
  std::map<std::string, std::string> params;
  for (const std::string& pair : str::split(query, "&")) {
    const size_t eq = pair.find('=');
    // "a=1&b&c=x%3Dy=z" gives {a: "1", c: "x=y=z"}: "b" has no "=" and is skipped. For a repeated
    // key the last pair wins, and a value that fails to decode is kept raw.
    if (eq == std::string::npos) continue;
    const std::string raw = pair.substr(eq + 1);
    params[pair.substr(0, eq)] = str::percentUnescape(raw).value_or(raw);
  }
  return params;
}

bool Facebook::handleOpenURL(const std::string& url) {
  if (!str::hasPrefixIgnoringASCIICase(url, callbackURL())) return false;
  // The browser answered: what it does afterwards is no longer the login's.
  handOff_.reset();
  std::optional<NSURL> parsed = NSURL::URLWithString(url);
  std::string query;
  // The fragment is preferred, and the query is used only when there is no fragment.
  if (parsed) query = parsed->fragment().value_or(parsed->query().value_or(""));
  const std::map<std::string, std::string> params = parseURLParams(query);
  auto token = params.find("access_token");
  // An empty access_token does not count as a login, so handling falls through to the error
  // checks.
  if (token != params.end() && !token->second.empty()) {
    auto expiresIn = params.find("expires_in");
    fbDialogLogin(token->second, expirationDateFor(expiresIn == params.end() ? std::nullopt
                                                                             : std::optional<std::string>(expiresIn->second)));
    return true;
  }
  auto error = params.find("error");
  // The service refused the app route: the login is retried through the browser, and from there
  // through the dialog.
  if (error != params.end() && error->second == "service_disabled_use_browser") {
    authorizeWithFBAppAuth(false, true);
    return true;
  }
  if (error != params.end() && error->second == "service_disabled") {
    // Both outside routes are refused, so the login goes straight to the dialog.
    authorizeWithFBAppAuth(false, false);
    return true;
  }
  // An error_code always means failure. Otherwise no error, or "access_denied", is reported as the
  // user cancelling.
  const bool cancelled = !params.count("error_code") && (error == params.end() || error->second == "access_denied");
  fbDialogNotLogin(cancelled);
  return true;
}

void Facebook::fbDialogLogin(const std::string& token, const std::optional<NSDate>& expirationDate) {
  // Logged in, by whatever route: a browser that fails to start afterwards asks for nothing more.
  handOff_.reset();
  accessToken_ = token;
  expirationDate_ = expirationDate;
  // The token and its expiry are stored before the delegate hears of the login, so it finds
  // isSessionValid true (unless the date has already passed).
  if (sessionDelegate_) sessionDelegate_->fbDidLogin();
}

void Facebook::fbDialogNotLogin(bool cancelled) {
  if (sessionDelegate_) sessionDelegate_->fbDidNotLogin(cancelled);
}

bool Facebook::isSessionValid() const {
  // A token without an expiry date is not valid; expirationDateFor gives distantFuture rather than
  // nothing for tokens that do not expire.
  return !accessToken_.empty() && expirationDate_ && expirationDate_->timeIntervalSinceNow() > 0;
}

void Facebook::logout(FBSessionDelegate* delegate) {
  sessionDelegate_ = delegate;
  FBParams params;
  // The expiry request is sent while the token is still held, so openUrl attaches it; clearing the
  // token first would send the request without it.
  requestWithMethodName("auth.expireSession", params, "GET", nullptr);
  accessToken_.clear();
  expirationDate_.reset();
  // Only the cookies of the cookie URL's host are deleted; an empty or unparsable URL deletes
  // none.
  if (std::optional<NSURL> cookies = NSURL::URLWithString(endpoints_.loginCookieURL))
    NSHTTPCookieStorage::sharedHTTPCookieStorage().deleteCookiesForHost(cookies->host());
  if (sessionDelegate_) sessionDelegate_->fbDidLogout();
}

std::shared_ptr<FBRequest> Facebook::openUrl(const std::string& url, FBParams& params, const std::string& httpMethod,
                                             FBRequestDelegate* delegate) {
  // The caller's params are changed in place, so they keep these keys after the call.
  params.set("format", "json");
  params.set("sdk", "ios");
  params.set("sdk_version", "2");
  if (isSessionValid()) params.set("access_token", accessToken_);
  // request_ keeps only the latest request alive, and each call replaces it.
  request_ = FBRequest::getRequestWithParams(params, httpMethod, delegate, url);
  request_->connect();
  return request_;
}

std::shared_ptr<FBRequest> Facebook::requestWithParams(FBParams& params, FBRequestDelegate* delegate) {
  const std::string* method = params.text("method");
  if (!method) {
    NSLog("API Method must be specified");
    return nullptr;
  }
  const std::string name = *method;
  // The method name is taken out so it goes into the path rather than into the request's
  // parameters.
  params.remove("method");
  return requestWithMethodName(name, params, "GET", delegate);
}

std::shared_ptr<FBRequest> Facebook::requestWithMethodName(const std::string& methodName, FBParams& params,
                                                           const std::string& httpMethod, FBRequestDelegate* delegate) {
  return openUrl(endpoints_.restBase + methodName, params, httpMethod, delegate);
}

std::shared_ptr<FBRequest> Facebook::requestWithGraphPath(const std::string& graphPath, FBRequestDelegate* delegate) {
  FBParams params;
  return requestWithGraphPath(graphPath, params, "GET", delegate);
}

std::shared_ptr<FBRequest> Facebook::requestWithGraphPath(const std::string& graphPath, FBParams& params,
                                                          FBRequestDelegate* delegate) {
  return requestWithGraphPath(graphPath, params, "GET", delegate);
}

std::shared_ptr<FBRequest> Facebook::requestWithGraphPath(const std::string& graphPath, FBParams& params,
                                                          const std::string& httpMethod, FBRequestDelegate* delegate) {
  return openUrl(endpoints_.graphBase + graphPath, params, httpMethod, delegate);
}

void Facebook::dialog(const std::string& action, FBDialogDelegate* delegate) {
  FBParams params;
  dialog(action, params, delegate);
}

void Facebook::dialog(const std::string& action, FBParams& params, FBDialogDelegate* delegate) {
  // The earlier dialog is detached and released before the new one is built, so only one general
  // dialog exists at a time.
  retire(fbDialog_.get());
  fbDialog_.reset();
  const std::string dialogURL = endpoints_.dialogBase + action;
  params.set("display", "touch");
  params.set("sdk", "2");
  params.set("redirect_uri", kRedirectURL);
  // The oauth action becomes a login dialog that reports to this session; every other action gets
  // the app id and, while valid, the token.
  if (action == "oauth") {
    params.set("type", "user_agent");
    auto login = std::make_shared<FBLoginDialog>(dialogURL, params, this);
    fbDialog_ = login;
  } else {
    params.set("app_id", appId_);
    // The token is sent percent-decoded, or as stored when it does not decode.
    if (isSessionValid()) params.set("access_token", str::percentUnescape(accessToken_).value_or(accessToken_));
    fbDialog_ = std::make_shared<FBDialog>(dialogURL, params, delegate);
  }
  fbDialog_->show();
}
