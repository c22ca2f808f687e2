/*
 * Drives view controllers inside a hosted window and checks the order of their lifecycle,
 * appearance and rotation callbacks by way of a shared log. Each LogController appends
 * "name.event" to the fixture's log. take() hands that log over and empties it, so each
 * expectation covers only the calls since the previous take(). Pushes, pops, modal presentation,
 * tab taps and device turns come through the navigation and tab controllers and the backend. The
 * did-callbacks of animated transitions arrive only once backend.advance has run the clock past
 * the animation.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/ui/UILabel.h"
#include "platform/ui/hosting/UINavigationController.h"
#include "platform/ui/hosting/UITabBarController.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {

using Log = std::vector<std::string>;

// Logs each lifecycle and rotation callback, prefixed by its name, into a log held by reference,
// so the log must outlive the controller. In these tests a nib name, when given, matches an
// interface passed to registerInterface.
class LogController : public UIViewController {
public:
    LogController(std::string name, Log& log, std::string nib = "") : UIViewController(nib), name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { add("load"); }
    void viewDidUnload() override { add("unload"); }
    void viewWillAppear(bool) override { add("willAppear"); }
    void viewDidAppear(bool) override { add("didAppear"); }
    void viewWillDisappear(bool) override { add("willDisappear"); }
    void viewDidDisappear(bool) override { add("didDisappear"); }
    // Upside-down portrait is always refused, and every orientation is refused while rotates is
    // false; tests clear rotates to make a device turn be refused.
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation o) override { return o != UIInterfaceOrientationPortraitUpsideDown && rotates; }
    void willRotateToInterfaceOrientation(UIInterfaceOrientation o, double) override { add("willRotate " + std::to_string(o)); }
    // Logs the view's width as well, which shows the bounds are already resized during the
    // animated step: 480 after turning to landscape.
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation o, double) override {
        add("willAnimateRotation " + std::to_string(o) + " " + std::to_string(static_cast<int>(view()->bounds().size.width)));
    }
    void didRotateFromInterfaceOrientation(UIInterfaceOrientation o) override { add("didRotate " + std::to_string(o)); }
    bool rotates = true;
    // Set by the registered interface's builder to the label it makes; the label lives on as a
    // subview of the built view.
    UILabel* outlet = nullptr;

private:
    void add(const std::string& what) { log_.push_back(name_ + "." + what); }
    std::string name_;
    Log& log_;
};

// The view a navigation controller keeps its top controller's view in.
UIView* tabsOrNavContainer(UINavigationController& nav) { return nav.view()->subviews().front().get(); }

class ViewControllerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        UIViewController::installPlatformHooks();
    }
    std::shared_ptr<LogController> make(const std::string& name) { return std::make_shared<LogController>(name, log); }
    // Swaps rather than copies, so the next expectation sees only callbacks logged after this
    // call; a bare take() just discards what has gathered.
    Log take() {
        Log out;
        out.swap(log);
        return out;
    }
    Log log;
};

TEST_F(ViewControllerTest, InterfaceBuilderMakesTheViewAndWiresOutlets) {
    // The builder runs only when the view is first asked for, not at construction, as isViewLoaded
    // shows below.
    UIViewController::registerInterface("GreetingView", [](UIViewController& owner) {
        auto v = std::make_shared<UIView>(CGRectMake(0, 0, 320, 460));
        auto label = std::make_shared<UILabel>(CGRectMake(10, 10, 200, 30));
        label->setText("Salaam");
        v->addSubview(label);
        // The cast holds only because the owner here is the LogController made below.
        static_cast<LogController&>(owner).outlet = label.get();
        return v;
    });
    auto c = std::make_shared<LogController>("g", log, "GreetingView");
    EXPECT_FALSE(c->isViewLoaded());
    // First access to view() builds it through the registered interface and logs load once.
    UIView* v = c->view();
    ASSERT_NE(c->outlet, nullptr);
    EXPECT_EQ(c->outlet->text(), "Salaam");
    EXPECT_EQ(c->outlet->superview(), v);
    // The view's next responder is its controller, so events pass from the view to the controller.
    EXPECT_EQ(v->nextResponder(), c.get());
    EXPECT_EQ(take(), Log{"g.load"});
    // Unregistered so that no later test finds an interface under this name.
    UIViewController::unregisterInterface("GreetingView");
}

TEST_F(ViewControllerTest, PushAndPopCallTheAppearanceMethodsInOrder) {
    auto a = make("a"), b = make("b");
    auto nav = std::make_shared<UINavigationController>(a);
    window->setRootViewController(nav);
    // The root appears in full, with no advance, as soon as it becomes the window's root.
    EXPECT_EQ(take(), (Log{"a.load", "a.willAppear", "a.didAppear"}));

    nav->pushViewController(b, true);
    // An animated push loads the pushed controller first and gives both will-calls at once; the
    // did-calls wait for the transition.
    EXPECT_EQ(take(), (Log{"b.load", "a.willDisappear", "b.willAppear"}));
    backend.advance(500);
    EXPECT_EQ(take(), (Log{"a.didDisappear", "b.didAppear"}));
    EXPECT_EQ(nav->topViewController(), b.get());
    EXPECT_EQ(b->navigationController(), nav.get());
    // Once the push has finished, the covered controller's view is out of the hierarchy.
    EXPECT_EQ(a->view()->superview(), nullptr);
    // The previous controller has no title, so the back button reads "Back".
    EXPECT_EQ(nav->navigationBar()->backButton()->title(), "Back");

    nav->popViewControllerAnimated(false);
    // Without animation all four calls come in one go, each will before its did.
    EXPECT_EQ(take(), (Log{"b.willDisappear", "a.willAppear", "b.didDisappear", "a.didAppear"}));
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);  // the root stays
}

TEST_F(ViewControllerTest, PushDuringTheRootsFirstAppearanceReachesThePushedController) {
    // A root that opens another screen from its own viewWillAppear, before the
    // navigation controller is on screen.
    struct Opener : LogController {
        using LogController::LogController;
        // The push happens inside the root's first willAppear; std::exchange clears next, so the
        // root's later reappearance after the pop pushes nothing.
        void viewWillAppear(bool animated) override {
            LogController::viewWillAppear(animated);
            if (next) navigationController()->pushViewController(std::exchange(next, nullptr), false);
        }
        std::shared_ptr<UIViewController> next;
    };
    auto root = std::make_shared<Opener>("root", log);
    auto b = make("b");
    root->next = b;
    auto nav = std::make_shared<UINavigationController>(root);
    window->setRootViewController(nav);
    // The root gets willAppear then willDisappear and never didAppear; the pushed controller is
    // the one that ends visible.
    EXPECT_EQ(take(), (Log{"root.load", "root.willAppear", "root.willDisappear", "b.load", "b.willAppear",
                           "root.didDisappear", "b.didAppear"}));
    EXPECT_EQ(nav->topViewController(), b.get());
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(root->isVisible());
    // The pushed view ends in the navigation controller's container, not left outside it.
    EXPECT_EQ(b->view()->superview(), tabsOrNavContainer(*nav));

    nav->popViewControllerAnimated(false);  // the root then appears as usual
    EXPECT_EQ(take(), (Log{"b.willDisappear", "root.willAppear", "b.didDisappear", "root.didAppear"}));
}

TEST_F(ViewControllerTest, BackButtonPopsAndShowsThePreviousTitle) {
    auto a = make("a"), b = make("b");
    a->setTitle("Surahs");
    // A right button on the pushed screen must not take the back button's place; both are checked
    // below.
    b->navigationItem()->setRightBarButtonItem(std::make_shared<UIBarButtonItem>("Edit", UIBarButtonItemStyleBordered, nullptr));
    auto nav = std::make_shared<UINavigationController>(a);
    window->setRootViewController(nav);
    nav->pushViewController(b, false);
    UIBarButtonView* back = nav->navigationBar()->backButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->title(), "Surahs");
    ASSERT_NE(nav->navigationBar()->rightButton(), nullptr);
    // The back button's bounds, converted to the window's coordinates, give the point to tap.
    CGRect r = back->convertRectToView(back->bounds(), nullptr);
    backend.tap(CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)));
    backend.advance(500);
    EXPECT_EQ(nav->topViewController(), a.get());
    EXPECT_EQ(nav->navigationBar()->backButton(), nullptr);
}

TEST_F(ViewControllerTest, ModalPresentAndDismissByThePresentedController) {
    auto a = make("a"), m = make("m");
    auto nav = std::make_shared<UINavigationController>(a);
    window->setRootViewController(nav);
    // Discards the root's first appearance calls.
    take();
    a->presentModalViewController(m, true);
    // The presenter hears willDisappear, and the navigation controller reports the modal
    // controller as its own.
    EXPECT_EQ(take(), (Log{"m.load", "a.willDisappear", "m.willAppear"}));
    EXPECT_EQ(nav->modalViewController(), m.get());
    backend.advance(400);
    EXPECT_EQ(take(), (Log{"a.didDisappear", "m.didAppear"}));
    EXPECT_TRUE(near(m->view()->frame(), nav->view()->frame()));
    EXPECT_EQ(nav->visibleViewController(), m.get());

    // Dismissed by the presented controller itself, not by its presenter.
    m->dismissModalViewControllerAnimated(true);
    EXPECT_EQ(take(), (Log{"m.willDisappear", "a.willAppear"}));
    backend.advance(400);
    EXPECT_EQ(take(), (Log{"m.didDisappear", "a.didAppear"}));
    EXPECT_EQ(nav->modalViewController(), nullptr);
    EXPECT_EQ(m->view()->superview(), nullptr);
}

TEST_F(ViewControllerTest, TabSwitchAndReTapReachTheDelegates) {
    struct Recorder : UITabBarControllerDelegate {
        std::vector<int> selected;
        void didSelectViewController(UITabBarController* t, UIViewController*) override { selected.push_back(t->selectedIndex()); }
    } recorder;
    struct Tabs : UITabBarController {
        std::vector<std::pair<long, int>> items;  // tag, selected index when told
        // Keeps the selected index at the moment the bar reports the tap, which shows whether the
        // switch has happened yet.
        void tabBarDidSelectItem(UITabBar*, UITabBarItem* item) override { items.push_back({item->tag(), selectedIndex()}); }
    };
    auto tabs = std::make_shared<Tabs>();
    tabs->setDelegate(&recorder);
    auto a = make("a"), b = make("b");
    auto navA = std::make_shared<UINavigationController>(a), navB = std::make_shared<UINavigationController>(b);
    navA->setTabBarItem(std::make_shared<UITabBarItem>("Quran", nullptr, 0));
    navB->setTabBarItem(std::make_shared<UITabBarItem>("Bookmarks", nullptr, 1));
    tabs->setViewControllers({navA, navB});
    window->setRootViewController(tabs);
    EXPECT_EQ(take(), (Log{"a.load", "a.willAppear", "a.didAppear"}));
    // x = 240 lies in the right half of the 320-wide bar, the second of two tabs.
    backend.tap(CGPointMake(240, 455));  // second tab
    EXPECT_EQ(take(), (Log{"a.willDisappear", "b.load", "b.willAppear", "a.didDisappear", "b.didAppear"}));
    auto pushed = make("p");
    navB->pushViewController(pushed, false);
    take();
    backend.tap(CGPointMake(240, 455));  // again: no switch, but both delegates hear it and the tab goes back to its root
    backend.advance(500);
    EXPECT_EQ(take(), (Log{"p.willDisappear", "b.willAppear", "p.didDisappear", "b.didAppear"}));
    // The first tap is reported with index 0 still selected, the re-tap with 1:
    // tabBarDidSelectItem runs before the switch.
    EXPECT_EQ(tabs->items, (std::vector<std::pair<long, int>>{{1, 0}, {1, 1}}));
    // The delegate hears both taps, the re-tap included, each after the switch.
    EXPECT_EQ(recorder.selected, (std::vector<int>{1, 1}));
    tabs->setSelectedIndex(0);  // by the program: no delegate calls
    EXPECT_EQ(take(), (Log{"b.willDisappear", "a.willAppear", "b.didDisappear", "a.didAppear"}));
    // Still two: the switch by code added no delegate call.
    EXPECT_EQ(recorder.selected.size(), 2u);
    // Titles and badges change at run time.
    navB->tabBarItem()->setTitle("Signets");
    navB->tabBarItem()->setBadgeValue("3");
    EXPECT_EQ(tabs->tabBar()->items()[1]->title(), "Signets");
    EXPECT_EQ(*tabs->tabBar()->items()[1]->badgeValue(), "3");
    // nullopt clears the badge, and the bar's item follows.
    navB->tabBarItem()->setBadgeValue(std::nullopt);
    EXPECT_EQ(b->tabBarController(), tabs.get());
    EXPECT_FALSE(tabs->tabBar()->items()[1]->badgeValue());
}

TEST_F(ViewControllerTest, TheTabBarIsASubviewTheProgramCanMove) {
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({make("a")});
    window->setRootViewController(tabs);
    const auto& subs = tabs->view()->subviews();
    // Exactly two subviews: the transition view below and the tab bar on top.
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[1].get(), tabs->tabBar());
    EXPECT_EQ(subs[0].get(), tabs->transitionView());
    double h = tabs->view()->bounds().size.height;
    // The bar sits 49 points above the bottom edge.
    EXPECT_DOUBLE_EQ(tabs->tabBar()->frame().origin.y, h - 49);
    CGRect f = tabs->tabBar()->frame();
    f.origin.y = h;
    // The frame the program sets is the one read back.
    tabs->tabBar()->setFrame(f);
    EXPECT_DOUBLE_EQ(tabs->tabBar()->frame().origin.y, h);
}

TEST_F(ViewControllerTest, RotationReachesTheVisibleControllerWithItsCallbacks) {
    auto a = make("a"), b = make("b");
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({std::make_shared<UINavigationController>(a), std::make_shared<UINavigationController>(b)});
    window->setRootViewController(tabs);
    take();
    // willRotate logs the orientation turned to, LandscapeRight as checked below; didRotate logs
    // the one turned from.
    backend.rotate(UIDeviceOrientationLandscapeLeft);
    EXPECT_EQ(take(), (Log{"a.willRotate 3", "a.willAnimateRotation 3 480"}));
    backend.advance(500);
    EXPECT_EQ(take(), Log{"a.didRotate 1"});
    EXPECT_EQ(a->interfaceOrientation(), UIInterfaceOrientationLandscapeRight);
    // The controller in the tab not shown takes the new orientation too, without any callbacks.
    EXPECT_EQ(b->interfaceOrientation(), UIInterfaceOrientationLandscapeRight);
    EXPECT_EQ(UIApplication::sharedApplication().statusBarOrientation(), UIInterfaceOrientationLandscapeRight);
    EXPECT_DOUBLE_EQ(tabs->view()->bounds().size.width, 480);

    // With the visible controller refusing, the device turn changes nothing and logs nothing.
    a->rotates = false;
    backend.rotate(UIDeviceOrientationPortrait);
    EXPECT_TRUE(take().empty());  // refused
    EXPECT_EQ(a->interfaceOrientation(), UIInterfaceOrientationLandscapeRight);
}

// A page that stands upright only keeps the interface upright while the device lies turned.
// Once it has gone, dismissed or popped, the interface turns as the device lies if the screen
// below stands that way: that screen hears the rotation callbacks after it has appeared.
TEST_F(ViewControllerTest, APageThatKeptTheInterfaceUprightLetsItTurnWithTheDeviceWhenItGoes) {
    // Four runs, dismissed or popped, with the screen below turning or upright only; each starts
    // from a portrait device and a fresh root.
    for (const bool modal : {true, false})
        for (const bool belowTurns : {true, false}) {
            SCOPED_TRACE(std::string(modal ? "dismissed" : "popped") + (belowTurns ? "" : ", the screen below upright only"));
            backend.rotate(UIDeviceOrientationPortrait);
            backend.advance(500);
            auto a = make("a"), page = make("page");
            a->rotates = belowTurns;
            page->rotates = false;
            auto nav = std::make_shared<UINavigationController>(a);
            window->setRootViewController(nav);
            if (modal) a->presentModalViewController(page, true);
            else nav->pushViewController(page, true);
            backend.advance(500);
            take();
            backend.rotate(UIDeviceOrientationLandscapeLeft);
            backend.advance(500);
            // The page refuses the turn: no callbacks, and the interface stays portrait.
            EXPECT_TRUE(take().empty());
            ASSERT_EQ(nav->interfaceOrientation(), UIInterfaceOrientationPortrait);

            if (modal) page->dismissModalViewControllerAnimated(true);
            else nav->popViewControllerAnimated(true);
            backend.advance(400);
            Log expected{"page.willDisappear", "a.willAppear", "page.didDisappear", "a.didAppear"};
            // The rotation callbacks follow a.didAppear in the same step, so the screen below has
            // fully appeared before it turns.
            if (belowTurns) expected.insert(expected.end(), {"a.willRotate 3", "a.willAnimateRotation 3 480"});
            EXPECT_EQ(take(), expected);
            backend.advance(500);
            EXPECT_EQ(take(), belowTurns ? Log{"a.didRotate 1"} : Log{});
            const UIInterfaceOrientation now = belowTurns ? UIInterfaceOrientationLandscapeRight : UIInterfaceOrientationPortrait;
            EXPECT_EQ(UIApplication::sharedApplication().statusBarOrientation(), now);
            EXPECT_EQ(a->interfaceOrientation(), now);
            // 320 wide while upright, 480 once turned.
            EXPECT_DOUBLE_EQ(nav->view()->bounds().size.width, belowTurns ? 480 : 320);
        }
}

TEST_F(ViewControllerTest, MemoryWarningUnloadsOnlyViewsOffScreen) {
    auto a = make("a"), b = make("b");
    auto nav = std::make_shared<UINavigationController>(a);
    window->setRootViewController(nav);
    nav->pushViewController(b, false);
    take();
    // Only a's view is off screen under b, so only it unloads.
    UIApplication::sharedApplication().receiveMemoryWarning();
    EXPECT_EQ(take(), Log{"a.unload"});
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_TRUE(b->isViewLoaded());
    nav->popViewControllerAnimated(false);
    // The pop reloads the unloaded view before any appearance call.
    EXPECT_EQ(take(), (Log{"a.load", "b.willDisappear", "a.willAppear", "b.didDisappear", "a.didAppear"}));
    EXPECT_EQ(a->view()->superview(), tabsOrNavContainer(*nav));
}

TEST_F(ViewControllerTest, PushedScreenCanHideTheTabBar) {
    struct Shows : UINavigationControllerDelegate {
        std::vector<std::string> calls;
        void willShowViewController(UINavigationController*, UIViewController*, bool animated) override {
            calls.push_back(animated ? "will animated" : "will");
        }
        void didShowViewController(UINavigationController*, UIViewController*, bool) override { calls.push_back("did"); }
    } shows;
    auto a = make("a"), b = make("b");
    b->setHidesBottomBarWhenPushed(true);
    auto nav = std::make_shared<UINavigationController>(a);
    nav->setDelegate(&shows);
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);
    double full = tabs->view()->bounds().size.height;
    nav->pushViewController(b, true);
    // The bar hides at once, before the animation ends, and the transition view takes the full
    // height.
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_DOUBLE_EQ(tabs->transitionView()->frame().size.height, full);
    backend.advance(500);
    // The delegate hears willShow, with animated set, then didShow once the transition is over.
    EXPECT_EQ(shows.calls, (std::vector<std::string>{"will animated", "did"}));
    nav->popToRootViewControllerAnimated(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    // Back at the root the bar shows again and the transition view gives up 49 points to it.
    EXPECT_DOUBLE_EQ(tabs->transitionView()->frame().size.height, full - 49);
    // Replacing the stack unlinks a from the navigation controller, and with b, which hides the
    // bar, on top the bar hides again.
    nav->setViewControllers({b}, false);
    EXPECT_EQ(nav->topViewController(), b.get());
    EXPECT_EQ(a->navigationController(), nullptr);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
}

}  // namespace
