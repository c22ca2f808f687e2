/*
 * Shows web pages in an embedded web view, with a close button and a bottom toolbar for back,
 * forward, refresh or stop, and opening the page elsewhere. loadView builds the views, and after
 * that the web view's delegate callbacks drive the screen: a load start turns refresh into stop
 * and sets a loading title, and a finish or failure restores refresh, reads the page title and
 * updates the history and action buttons. Links whose scheme the viewer does not show are handed
 * to the desktop and refused in the view, with an alert when nothing opened them. loadingURL_
 * holds the address of an allowed load until it ends, and URL() prefers it, so sharing and state
 * saving see the page being loaded.
 */
#include "toolkit/controllers/TTWebController.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/URLParts.h"
#include "platform/services/ComposerAlert.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/hosting/UIScrollView.h"
#include "toolkit/controllers/TTGlobalStyle.h"
#include "toolkit/foundation/TTGlobal.h"
#include "toolkit/foundation/TTGlobalUI.h"
#include "toolkit/network/TTURLCache.h"
#include "toolkit/views/UIWindow+TTCategory.h"

namespace {
// Refresh and stop share one tag so replaceItemWithTag can swap one for the other in the same
// toolbar slot.
enum : long { kForwardTag = 1, kBackTag = 2, kRefreshOrStopTag = 3 };
// Height of the bottom toolbar, which sits flush with the bottom of the root view.
constexpr double kToolbarHeight = 44;

// Sets the tag and returns the item, so creating and tagging fit in one expression.
UIBarButtonItemPtr tagged(UIBarButtonItemPtr item, long tag) {
  item->setTag(tag);
  return item;
}

// Schemes the viewer shows itself; a link of any other scheme belongs to another program.
bool viewerShows(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "file" || scheme == "about";
}

// A stop by the user, or a load this screen turned away itself: nothing to explain.
bool failureNeedsNoWord(const NSError& error) {
  // Cancelled loads and loads interrupted by a policy change also end in the failure callback;
  // this keeps them from raising an alert.
  return (error.domain == NSURLErrorDomain && error.code == NSURLErrorCancelled) ||
         (error.domain == WebKitErrorDomain && error.code == WebKitErrorFrameLoadInterruptedByPolicyChange);
}
}  // namespace

// The bottom bar is hidden while this screen is pushed, leaving room for its own toolbar.
TTWebController::TTWebController() { setHidesBottomBarWhenPushed(true); }

// The web view and action sheet hold this controller as a raw delegate and can outlive it (the web
// view sits among the root view's subviews), so the delegates are cleared first.
TTWebController::~TTWebController() {
  if (webView_) webView_->setDelegate(nullptr);
  if (actionSheet_) actionSheet_->setDelegate(nullptr);
}

// A non-null "request" entry in the query is taken as an NSURLRequest and opened instead of url.
std::shared_ptr<TTWebController> TTWebController::createWithNavigatorURL(const std::string& url,
                                                                         const std::map<std::string, void*>& query) {
  auto controller = std::make_shared<TTWebController>();
  auto it = query.find("request");
  if (it != query.end() && it->second) {
    controller->openRequest(*static_cast<const NSURLRequest*>(it->second));
  } else {
    controller->openURL(url);
  }
  return controller;
}

void TTWebController::openURL(const std::string& url) { openRequest(NSURLRequest(url)); }

void TTWebController::openRequest(const NSURLRequest& request) {
  // Asking for the view runs loadView if it has not run yet, so webView_ exists before the request
  // reaches it.
  view();
  webView_->loadRequest(request);
}

// During a load this is the address being loaded; otherwise the web view's current request, or
// empty before the view exists.
std::string TTWebController::URL() const {
  if (!loadingURL_.empty()) return loadingURL_;
  return webView_ ? webView_->request().URL() : std::string();
}

