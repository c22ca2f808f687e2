/*
 * Runs one shared on-screen keyboard: text inputs report gaining and losing first responder, and
 * the keyboard slides its panel up from, or down below, the bottom of the input's interface root
 * view, posting the will and did show and hide notifications around each slide. The slide's facts
 * are written to the shared info_ before posting, so listeners read them through userInfo(). The
 * panel builds its keys from its own bounds again on layout, on a letters/numbers switch and on a
 * language switch, and turns a touch that ends on the key where it began into text, delete or
 * return sent to the application. A Handover count keeps the keyboard up while one input resigns
 * in favour of another.
 */
#include "platform/ui/hosting/UIKeyboard.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/foundation/Localization.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/CGContext.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/hosting/UIViewController.h"

namespace {
// The length in seconds of both the rise and the fall, also reported to listeners as
// animationDuration.
constexpr double kDuration = 0.25;


const char* const kLetters[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
const char* const kNumbers[3] = {"1234567890", "-/:;()$&@\"", ".,?!'"};
// The Arabic letters in the rows of the usual Arabic keyboard.
const std::vector<std::string> kArabicLetters[3] = {
    {"ض", "ص", "ث", "ق", "ف", "غ", "ع", "ه", "خ", "ح", "ج"},
    {"ش", "س", "ي", "ب", "ل", "ا", "ت", "ن", "م", "ك", "ط"},
    {"ئ", "ء", "ؤ", "ر", "ى", "ة", "و", "ز", "ظ", "د", "ذ"},
};

// Splits a row string into one-character keys; each char becomes its own key, so this suits only
// rows of single-byte characters, which is why the Arabic rows are stored as separate strings.
std::vector<std::string> rowKeys(const char* chars) {
    std::vector<std::string> keys;
    for (const char* c = chars; *c; ++c) keys.emplace_back(1, *c);
    return keys;
}

// Keys that name an action rather than the text they type.
bool isActionKey(const std::string& key) {
    // These ids get the grey action fill and the smaller bold font when drawn; any other id is a
    // key that types its own text.
    static const char* const kActions[] = {"shift", "delete", "return", "123", "ABC", "space", "latin", "arabic"};
    for (const char* action : kActions)
        if (key == action) return true;
    return false;
}

// Types not listed here, including Default, Yahoo and EmergencyCall, show the plain "return"
// title; the panel localises whichever title comes back.
std::string returnTitle(UIReturnKeyType t) {
    switch (t) {
    case UIReturnKeyGo: return "Go";
    case UIReturnKeyGoogle:
    case UIReturnKeySearch: return "Search";
    case UIReturnKeyJoin: return "Join";
    case UIReturnKeyNext: return "Next";
    case UIReturnKeyRoute: return "Route";
    case UIReturnKeySend: return "Send";
    case UIReturnKeyDone: return "Done";
    default: return "return";
    }
}
}  // namespace

// A function-local static, so the one keyboard is created on first use and every caller shares its
// panel, visibility and info_.
UIKeyboard& UIKeyboard::shared() {
    static UIKeyboard k;
    return k;
}

void UIKeyboard::postNotification(const char* name, const UIKeyboardInfo& info) {
    // The keyboard's own facts are saved and put back after the post, so a view posting on its own
    // behalf does not overwrite the facts of a slide the keyboard is running.
    UIKeyboardInfo saved = shared().info_;
    shared().info_ = info;
    shared().post(name);
    shared().info_ = saved;
}

void UIKeyboard::post(const char* name) { NSNotificationCenter::defaultCenter().postNotificationName(name); }

void UIKeyboard::inputDidBecomeFirstResponder(UIView* input) {
    // The input is recorded before showing so that a later resign from this same input is
    // recognised.
    input_ = input;
    auto* traits = dynamic_cast<UITextInputTraits*>(input);
    // When the keyboard is already up, only the key settings below change, so moving between
    // inputs does not slide the panel again.
    if (!visible_) show(input);
    // show returns without making a panel when the input has no window, so panel_ can still be
    // null here.
    if (panel_ && traits) {
        panel_->setReturnKeyType(traits->returnKeyType());
        panel_->setNumbers(traits->keyboardType() == UIKeyboardTypeNumberPad || traits->keyboardType() == UIKeyboardTypeNumbersAndPunctuation ||
                           traits->keyboardType() == UIKeyboardTypePhonePad);
    }
}

void UIKeyboard::inputDidResignFirstResponder(UIView* input) {
    // A resign from an input other than the current one is ignored, so an old input resigning
    // after a new one took over does not take the keyboard down.
    if (input != input_) return;
    input_ = nullptr;
    // While a Handover is alive the input is forgotten but the panel stays up for the input taking
    // over.
    if (handover_ > 0) return;
    hide();
}

void UIKeyboard::show(UIView* input) {
    // The panel attaches to the interface root of the input's window; an input not yet in a window
    // gets no keyboard.
    UIView* root = input && input->window() ? UIViewController::interfaceRootView(input) : nullptr;
    if (!root) return;
    CGRect rb = root->bounds();
    if (!panel_) panel_ = std::make_shared<UIKeyboardPanel>();
    else panel_->showLanguage();  // the interface language may have changed while it was down
    panel_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    // The start frame lies just below the root's bottom edge at the width of the root; for a
    // 480x320 root (landscape, wider than tall) it is (0, 320, 480, 162).
    rise(*root, CGRectMake(0, rb.size.height, rb.size.width, heightForOrientation(rb.size.width > rb.size.height)));
}

void UIKeyboard::rise(UIView& root, CGRect start) {
    CGRect rb = root.bounds();
    // The height is worked out again from the root, so a call from autoresizing after a turn takes
    // the new orientation's height.
    double h = heightForOrientation(rb.size.width > rb.size.height);
    // For a 320x480 root the end frame is (0, 264, 320, 216), flush with the bottom.
    CGRect end = CGRectMake(0, rb.size.height - h, rb.size.width, h);
    {
        // Animations are switched off while setting the start frame so the panel jumps to it
        // instead of animating there, then the earlier setting is restored.
        bool was = UIView::areAnimationsEnabled();
        UIView::setAnimationsEnabled(false);
        panel_->setFrame(start);
        UIView::setAnimationsEnabled(was);
    }
    if (panel_->superview() != &root) root.addSubview(panel_);
    // A null target view converts into window coordinates, which is the space the notification
    // facts are given in.
    info_.frameBegin = root.convertRectToView(start, nullptr);
    info_.frameEnd = root.convertRectToView(end, nullptr);
    info_.bounds = CGRectMake(0, 0, rb.size.width, h);
    info_.centerBegin = CGPointMake(CGRectGetMidX(info_.frameBegin), CGRectGetMidY(info_.frameBegin));
    info_.centerEnd = CGPointMake(CGRectGetMidX(info_.frameEnd), CGRectGetMidY(info_.frameEnd));
    info_.animationDuration = kDuration;
    info_.animationCurve = UIViewAnimationCurveEaseInOut;
    // visible_ is set before the will-show post so listeners that ask isVisible() during it
    // already see the keyboard as up.
    visible_ = true;
    post(UIKeyboardWillShowNotification);
    UIView::beginAnimations("UIKeyboardShow");
    UIView::setAnimationDuration(kDuration);
    UIView::setAnimationDidStopSelector([](const std::string&, bool, void*) {
        UIKeyboard& k = shared();
        // A hide begun before this slide ended clears visible_, so the did-show notification is
        // dropped rather than posted after a will-hide.
        if (k.visible_) k.post(UIKeyboardDidShowNotification);
    });
    panel_->setFrame(end);
    UIView::commitAnimations();
}

void UIKeyboard::hide() {
    if (!visible_ || !panel_) return;
    visible_ = false;
    UIView* root = panel_->superview();
    CGRect from = panel_->frame();
    // With no superview the panel has nowhere to slide, so the start and end frames are the same.
    CGRect to = root ? CGRectMake(0, root->bounds().size.height, from.size.width, from.size.height) : from;
    info_.frameBegin = root ? root->convertRectToView(from, nullptr) : from;
    info_.frameEnd = root ? root->convertRectToView(to, nullptr) : to;
    info_.bounds = CGRectMake(0, 0, from.size.width, from.size.height);
    info_.centerBegin = CGPointMake(CGRectGetMidX(info_.frameBegin), CGRectGetMidY(info_.frameBegin));
    info_.centerEnd = CGPointMake(CGRectGetMidX(info_.frameEnd), CGRectGetMidY(info_.frameEnd));
    post(UIKeyboardWillHideNotification);
    // The completion holds the panel weakly, so a pending slide does not keep a panel alive after
    // reset drops it.
    std::weak_ptr<UIView> weakPanel = panel_;
    UIView::beginAnimations("UIKeyboardHide");
    UIView::setAnimationDuration(kDuration);
    UIView::setAnimationDidStopSelector([weakPanel](const std::string&, bool, void*) {
        UIKeyboard& k = shared();
        auto panel = weakPanel.lock();
        // A keyboard reset meanwhile has no slide to end.
        if (!panel || panel != k.panel_) return;
        // The panel is removed only if it is still down; a show started during the slide keeps it
        // in place.
        if (!k.visible_) panel->removeFromSuperview();
        k.post(UIKeyboardDidHideNotification);
    });
    panel_->setFrame(to);
    UIView::commitAnimations();
}

void UIKeyboard::reset() {
    // Nothing is animated and no notification is posted, so listeners are not told of this
    // removal.
    if (panel_) panel_->removeFromSuperview();
    panel_.reset();
    visible_ = false;
    input_ = nullptr;
    handover_ = 0;
    info_ = {};
}

// --- Panel ---

void UIKeyboardPanel::autoresizeWithOldSuperviewSize(CGSize oldSize) {
    UIView::autoresizeWithOldSuperviewSize(oldSize);
    UIKeyboard& keyboard = UIKeyboard::shared();
    UIView* root = superview();
    // Only the panel the shared keyboard is showing, and only when the root's size really changed,
    // rises again from its present frame; this posts will-show and did-show again with the new
    // frames.
    if (root && keyboard.panel_.get() == this && keyboard.visible_ && root->bounds().size != oldSize)
        keyboard.rise(*root, frame());
}

// Starts at the portrait phone size; show and rise set the real frame, and layout rebuilds the
// keys for it.
UIKeyboardPanel::UIKeyboardPanel() : UIView(CGRectMake(0, 0, 320, 216)) {
    setBackgroundColor(UIColor::colorWithRed(0.56, 0.6, 0.66, 1));
    setContentMode(UIViewContentModeRedraw);  // the keys are drawn for the panel's width
    buildKeys();
}

void UIKeyboardPanel::setReturnKeyType(UIReturnKeyType type) {
    returnType_ = type;
    setNeedsDisplay();
}

void UIKeyboardPanel::setNumbers(bool numbers) {
    // An unchanged mode leaves the keys as they are, so calling this on each focus change costs
    // nothing.
    if (numbers == numbers_) return;
    numbers_ = numbers;
    buildKeys();
}

// Keys are laid out from the panel's bounds, so any resize rebuilds them.
void UIKeyboardPanel::layoutSubviews() { buildKeys(); }

bool UIKeyboardPanel::arabicLetters() const { return platformRightToLeft() && !latin_; }

void UIKeyboardPanel::showLanguage() {
    buildKeys();
    setNeedsDisplay();
}

void UIKeyboardPanel::buildKeys() {
    keys_.clear();
    CGRect b = bounds();
    // Four rows of equal height and ten key widths across; a 320x216 panel gives rows 54 high and
    // keys 32 wide.
    const double rowH = b.size.height / 4;
    const double keyW = b.size.width / 10;
    const bool arabic = !numbers_ && arabicLetters();
    for (int r = 0; r < 3; ++r) {
        // Each row is a copy, because the Latin and number rows are built from their strings on
        // every pass.
        const std::vector<std::string> row = arabic ? kArabicLetters[r] : rowKeys(numbers_ ? kNumbers[r] : kLetters[r]);
        const double count = static_cast<double>(row.size());
        // The Arabic rows hold eleven letters; the last one leaves room for shift and delete.
        const double w = std::min(keyW, (b.size.width - (r == 2 && arabic ? 2 * keyW : 0)) / count);
        // Centres the row: the seven-letter Latin row starts at (320 - 7 × 32)/2 = 48.
        double x = (b.size.width - count * w) / 2;
        for (const std::string& key : row) {
            keys_.push_back({key, CGRectMake(x, r * rowH, w, rowH)});
            x += w;
        }
    }
    const bool rightToLeft = platformRightToLeft();
    // The Arabic letters have no capitals: that place turns to the Latin ones.
    keys_.push_back({numbers_ ? "ABC" : arabic ? "latin" : "shift", CGRectMake(0, 2 * rowH, arabic ? keyW : keyW * 1.4, rowH)});
    const double deleteW = arabic ? keyW : keyW * 1.4;
    keys_.push_back({"delete", CGRectMake(b.size.width - deleteW, 2 * rowH, deleteW, rowH)});
    // The Latin letters in a right-to-left interface split the left slot of the bottom row into
    // two keys, so the way back to the Arabic letters stays in reach.
    if (rightToLeft && !numbers_ && latin_) {
        // Latin letters in a right-to-left interface: the way back to the Arabic ones.
        keys_.push_back({"123", CGRectMake(0, 3 * rowH, keyW * 1.25, rowH)});
        keys_.push_back({"arabic", CGRectMake(keyW * 1.25, 3 * rowH, keyW * 1.25, rowH)});
    } else {
        keys_.push_back({numbers_ ? "ABC" : "123", CGRectMake(0, 3 * rowH, keyW * 2.5, rowH)});
    }
    // The bottom row spans 2.5 + 5 + 2.5 = 10 key widths, so it fills the panel exactly.
    keys_.push_back({"space", CGRectMake(keyW * 2.5, 3 * rowH, keyW * 5, rowH)});
    keys_.push_back({"return", CGRectMake(keyW * 7.5, 3 * rowH, keyW * 2.5, rowH)});
    setNeedsDisplay();
}

std::string UIKeyboardPanel::caption(const std::string& key) const {
    if (key == "shift") return "\u21E7";
    if (key == "delete") return "\u232B";
    // The title comes from the return key type and is looked up in the interface language on each
    // draw.
    if (key == "return") return platformLocalizedString(returnTitle(returnType_));
    if (key == "space") return platformLocalizedString("space");
    if (key == "latin") return "ABC";
    if (key == "arabic") return "\u0639";   // ع
    if (key == "ABC") return arabicLetters() ? "\u0623\u0628\u062A" : "ABC";   // أبت
    // Letters show in upper case while shift is on, matching what pressKey will type.
    if (shift_) return str::uppercase(key);
    return key;
}

std::string UIKeyboardPanel::keyAt(CGPoint p) const {
    // The first key in build order whose frame holds the point wins; points between keys give no
    // key.
    for (const Key& k : keys_)
        if (CGRectContainsPoint(k.frame, p)) return k.id;
    return {};
}

CGPoint UIKeyboardPanel::centerOfKey(const std::string& key) const {
    for (const Key& k : keys_)
        if (k.id == key) return CGPointMake(CGRectGetMidX(k.frame), CGRectGetMidY(k.frame));
    return CGPointZero;
}

void UIKeyboardPanel::pressKey(const std::string& key) {
    auto& app = UIApplication::sharedApplication();
    // An empty id, which keyAt returns for a point between keys, does nothing.
    if (key.empty()) return;
    if (key == "shift") {
        shift_ = !shift_;
        setNeedsDisplay();
    } else if (key == "latin" || key == "arabic") {
        latin_ = key == "latin";
        shift_ = false;
        buildKeys();
    } else if (key == "123") {
        setNumbers(true);
    } else if (key == "ABC") {
        setNumbers(false);
    } else if (key == "delete") {
        app.handleDeleteBackward();
    } else if (key == "return") {
        app.handleKey(UIResponder::KeyReturn);
    } else if (key == "space") {
        app.handleText(" ");
    } else {
        // Shift applies to one letter only: it is cleared after the key is typed, and the panel is
        // redrawn so the captions return to lower case.
        std::string t = key;
        if (shift_) {
            t = str::uppercase(t);
            shift_ = false;
            setNeedsDisplay();
        }
        app.handleText(t);
    }
}

void UIKeyboardPanel::touchesBegan(const UITouchSet& touches, UIEvent*) {
    // Only the first touch of the set counts; the key under it is remembered and drawn as pressed.
    pressed_ = keyAt((*touches.begin())->locationInView(this));
    setNeedsDisplay();
}

void UIKeyboardPanel::touchesEnded(const UITouchSet& touches, UIEvent*) {
    std::string k = keyAt((*touches.begin())->locationInView(this));
    std::string was = pressed_;
    pressed_.clear();
    setNeedsDisplay();
    // A key types only when the touch lifts over the same key where it began, so sliding off a key
    // cancels it.
    if (!k.empty() && k == was) pressKey(k);
}

void UIKeyboardPanel::touchesCancelled(const UITouchSet&, UIEvent*) {
    pressed_.clear();
    setNeedsDisplay();
}

void UIKeyboardPanel::drawRect(CGRect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    CGRect b = bounds();
    auto g = CGGradient::createWithColors({UIColor::colorWithRed(0.6, 0.64, 0.7, 1), UIColor::colorWithRed(0.45, 0.48, 0.55, 1)});
    c->drawLinearGradient(*g, CGPointMake(0, 0), CGPointMake(0, b.size.height), 0);
    auto font = UIFont::systemFontOfSize(20);
    auto small = UIFont::boldSystemFontOfSize(14);
    for (const Key& k : keys_) {
        // Each key is drawn 3 points in from its frame's sides and 5 from its top and bottom, so
        // neighbouring keys show a gap; a 32x54 frame draws a 26x44 key.
        CGRect r = CGRectInset(k.frame, 3, 5);
        bool special = isActionKey(k.id);
        bool down = k.id == pressed_;
        c->setRGBFillColor(0, 0, 0, 0.45);
        // A dark copy one point lower is filled first so the key appears to cast a shadow.
        c->addRoundedRect(CGRectOffset(r, 0, 1), 5);
        c->fillPath();
        // A return key with a non-default type is always blue, even while pressed.
        if (k.id == "return" && returnType_ != UIReturnKeyDefault) c->setRGBFillColor(0.2, 0.45, 0.9, 1);
        else if (down) c->setRGBFillColor(0.75, 0.77, 0.8, 1);
        else if (special) c->setRGBFillColor(0.68, 0.71, 0.76, 1);
        else c->setRGBFillColor(0.98, 0.98, 0.98, 1);
        c->addRoundedRect(r, 5);
        c->fillPath();
        const std::string label = caption(k.id);
        // A long caption ("ABC" on the Arabic keyboard's narrow key) shrinks to its key.
        const UIFontPtr fitted = fontFittingWidth(label, special ? *small : *font, r.size.width - 4, 9);
        const UIFont& f = *fitted;
        double th = std::ceil(f.lineHeight());
        if (k.id == "return" && returnType_ != UIReturnKeyDefault) c->setRGBFillColor(1, 1, 1, 1);
        else c->setRGBFillColor(0.1, 0.1, 0.12, 1);
        // The caption is centred vertically by flooring half the spare height: a 44-high key with
        // a 24-high line draws the text 10 points down.
        drawInRect(*c, label, CGRectMake(r.origin.x, r.origin.y + std::floor((r.size.height - th) / 2), r.size.width, th), f,
                   UILineBreakModeClip, UITextAlignmentCenter);
    }
}
