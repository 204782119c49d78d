// The message card, the menu bar and the entry button.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include <cmath>

#include "app/foundation/usage/tests/LocalUsage.h"
#include "app/localservices/UIDataManager.h"
#include "app/serviceaccounts/ui/PublicNumberCenterView.h"
#include "app/serviceaccounts/ui/PublicNumberListController.h"
#include "app/serviceaccounts/ui/PublicNumberMessageView.h"
#include "app/serviceaccounts/PublicNumberProvider.h"
#include "app/serviceaccounts/ui/ZVBottomBar.h"
#include "app/serviceaccounts/tests/ServiceAccountFixture.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Window.h"

namespace {

using platform::EventInjector;
using platform::Rect;
using platform::Value;

// Checks the message card, the menu bar and the entry button by drawing them off screen and by
// tapping them in a window. Layout tests build a view, render it and compare its frame, its drawn
// extent or its pixels with the computed values. Tap tests add the view to the window, send a
// touch through the injector and then read the links handed to the replaced opener and the stored
// usage records. The opener is global and points into the fixture, so it is put in place by SetUp
// and taken out again by TearDown.
class ServiceAccountViewsTest : public ServiceAccountTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        ServiceAccountTest::SetUp();
        platform::Application::sharedApplication().resetForTesting();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        root = std::make_shared<platform::ViewController>();
        nav = std::make_shared<platform::NavigationController>(root);
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        appContext_.navigation = nav;
        platform::Application::sharedApplication().setDelegate(app);
        window->setRootViewController(nav);
        window->layoutIfNeeded();
        UIDataManager::instance().resetForTesting();
        ypSetLinkOpenerForTesting([this](const QXUrl& link) { opened.push_back(link.url.value_or("<none>")); });
    }
    void TearDown() override {
        // The opener captures this fixture, so it goes first, before the remaining timers run and
        // before anything it refers to is released.
        ypSetLinkOpenerForTesting({});
        EventInjector::runDueTimers();
        nav->popToRootViewController(false);
        window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        root.reset();
        platform::Application::sharedApplication().resetForTesting();
        UsageRecorder::reset();
        ServiceAccountTest::TearDown();
    }
    // A tap in the middle of the view, and the click 0.1 s later.
    void tap(platform::View& view) {
        // Touches are given in window coordinates, so the view must already be in the window and
        // its middle must not be covered by another view.
        const Rect f = view.convertRectToView(view.bounds(), nullptr);
        const int id = EventInjector::touchDown({f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2});
        EventInjector::touchUp(id);
        EventInjector::advanceClock(0.6);  // past the click and the double-click guard
    }
    // Pumps first so that records still waiting in the queue are stored. Order is kept, which lets
    // a test match the first record to the first tap.
    std::vector<platform::Value::Dictionary> records(const std::string& path) {
        EXPECT_TRUE(platform::pumpUntilIdle());
        std::vector<platform::Value::Dictionary> out;
        for (const auto& r : storedUsageRecords())
            if (r.path == path) out.push_back(r.values);
        return out;
    }
    // Only the title is plain text; the description, key lines, remark and link are JSON texts,
    // and an empty string leaves that part out. Id, account and time are fixed, which the date and
    // usage checks rely on.
    static PublicNumberMessage card(const std::string& title, const std::string& desc, const std::string& keynotes,
                                    const std::string& remark, const std::string& url) {
        auto m = message("c1", "s1", 1'420'070'400);
        m.title = title;
        m.desc = desc;
        m.keynotes = keynotes;
        m.remark = remark;
        m.url = url;
        return m;
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<platform::NavigationController> nav;
    // Addresses in the order they were opened, so comparing the whole list also catches extra or
    // repeated openings.
    std::vector<std::string> opened;
};

constexpr const char* kDesc =
    R"({"value": "您的订单已发货，预计明天送达，请保持电话畅通，签收时请当面检查包裹是否完好。", "color": "#333333"})";
// The middle entry has an empty value and must take up no line. The last has a long value and a
// colour of its own.
constexpr const char* kKeys = R"([{"key": "订单号", "value": "2015010100001"}, {"key": "空", "value": ""},
                                   {"key": "快递", "value": "一家很长很长名字的快递公司的名字", "color": "#ff0000"}])";
constexpr const char* kRemark = R"({"value": "如有疑问请联系客服", "color": "#757575"})";
constexpr const char* kLink = R"({"url": "https://a.test/order"})";