void TTWebController::loadView() {
  TTModelViewController::loadView();
  UIView* root = view();

  // The web view fills the space between the bars, resizes with the root view and reports to this
  // controller.
  webView_ = std::make_shared<UIWebView>(TTFrameBetweenBars());
  webView_->setDelegate(this);
  webView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  webView_->setScalesPageToFit(true);
  root->addSubview(webView_);

  closeButton_ = std::make_shared<UIBarButtonItem>(TTToolkitLocalizedString("Close"), UIBarButtonItemStylePlain,
                                                   [this](UIBarButtonItem*) { dismissView(); });
  navigationItem()->setRightBarButtonItem(closeButton_);

  TTURLCache& cache = TTURLCache::sharedCache();
  backButton_ = tagged(std::make_shared<UIBarButtonItem>(cache.imageForURL("bundle://Vantrel.bundle/images/backIcon.png"),
                                                         UIBarButtonItemStylePlain, [this](UIBarButtonItem*) { backAction(); }),
                       kBackTag);
  // Back and forward start disabled; updateHistoryButtons enables them from the web view's
  // history.
  backButton_->setEnabled(false);
  forwardButton_ = tagged(
      std::make_shared<UIBarButtonItem>(cache.imageForURL("bundle://Vantrel.bundle/images/forwardIcon.png"),
                                        UIBarButtonItemStylePlain, [this](UIBarButtonItem*) { forwardAction(); }),
      kForwardTag);
  forwardButton_->setEnabled(false);
  refreshButton_ = tagged(std::make_shared<UIBarButtonItem>(UIBarButtonSystemItemRefresh,
                                                            [this](UIBarButtonItem*) { refreshAction(); }),
                          kRefreshOrStopTag);
  // Stop is not placed in the toolbar here; it takes refresh's slot only while a load runs.
  stopButton_ = tagged(
      std::make_shared<UIBarButtonItem>(UIBarButtonSystemItemStop, [this](UIBarButtonItem*) { stopAction(); }),
      kRefreshOrStopTag);
  actionButton_ = std::make_shared<UIBarButtonItem>(UIBarButtonSystemItemAction, [this](UIBarButtonItem*) { shareAction(); });
  // One flexible space item is reused between every pair of buttons.
  space_ = std::make_shared<UIBarButtonItem>(UIBarButtonSystemItemFlexibleSpace, nullptr);

  const CGRect bounds = root->bounds();
  toolbar_ = std::make_shared<UIToolbar>(
      CGRectMake(0, bounds.size.height - kToolbarHeight, bounds.size.width, kToolbarHeight));
  // The flexible top margin keeps the toolbar on the bottom edge when the root view resizes.
  toolbar_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
  toolbar_->setTintColor(tt::globalNavigationBarTintColor());
  // The action button must stay last, with a space before it: updateActionButton checks the last
  // item and removes the last two.
  toolbar_->setItems({backButton_, space_, forwardButton_, space_, refreshButton_, space_, actionButton_});
  root->addSubview(toolbar_);
  // Before any load URL() is empty, so this first call removes the action button and the seven
  // items become five.
  updateActionButton();
}

// The views are released here and rebuilt by the next loadView; the web view's delegate is cleared
// first so it cannot call back. The header view, action sheet and alert are kept.
void TTWebController::viewDidUnload() {
  TTModelViewController::viewDidUnload();
  if (webView_) webView_->setDelegate(nullptr);
  webView_.reset();
  toolbar_.reset();
  backButton_.reset();
  closeButton_.reset();
  forwardButton_.reset();
  refreshButton_.reset();
  stopButton_.reset();
  actionButton_.reset();
  space_.reset();
}

void TTWebController::backAction() {
  if (webView_) webView_->goBack();
}
void TTWebController::forwardAction() {
  if (webView_) webView_->goForward();
}
void TTWebController::refreshAction() {
  if (webView_) webView_->reload();
}
void TTWebController::stopAction() {
  if (webView_) webView_->stopLoading();
}

