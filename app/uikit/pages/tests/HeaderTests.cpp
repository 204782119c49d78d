/*
 * Covers the header from its measurements to its buttons: the layout for several system versions
 * and screens, the title as page identity, navigation between pages, skin bindings and the pressed
 * colours of icon buttons. The tests share a window and, through makeApp, an application whose
 * navigation controller is the one gotoBack pops. Animated steps finish only when the test
 * advances the clock, so checks on the stack come after such an advance.
 */
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include "app/uikit/skin/tests/SkinTestSupport.h"
#include "app/uikit/controls/CommonHeaderBar.h"
#include "app/uikit/pages/FennickViewController.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/PageHeader.h"
#include "app/uikit/pages/NavigationControllerZV.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::EventInjector;
using platform::Rect;

namespace {

class HeaderTest : public SkinTest {
public:
    // makeApp stores its navigation controller here, because gotoBack asks the application context
    // for one instead of using the page's own.
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        SkinTest::SetUp();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Lets animations still under way finish while the window and its pages exist.
        EventInjector::advanceClock(5);
        platform::Application::sharedApplication().setDelegate(nullptr);
        // Taking the root controller away first lets its pages go before the skin fixture is torn
        // down.
        window->setRootViewController(nullptr);
        window.reset();
        SkinTest::TearDown();
    }
    // A root navigation controller (bar hidden) as the application's, over a first page.
    std::shared_ptr<platform::NavigationController> makeApp(std::shared_ptr<platform::ViewController> root) {
        auto nav = std::make_shared<platform::NavigationController>(std::move(root));
        // The pages draw their own header, so the system bar would only take up room above it.
        nav->setNavigationBarHidden(true);
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = nav;
        platform::Application::sharedApplication().setDelegate(app);
        window->setRootViewController(nav);
        return nav;
    }
    // Each call makes a new object, yet two pages given the same title count as the same page to
    // showInNavigationController.
    static std::shared_ptr<FennickViewController> page(const std::string& title) {
        auto p = std::make_shared<FennickViewController>();
        p->setHeaderTitle(title);
        return p;
    }
    std::shared_ptr<platform::Window> window;
};

TEST_F(HeaderTest, HeaderHeightAndContentTopFollowTheSystemVersion) {
    struct Case {
        const char* version;
        double height, top;
    };
    // The bar's content is 45 high. From 7.0 on the page also reaches under the status bar, so the
    // bar gains 20 and its content starts at 20: 45 + 20 = 65. On 6.1 the offset is 0 and the bar
    // stays at 45.
    for (auto c : {Case{"6.1", 45, 0}, Case{"7.0", 65, 20}, Case{"8.4", 65, 20}}) {
        SCOPED_TRACE(c.version);
        // Set before the page is made, as the measurements are read while its view is built.
        platform::Device::setSystemVersion(c.version);
        auto p = std::make_shared<FennickViewController>();
        p->view();
        EXPECT_DOUBLE_EQ(c.height, p->headerBar()->frame().size.height);
        EXPECT_DOUBLE_EQ(c.top, p->titleLabel()->frame().origin.y);
        EXPECT_DOUBLE_EQ(c.top, p->backButton()->frame().origin.y);
        // A title 158 wide on a 320 screen starts at (320 - 158) / 2 = 81.
        EXPECT_EQ((Rect{(320 - 158) / 2.0, c.top, 158, 45}), p->titleLabel()->frame());
        // The frame is given with y at 0 and comes back at the version's top, so callers pass
        // positions relative to the header's content and leave the offset to the button.
        auto b = ZVHeaderButton::initLeftBtnWithFrame({5, 0, 45, 45});
        EXPECT_EQ((Rect{5, c.top, 45, 45}), b->frame());
    }
}