TEST_F(ServiceAccountViewsTest, TheRowHeightIsWhereTheDrawingEnds) {
    // The height is computed in one place and the drawing done in another, so each case checks
    // that the two agree. The band column says whether a link strip is expected, which takes an
    // address and not just some link text. The last case gives every JSON field the wrong kind of
    // content and must still lay out like a plain card.
    struct Case {
        const char* name;
        PublicNumberMessage msg;
        bool band;
    } cases[] = {
        {"title only", card("发货通知", "", "", "", ""), false},
        {"nothing", card("", "", "", "", ""), false},
        {"description", card("", kDesc, "", "", ""), false},
        {"key lines", card("", "", kKeys, "", ""), false},
        {"remark", card("", "", "", kRemark, ""), false},
        {"everything", card("发货通知", kDesc, kKeys, kRemark, ""), false},
        {"everything with a link", card("发货通知", kDesc, kKeys, kRemark, kLink), true},
        {"a link without an address", card("发货通知", kDesc, "", "", R"({"title": "x"})"), false},
        {"texts of the wrong kind", card("t", "[1]", R"({"a": 1})", "not json", "[]"), false},
    };
    for (const double width : {320.0, 414.0}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
            // The height of 10 is only a placeholder: the view sets its own height from the
            // message, as the frame check below shows.
            auto view = PublicNumberMessageView::initWithFrameWithPublicNumberMsg({0, 0, width, 10}, c.msg);
            // Rendering comes first because the drawn bottom is known only once the card has been
            // drawn.
            ASSERT_TRUE(platform::Renderer::renderView(*view));
            const int height = PublicNumberMessageView::getRowHeight(c.msg, width);
            EXPECT_EQ(height, view->frame().size.height);
            // Without a link the drawing stops 10 points above the row's end; with one, the band
            // fills the row to its bottom edge.
            EXPECT_EQ(height, view->drawnBottom() + (c.band ? 0 : 10));
            EXPECT_EQ(c.band, view->url().isValid());
        }
    }
    // Title only: 10 + the title's height at the drawn width + 10, then 10 and the date area.
    const double title =
        std::floor(PublicNumberMessageView::getSizeByTextAndUIFontAndWidth(
                       "发货通知", platform::Font::fontWithName("Helvetica-Bold", 18).value(), 320 - 54)
                       .height);
    EXPECT_EQ(10 + title + 10 + 10 + 60, PublicNumberMessageView::getRowHeight(card("发货通知", "", "", "", ""), 320));
    // A link adds exactly its band; an empty value counts nothing.
    EXPECT_EQ(43, PublicNumberMessageView::getRowHeight(card("t", kDesc, "", "", kLink), 320) -
                      PublicNumberMessageView::getRowHeight(card("t", kDesc, "", "", ""), 320));
    EXPECT_EQ(PublicNumberMessageView::getRowHeight(card("t", "", "", "", ""), 320),
              PublicNumberMessageView::getRowHeight(card("t", "", R"([{"key": "空", "value": ""}])", "", ""), 320));
    // Texts are measured at the width they are drawn in: a narrower row is taller.
    EXPECT_LT(PublicNumberMessageView::getRowHeight(card("", kDesc, "", "", ""), 414),
              PublicNumberMessageView::getRowHeight(card("", kDesc, "", "", ""), 320));
    // Leaving the width out means the width of the screen.
    EXPECT_EQ(PublicNumberMessageView::getRowHeight(card("", kDesc, "", "", "")),
              PublicNumberMessageView::getRowHeight(card("", kDesc, "", "", ""), screenWidth()));
}