// A sheet from an earlier tap loses its delegate before it is replaced, so only the new sheet
// reports back.
void TTWebController::shareAction() {
  if (actionSheet_) actionSheet_->setDelegate(nullptr);
  actionSheet_ = std::make_shared<UIActionSheet>("", this, TTToolkitLocalizedString("Cancel"), "",
                                                 std::vector<std::string>{TTToolkitLocalizedString("Open in Web Browser")});
  actionSheet_->showInView(view());
}

void TTWebController::actionSheetClickedButtonAtIndex(UIActionSheet* sheet, int buttonIndex) {
  // Only index 0 acts; any other index does nothing.
  if (buttonIndex != 0) return;
  const std::string url = URL();
  // The callback holds only a weak reference, so a screen that has closed before the browser
  // answers shows no alert.
  UIApplication::sharedApplication().openURL(url, [weakSelf = weak_from_this(), url](const UIApplication::LinkOpening& opening) {
    auto self = std::dynamic_pointer_cast<TTWebController>(weakSelf.lock());
    if (self && !opening.opened())
      self->showAlert(TTToolkitLocalizedString("Sorry, there was an error."),
                      stringWithFormat(TTToolkitLocalizedString("The browser could not be started for %@.").c_str(), url));
  });
}

void TTWebController::showAlert(const std::string& title, const std::string& message) {
  // The alert is kept in alert_ so it stays alive while shown; a new alert replaces the reference
  // to the previous one.
  alert_ = std::make_shared<UIAlertView>(title, message, nullptr, TTToolkitLocalizedString("OK"),
                                         std::vector<std::string>{});
  alert_->show();
}

void TTWebController::dismissView() { dismissModalViewControllerAnimated(true); }

// An empty URL is not saved, so a restored screen stays blank.
bool TTWebController::persistView(Value::Map& state) {
  const std::string url = URL();
  if (!url.empty()) state["URL"] = Value(url);
  return TTModelViewController::persistView(state);
}

void TTWebController::restoreView(const Value::Map& state) {
  auto it = state.find("URL");
  if (it == state.end()) return;
  // A value that is not a string reads as empty and, like about:blank, opens nothing.
  const std::string url = it->second.stringValue().value_or("");
  if (!url.empty() && url != "about:blank") openURL(url);
}

void TTWebController::setHeaderView(std::shared_ptr<UIView> header) {
  // Setting the same header again does nothing; a different one first removes the old header from
  // its superview.
  if (header == headerView_) return;
  if (headerView_) headerView_->removeFromSuperview();
  headerView_ = std::move(header);
  view();
  if (headerView_) {
    // The header keeps its own height, takes the web view's width and sits at the top of the web
    // view's scroll content.
    headerView_->setFrame(CGRectMake(0, 0, webView_->bounds().size.width, headerView_->frame().size.height));
    webView_->scrollView()->addSubview(headerView_);
  }
  // The top inset equals the header's height, and drops to 0 when the header is cleared, so the
  // page starts below the header.
  webView_->setTopInset(headerView_ ? headerView_->frame().size.height : 0);
}