TEST_F(HeaderTest, ContentBackgroundMeetsTheBottomOfEachScreen) {
    struct Case {
        platform::ScreenProfile screen;
        double top, bottom;
    };
    // The 480 point screen is 88 shorter than the 568 one, so its background starts at 20 - 88 =
    // -68. The other two have no deficit and start at 20. All of them end at the screen's bottom.
    for (auto c : {Case{{320, 480, 2}, -68, 480}, Case{{320, 568, 2}, 20, 568}, Case{{375, 667, 2}, 20, 667}}) {
        platform::Device::setScreen(c.screen);
        auto p = std::make_shared<FennickViewController>();
        // The background is the first subview because loadView adds it before the header, which
        // therefore draws over it.
        auto background = p->view()->subviews().front();
        EXPECT_DOUBLE_EQ(c.top, background->frame().minY());
        EXPECT_DOUBLE_EQ(c.bottom, background->frame().maxY());
        EXPECT_DOUBLE_EQ(c.screen.width, background->frame().size.width);
    }
}

TEST_F(HeaderTest, TitleDefaultsToSettingsAndIsTheIdentity) {
    auto p = std::make_shared<FennickViewController>();
    EXPECT_EQ(platform::L("Settings"), p->headerTitle());
    EXPECT_EQ(p->headerTitle(), p->controllerId());
    // No label exists yet, so only the stored title changes; standardHeader hands it to the label
    // when the view is built. The second change below goes straight to the existing label.
    p->setHeaderTitle("Before");  // before the view exists
    p->view();
    EXPECT_EQ("Before", p->titleLabel()->text());
    p->setHeaderTitle("After");
    EXPECT_EQ("After", p->titleLabel()->text());
    EXPECT_EQ("After", p->controllerId());
}

TEST_F(HeaderTest, ShowInNavigationControllerPopsBackPushesOrDoesNothing) {
    // A controller of another class. Given the title "B" below, it checks that a match needs a
    // FennickViewController and not just an equal title.
    class Other : public platform::ViewController {};
    auto root = page("Root");
    auto nav = makeApp(root);
    auto a = page("A");
    auto stranger = std::make_shared<Other>();
    stranger->setTitle("B");
    nav->pushViewController(a, false);
    nav->pushViewController(stranger, false);
    nav->pushViewController(page("C"), false);

    // A new object with the visible page's title: nothing is pushed, and the stack keeps its four
    // pages Root, A, the stranger and C.
    page("C")->showInNavigationController(nav);  // the visible page has that title
    EXPECT_EQ(4u, nav->viewControllers().size());
    page("A")->showInNavigationController(nav);  // back to the deeper same page
    EventInjector::advanceClock(1);
    // The page on top is the original a, not the object that was asked to show itself; the
    // stranger and C have been popped, which leaves two.
    EXPECT_EQ(a, nav->topViewController());
    EXPECT_EQ(2u, nav->viewControllers().size());
    nav->pushViewController(stranger, false);
    auto b = page("B");
    b->showInNavigationController(nav);  // not the other class's page
    EventInjector::advanceClock(1);
    EXPECT_EQ(b, nav->topViewController());
    // Root, A, the stranger and the newly pushed B.
    EXPECT_EQ(4u, nav->viewControllers().size());
}

TEST_F(HeaderTest, BackButtonPopsAndThePoppedPageDropsItsSkinBindings) {
    auto nav = makeApp(page("Root"));
    // Counted before the page exists, so the checks compare with whatever handlers were there
    // already.
    size_t before = SkinHandler::handlerCount();
    std::weak_ptr<FennickViewController> weak;
    {
        // The scope ends this strong reference, after which the test holds the page only weakly
        // and its end can be observed.
        auto p = page("Detail");
        weak = p;
        nav->pushViewController(p, true);
        EventInjector::advanceClock(1);
        EXPECT_EQ(before + 1, SkinHandler::handlerCount());
        ASSERT_NE(nullptr, SkinHandler::handlerForRootView(*p->view()));
        // Three bindings for the three styles setSkin names: the bar, the title and the back
        // button.
        EXPECT_EQ(3u, SkinHandler::handlerForRootView(*p->view())->bindingCount());
    }
    auto back = weak.lock()->backButton();
    // Converting to a null view gives window coordinates, which the injected tap needs.
    platform::Point at = back->convertPointToView(back->bounds().center(), nullptr);
    // Drops the test's own hold on the button, so that the navigation code alone decides how long
    // the page's parts live.
    back.reset();
    EventInjector::tap(at);
    EXPECT_FALSE(weak.expired());  // held while the pop animates
    EventInjector::advanceClock(1);
    EXPECT_TRUE(weak.expired());
    // The page's destructor has removed the handler of its root view, so the count is back where
    // it began.
    EXPECT_EQ(before, SkinHandler::handlerCount());
}