TEST_F(ServiceAccountViewsTest, TheCardShowsItsDateAndPressAndATapOpensItsLink) {
    // This fixture sets no time zone of its own, so the test does. The card's time is midnight
    // UTC, which is 08:00 in Shanghai.
    platform::Device::setTimeZoneName("Asia/Shanghai");
    EXPECT_EQ("15-01-01 08:00", PublicNumberMessageView::dateText(1'420'070'400));
    ASSERT_TRUE(startLocalUsage(home_, "usage_pn.xml"));

    auto linked =
        PublicNumberMessageView::initWithFrameWithPublicNumberMsg({0, 0, 320, 10}, card("t", kDesc, "", "", kLink));
    EXPECT_EQ(PublicNumberMessageView::kTag, linked->tag());
    EXPECT_EQ("15-01-01 08:00", linked->dateLabel()->text());
    window->addSubview(linked);
    // Placed further down, so that the middle of each card takes its own tap.
    auto plain =
        PublicNumberMessageView::initWithFrameWithPublicNumberMsg({0, 300, 320, 10}, card("t", "", "", "", ""));
    window->addSubview(plain);

    // The card's fill: white, "#edebeb" while pressed.
    const int x = 20, y = 66;
    // Draws the card anew on each call, so it always shows the current pressed state. The pixel
    // value has alpha first: #edebeb at full opacity reads 0xffedebeb.
    auto fill = [&] { return platform::Renderer::renderView(*linked, 1)->pixelAt(x, y); };
    EXPECT_EQ(0xffffffffu, fill());
    linked->setPressed(true);
    EXPECT_EQ(0xffedebebu, fill());
    linked->setPressed(false);

    tap(*linked);
    tap(*plain);
    // Both cards are tapped but only the linked one opens anything. Usage is recorded for both,
    // with the link's JSON text as stored, or an empty string where the card has none.
    EXPECT_EQ((std::vector<std::string>{"https://a.test/order"}), opened);
    const auto r = records("EV_YELLOWPAGE_PN_MESSAGE_ITEM");
    ASSERT_EQ(2u, r.size());
    EXPECT_EQ("selected", r[0].at("action").stringValue());
    EXPECT_EQ("c1", r[0].at("message_id").stringValue());
    EXPECT_EQ("s1", r[0].at("send_id").stringValue());
    EXPECT_EQ(kUserA, r[0].at("user_phone").stringValue());
    EXPECT_EQ(kLink, r[0].at("url").stringValue());
    EXPECT_EQ("", r[1].at("url").stringValue());
}

TEST_F(ServiceAccountViewsTest, TheMenuBarSharesItsWidth) {
    // Widths are whole points and the last button takes what is left: a third of 320 is rounded up
    // to 107, two of those reach 214, and 106 remain. Menu text that is empty, unreadable or not a
    // list gives a bar without buttons.
    struct Case {
        const char* name;
        std::string menus;
        double width;
        std::vector<std::pair<double, double>> buttons;  // x, width
    } cases[] = {
        {"three on 320", R"([{"name": "a"}, {"name": "b"}, {"name": "c"}])", 320, {{0, 107}, {107, 107}, {214, 106}}},
        {"one", R"([{"name": "a"}])", 320, {{0, 320}}},
        {"none", "[]", 320, {}},
        {"not JSON", "menu", 320, {}},
        {"not a list", R"({"name": "a"})", 320, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = ZVBottomBar::initWithFrameAndMenus({0, 0, c.width, 50}, c.menus);
        std::vector<std::pair<double, double>> got;
        for (const auto& v : bar->subviews()) got.emplace_back(v->frame().origin.x, v->frame().size.width);
        EXPECT_EQ(c.buttons, got);
    }
}

TEST_F(ServiceAccountViewsTest, AMenuButtonShowsItsItemAndOpensItsLink) {
    // The list mixes a complete item, one with neither colour nor link, and a bare number. Each
    // gets a button: a missing colour falls back to black, and the number gives an empty title.
    auto bar = ZVBottomBar::initWithFrameAndMenus(
        {0, 400, 320, 50},
        R"([{"name": "查询", "color": "#ff0000", "link": {"url": "https://m.test/q"}}, {"name": "无色"}, 5])");
    window->addSubview(bar);
    ASSERT_EQ(3u, bar->subviews().size());
    auto button = [&](size_t i) { return std::dynamic_pointer_cast<ZVBottomButton>(bar->subviews()[i]); };
    EXPECT_EQ("查询", button(0)->title()->text());
    EXPECT_EQ(platform::Color(1, 0, 0, 1), button(0)->title()->textColor());
    EXPECT_EQ(platform::Color::blackColor(), button(1)->title()->textColor());
    EXPECT_EQ("", button(2)->title()->text());
    EXPECT_EQ(ZVBottomButton::kMenuItem, button(0)->bType());
    tap(*button(0));
    tap(*button(1));
    EXPECT_EQ((std::vector<std::string>{"https://m.test/q", "<none>"}), opened);
}

TEST_F(ServiceAccountViewsTest, TheEntryButtonShowsUnreadMessagesAtItsNextRedrawAndOpensTheList) {
    ASSERT_TRUE(startLocalUsage(home_, "usage_pn.xml"));
    auto entry = PublicNumberCenterView::initWithFrame({280, 20, 40, 45});
    window->addSubview(entry);
    EXPECT_EQ(Rect(24, 8, 8, 8), entry->iconView()->frame());
    EXPECT_EQ("4", entry->label()->text());
    // The first drawing takes place with an empty store, which gives the unread flag a known
    // starting value.
    ASSERT_TRUE(platform::Renderer::renderView(*entry));
    EXPECT_FALSE(entry->hasNewMessage());

    ASSERT_TRUE(PublicNumberProvider::addPublicNumberInfos({account("s1")}));
    EXPECT_TRUE(PublicNumberProvider::addPublicNumberMsgsWithTheBeforeMsgId({message("m1", "s1", 100)}, nullptr));
    EXPECT_FALSE(entry->hasNewMessage());  // until the next redraw
    // A stored message does not change the flag by itself; it is brought up to date when the
    // button is drawn again.
    entry->redraw();
    ASSERT_TRUE(platform::Renderer::renderView(*entry));
    EXPECT_TRUE(entry->hasNewMessage());
    EXPECT_TRUE(PublicNumberProvider::clearNewCountForServiceId("s1"));
    // The count was cleared with no call to redraw in between, so this rendering alone is enough
    // to drop the flag.
    ASSERT_TRUE(platform::Renderer::renderView(*entry));
    EXPECT_FALSE(entry->hasNewMessage());

    tap(*entry);
    // Gives the push started by the click time to finish. The stack then holds the root and the
    // list, and the single record shows that one tap counts once.
    EventInjector::advanceClock(1);
    ASSERT_EQ(2u, nav->viewControllers().size());
    EXPECT_EQ("PublicNumberListController", nav->topViewController()->className());
    const auto r = records("EV_YELLOWPAGE_PN_BTN");
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ("selected", r[0].at("action").stringValue());
}

}  // namespace