bool TTWebController::webViewShouldStartLoadWithRequest(UIWebView*, const NSURLRequest& request, UIWebViewNavigationType) {
  const std::string url = request.URL();
  URLParts parts;
  // A URL that does not parse falls through and loads in the view like a web link.
  if (URLParts::parse(url, parts) && !viewerShows(parts.scheme)) {
    // Another program's link goes to the desktop; only where nothing took it is that said.
    UIApplication::sharedApplication().openURL(
        url, [weakSelf = weak_from_this(), scheme = parts.scheme, address = str::percentUnescape(parts.path).value_or(parts.path)](
                 const UIApplication::LinkOpening& opening) {
          auto self = std::dynamic_pointer_cast<TTWebController>(weakSelf.lock());
          if (opening.opened()) return;
          // Mail links get their own notice, which is shown even after the screen has closed, then
          // with no view.
          if (scheme == "mailto") {
            showMailLinkNotOpened(self && self->isViewLoaded() ? self->view() : nullptr, opening, address);
            return;
          }
          if (!self) return;
          // The message names the program that failed when one is known, else the scheme no
          // program handles; leftToRightIsolate keeps those names in left-to-right order inside
          // translated text.
          self->showAlert(
              TTToolkitLocalizedString("Cannot Open Link"),
              opening.program.empty()
                  ? stringWithFormat(TTToolkitLocalizedString("No program on this computer opens \"%@\" links.").c_str(),
                                     str::leftToRightIsolate(scheme + ":"))
                  : stringWithFormat(TTToolkitLocalizedString("%@ did not open the link.").c_str(),
                                     str::leftToRightIsolate(opening.program)));
        });
    // Returning false keeps the web view from loading the link itself.
    return false;
  }
  // Recorded only for loads the view performs, so URL() reports it until the load finishes or
  // fails.
  loadingURL_ = url;
  return true;
}

void TTWebController::webViewDidStartLoad(UIWebView*) {
  setTitle(TTToolkitLocalizedString("Loading..."));
  // Refresh gives way to stop for the length of the load; loadEnded swaps it back.
  if (toolbar_) tt::replaceItemWithTag(*toolbar_, kRefreshOrStopTag, stopButton_);
  updateHistoryButtons();
  updateActionButton();
}

void TTWebController::webViewDidFinishLoad(UIWebView*) {
  // Cleared before loadEnded so URL() there reports the web view's committed request.
  loadingURL_.clear();
  loadEnded();
}

void TTWebController::webViewDidFailLoadWithError(UIWebView*, const NSError& error) {
  // Kept before clearing so the failed address can be added to the message.
  const std::string failed = loadingURL_;
  loadingURL_.clear();
  loadEnded();
  // The toolbar and title are restored before this check, so even a cancelled load leaves the
  // screen consistent.
  if (failureNeedsNoWord(error)) return;
  // An error without its own description falls back to TTTextForURLError, and the failed address
  // goes on a second line.
  std::string why = error.localizedDescription.empty() ? TTTextForURLError(error) : error.localizedDescription;
  if (!failed.empty()) why += "\n" + failed;
  showAlert(TTToolkitLocalizedString("Sorry, there was an error."), why);
}

void TTWebController::loadEnded() {
  // The page title is read from document.title through script.
  if (webView_) setTitle(webView_->stringByEvaluatingJavaScriptFromString("document.title"));
  if (toolbar_) tt::replaceItemWithTag(*toolbar_, kRefreshOrStopTag, refreshButton_);
  updateHistoryButtons();
  updateActionButton();
}

// Example: after loadView the toolbar holds seven items ending in the action button; with an empty
// URL offered is false, so space_ and actionButton_ are dropped, and once a URL that canOpenURL
// accepts is current, both are appended again. When shown already matches offered, nothing
// changes.
void TTWebController::updateActionButton() {
  if (!toolbar_ || !actionButton_) return;
  std::vector<UIBarButtonItemPtr> items = toolbar_->items();
  const bool shown = !items.empty() && items.back() == actionButton_;
  const std::string url = URL();
  const bool offered = !url.empty() && UIApplication::sharedApplication().canOpenURL(url);
  if (shown == offered) return;
  if (offered) {
    items.push_back(space_);
    items.push_back(actionButton_);
  } else {
    items.resize(items.size() - 2);
  }
  toolbar_->setItems(std::move(items));
}

// Each button is enabled exactly when the web view has history in its direction.
void TTWebController::updateHistoryButtons() {
  if (!webView_) return;
  if (backButton_) backButton_->setEnabled(webView_->canGoBack());
  if (forwardButton_) forwardButton_->setEnabled(webView_->canGoForward());
}