TEST_F(HeaderTest, HeaderBarKeepsItsPictureWithoutABackgroundImage) {
    auto bar = HeaderBar::initHeaderBar();
    EXPECT_EQ((Rect{0, 0, 320, 65}), bar->frame());
    auto image = ZVDialerResourceManager::getImage("a@2x.png");
    bar->bgView()->setImage(image);
    // The style brings no background image here, so the call reports false and the picture set
    // above has to survive.
    EXPECT_FALSE(bar->selfSkinChange("dict_style"));
    EXPECT_EQ(image, bar->bgView()->image());
    auto titled = HeaderBar::initHeaderBarWithTitle("T");
    EXPECT_EQ("T", titled->titleLabel()->text());
}

TEST_F(HeaderTest, CommonHeaderBarTitleAndBackButton) {
    struct Delegate : CommonHeaderBarProtocol {
        int taps = 0;
        void leftButtonAction() override { ++taps; }
    };
    auto bar = CommonHeaderBar::initWithFrame({0, 0, 320, 65}, std::string(""));
    EXPECT_EQ(platform::L("Zuvi电话"), bar->headerLabel()->text());
    // With 60 points left free on either side, 320 - 2 * 60 gives the label's width of 200.
    EXPECT_EQ((Rect{60, 20, 200, 45}), bar->headerLabel()->frame());
    bar->setHeaderTitle(std::string("Page"));
    // An empty title and no title at all are both ignored, so the label still reads "Page" after
    // the two calls.
    bar->setHeaderTitle(std::string(""));
    bar->setHeaderTitle(std::nullopt);
    EXPECT_EQ("Page", bar->headerLabel()->text());
    window->addSubview(bar);
    EventInjector::tap({27, 42});  // no delegate: nothing
    auto d = std::make_shared<Delegate>();
    bar->setDelegate(d);
    EventInjector::tap({27, 42});
    // One tap counted out of two: the first came before the delegate was set and is not delivered
    // later.
    EXPECT_EQ(1, d->taps);
    bar->setLight(true);
    EXPECT_EQ(platform::Color::whiteColor(), bar->headerLabel()->textColor());
}

TEST_F(HeaderTest, ConfigureHeaderSkinWithoutAPictureChangesOnlyTheStatusBar) {
    auto nav = std::make_shared<platform::NavigationController>(page("x"));
    // The test skin has no header picture, so the function returns before it touches the bar: no
    // background is set and the title colour stays unset.
    NavigationControllerZV::configureHeaderSkin(*nav);
    EXPECT_EQ(nullptr, nav->navigationBar()->backgroundImage());
    EXPECT_FALSE(nav->navigationBar()->titleTextColor());
}

// A page that builds its own view draws its header through the component: a title, the back
// button that runs gotoBack, and text and picture buttons whose taps reach the page.
TEST_F(HeaderTest, OwnViewPageHeaderButtonsReachThePage) {
    struct OwnPage : FennickViewController {
        OwnPage() : FennickViewController(PageView::Own) {}
        // Runs once the plain view exists, which is what installHeader needs to add the bar to.
        void viewDidLoad() override {
            PageHeaderParts header;
            header.title = "Own";
            header.onBack = [this] { gotoBack(); };
            header.buttons = {{.frame = {270, 0, 50, 45}, .title = "Done", .action = [this] { ++done; }},
                              {.frame = {220, 0, 50, 45}, .imageName = "a@2x.png", .action = [this] { ++pictures; }}};
            installHeader(header);
        }
        int done = 0, pictures = 0;
    };
    auto nav = makeApp(page("Root"));
    auto own = std::make_shared<OwnPage>();
    nav->pushViewController(own, false);
    EventInjector::advanceClock(1);
    // A plain view holding only the header: no standard background.
    ASSERT_EQ(1u, own->view()->subviews().size());
    EXPECT_EQ(own->headerBar(), own->view()->subviews()[0]);
    EXPECT_EQ("Own", own->titleLabel()->text());
    // The title given in the header parts has become the page's identity as well.
    EXPECT_EQ("Own", own->controllerId());
    ASSERT_EQ(2u, own->headerButtons().size());
    // Requested at y 0 and placed at y 20: the header adds the top offset, just as it does for the
    // back button.
    EXPECT_EQ((Rect{270, 20, 50, 45}), own->headerButtons()[0]->frame());
    // The taps aim at the buttons' middles: 270 + 25 = 295 and 220 + 25 = 245 across, and 20 + 22
    // = 42 down.
    EventInjector::tap({295, 42});
    EventInjector::tap({245, 42});
    EXPECT_EQ(1, own->done);
    EXPECT_EQ(1, own->pictures);
    // Inside the back button, which starts at x 5 and is 45 wide; its action pops the page and
    // leaves only the root.
    EventInjector::tap({25, 42});
    EventInjector::advanceClock(1);
    EXPECT_EQ(1u, nav->viewControllers().size());
}

