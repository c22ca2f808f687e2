/*
 * Shared base for the settings screens: the "SettingsView" builder puts a transparent grouped
 * table on a paper background and makes a back button, which viewDidLoad places in the navigation
 * bar. The page makes itself the table's data source and delegate, and detaches itself again on
 * destruction. Subclasses make switches that reflect stored booleans and move them between reused
 * cells. They write settings through saveAndAnnounce, which flushes the store before any
 * notification goes out.
 */
#include "Classes/Settings/SettingsPage.h"

#include "Classes/Core/Language.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIImage.h"
#include "platform/text/UIFont.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/hosting/UINavigationBar.h"
#include "platform/ui/hosting/UINavigationController.h"

namespace {

constexpr unsigned kFlexibleSize = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;

// Only the width stretches (top cap 0); the first leftCap points are kept as drawn.
UIImagePtr stretched(const char* name, int leftCap) {
    UIImagePtr image = UIImage::imageNamed(name);
    return image ? image->stretchableImageWithLeftCapWidth(leftCap, 0) : nullptr;
}

std::shared_ptr<UIView> buildSettingsView(SettingsPage& c) {
    CGRect frame = UIScreen::mainScreen().applicationFrame();
    frame.origin = CGPointMake(0, 0);
    auto root = std::make_shared<UIView>(frame);
    root->setAutoresizingMask(kFlexibleSize);
    root->setBackgroundColor(UIColor::colorWithRed(0.96, 0.93, 0.86, 1));
    auto paper = std::make_shared<UIImageView>(CGRectMake(0, 0, frame.size.width, frame.size.height));
    paper->setAutoresizingMask(kFlexibleSize);
    paper->setImage(stretched("bk-bmg-bg.png.png", 159));
    root->addSubview(paper);

    // The table covers the whole root and is transparent, so the paper shows through around the
    // grouped sections.
    c.myTableView = std::make_shared<UITableView>(CGRectMake(0, 0, frame.size.width, frame.size.height),
                                                  UITableViewStyleGrouped);
    c.myTableView->setAutoresizingMask(kFlexibleSize);
    c.myTableView->setBackgroundColor(UIColor::clearColor());
    c.myTableView->setOpaque(false);
    c.myTableView->setSeparatorColor(UIColor::colorWithRed(216 / 255.0, 210 / 255.0, 189 / 255.0, 1));
    root->addSubview(c.myTableView);

    // The back button is not added to the root; viewDidLoad puts it in the navigation bar instead.
    c.btnBack = std::make_shared<UIButton>(CGRectMake(0, 0, 60, 30));
    c.btnBack->setFont(UIFont::fontWithName("Helvetica-Bold", 12));
    c.btnBack->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    // The 8-point left inset moves the title clear of the arrow point, and the 19-point cap keeps
    // that point from stretching.
    c.btnBack->setTitleEdgeInsets(UIEdgeInsets{0, 8, 0, 0});
    c.btnBack->setBackgroundImage(stretched("button-arrow-left.png", 19), UIControlStateNormal);
    c.btnBack->setBackgroundImage(stretched("button-arrow-left-t.png", 19), UIControlStateHighlighted);
    c.btnBack->addTarget(&c, [&c](UIControl*, UIEvent*) { c.btnBackPressed(); }, UIControlEventTouchUpInside);
    return root;
}

}  // namespace

// The text is both key and fallback, so an untranslated text appears unchanged.
std::string settingsText(const std::string& text) { return Language::get(text, text); }

SettingsPage::SettingsPage(const std::string& nibName) : UIViewController(nibName) {
    registerInterface();
}

SettingsPage::~SettingsPage() {
    if (myTableView) {
        // Detached so the table cannot call back into this destroyed page.
        myTableView->setDataSource(nullptr);
        myTableView->setDelegate(nullptr);
    }
}

void SettingsPage::registerInterface() {
    // Registers only once. Unlike the About screen, no factory maker is set here.
    if (!UIViewController::hasInterface("SettingsView"))
        UIViewController::registerInterface("SettingsView", [](UIViewController& owner) -> std::shared_ptr<UIView> {
            auto* page = dynamic_cast<SettingsPage*>(&owner);
            return page ? buildSettingsView(*page) : nullptr;
        });
}

NSUserDefaults& SettingsPage::defaults() { return NSUserDefaults::standardUserDefaults(); }

void SettingsPage::saveAndAnnounce(const char* notification) {
    // Synchronizing first means observers that read the defaults when the notification arrives see
    // the new value. A null or empty name skips posting.
    defaults().synchronize();
    if (notification && *notification) NSNotificationCenter::defaultCenter().postNotificationName(notification);
}

void SettingsPage::titleBackButton() {
    if (!btnBack) return;
    for (unsigned state : {unsigned(UIControlStateNormal), unsigned(UIControlStateHighlighted)})
        btnBack->setTitle(settingsText("More"), state);
}

void SettingsPage::viewDidLoad() {
    if (btnBack) {
        titleBackButton();
        // The bar button item wraps the custom button, so its tap target still calls
        // btnBackPressed.
        navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(btnBack));
    }
    if (myTableView) {
        myTableView->setDataSource(this);
        myTableView->setDelegate(this);
    }
}

void SettingsPage::showNavigationBar(UINavigationController* nav, bool animated) {
    // A page outside a navigation controller leaves everything unchanged.
    if (!nav) return;
    nav->setNavigationBarHidden(false, animated);
    nav->navigationBar()->setTintColor(UIColor::colorWithRed(0.45, 0.33, 0.18, 1));
}

void SettingsPage::viewWillAppear(bool animated) { showNavigationBar(navigationController(), animated); }

void SettingsPage::btnBackPressed() {
    if (UINavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void SettingsPage::attachSwitch(UITableViewCell& cell, const std::shared_ptr<UISwitch>& control) {
    // A switch shown as an accessory has the previous cell as its superview. That cell loses its
    // accessory only if the accessory is still this switch, so a cell that has since shown another
    // switch keeps it.
    if (auto* previous = dynamic_cast<UITableViewCell*>(control->superview()); previous && previous != &cell)
        if (previous->accessoryView() == control.get()) previous->setAccessoryView(nullptr);
    cell.setAccessoryView(control);
}

std::shared_ptr<UISwitch> SettingsPage::makeSwitch(const char* key, std::function<void()> action, bool inverted) {
    auto control = std::make_shared<UISwitch>();
    control->setBackgroundColor(UIColor::clearColor());
    // The != acts as an exclusive or: a stored true with inverted set shows the switch off, and a
    // stored false shows it on.
    control->setOn(defaults().boolForKey(key) != inverted);
    // The action is moved into the handler, which runs on every value change. The switch's new
    // state is not passed to it.
    control->addTarget(this, [action = std::move(action)](UIControl*, UIEvent*) { action(); },
                       UIControlEventValueChanged);
    return control;
}