// The icon-font header buttons of the list pages: a dimming one takes the skin's disabled
// header button colour while pressed, and follows a skin change; a plain one keeps its title.
TEST_F(HeaderTest, DimmingIconButtonTakesTheDisabledHeaderColourWhilePressed) {
    // The default package is written with green as the normal button colour and blue as the
    // disabled one.
    writePackage(bundle_ + "/Skin/default", DEFAULT_SKIN_ID, true, true, BuildInfo::kBuildNumberValue,
                 {{"header_btn_color", "0x00FF00"}, {"header_btn_disabled_color", "0x0000FF"}}, {}, {});
    // The shared manager is dropped after the package is written, so that the next use starts from
    // the new colours.
    ZVDialerResourceManager::resetSharedManager();
    struct IconPage : FennickViewController {
        IconPage() : FennickViewController(PageView::Own) {}
        void viewDidLoad() override {
            PageHeaderParts header;
            header.title = "Icons";
            // The first button dims while pressed and takes its colours from the skin. The second
            // has a fixed white title and no action, so pressing it changes neither its colour nor
            // the tap count.
            header.buttons = {{.frame = {270, 0, 50, 45},
                               .title = "g",
                               .style = "",
                               .action = [this] { ++taps; },
                               .fontSize = 24,
                               .fontName = "iPhoneIcon3",
                               .dimWhilePressed = true},
                              {.frame = {220, 0, 50, 45},
                               .title = "J",
                               .style = "",
                               .fontSize = 24,
                               .fontName = "iPhoneIcon3",
                               .titleColour = platform::Color::whiteColor()}};
            installHeader(header);
            // A page that follows skin changes, as the contact list does.
            ZVDialerResourceManager::sharedManager().addSkinHandlerForView(view());
        }
        int taps = 0;
    };
    auto nav = makeApp(page("Root"));
    auto icons = std::make_shared<IconPage>();
    nav->pushViewController(icons, false);
    EventInjector::advanceClock(1);
    // References into the page's own button list; they hold as long as the page lives and installs
    // no other header.
    const auto& dim = icons->headerButtons().at(0);
    const auto& plain = icons->headerButtons().at(1);
    // Reads the colour between touch down and touch up, the only time the pressed state shows.
    // Letting go completes a tap, so each call on the dimming button also runs its action.
    auto pressed = [](const platform::Point& at, const std::shared_ptr<ZVHeaderButton>& b) {
        const int touch = EventInjector::touchDown(at);
        const platform::Color c = b->currentTitleColor();
        EventInjector::touchUp(touch);
        return c;
    };
    EXPECT_EQ(green(), dim->currentTitleColor());
    EXPECT_EQ(blue(), pressed({295, 42}, dim));
    EXPECT_EQ(green(), dim->currentTitleColor());
    // Exactly one, from the single press of the dimming button so far.
    EXPECT_EQ(1, icons->taps);
    EXPECT_EQ(platform::Color::whiteColor(), pressed({245, 42}, plain));

    installDownloadedSkin(5300, {{"header_btn_color", "0xFF0000"}, {"header_btn_disabled_color", "0xFFFF00"}});
    // Installing the package does not yet apply it; the switch here does. The button that already
    // exists must then turn red, and yellow while pressed, without the header being built again.
    changeSkin(kTestSkinId);
    EXPECT_EQ(red(), dim->currentTitleColor());
    EXPECT_EQ(yellow(), pressed({295, 42}, dim));
}

}  // namespace
