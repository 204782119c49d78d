// Bonuses: the bonus history page of each type, empty and with events; the red-packet
// offer with only a share message and with a received bonus; the exchange result pop-up
// for a success and for a failure.
#include "app/rewards/ui/bonus/PreShareView.h"
#include "app/rewards/ui/stream/FlowInputResultView.h"
#include "app/rewards/ui/stream/UserStreamViewController.h"
#include "app/foundation/history/ZuviHistoryManager.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// A few days of events of the type, newest last stored.
void storeEvents(int type) {
    // Event times are counted back from this moment in seconds: an event 80 hours ago is stored at
    // now - 288000. The shots therefore show recent days whenever they are drawn.
    const int64_t now = static_cast<int64_t>(platform::Clock::now());
    struct Event {
        const char* name;
        int bonus;
        int hoursAgo;
    };
    // Rows run from the oldest to the newest, and a negative bonus is a spending, such as the -100
    // of the exchange.
    const Event traffic[] = {{"每日签到", 10, 80}, {"连续使用7天", 30, 60}, {"兑换", -100, 40}, {"打电话", 5, 3}};
    const Event minutes[] = {{"首次启动", 3000, 90}, {"每日启动", 600, 50}, {"邀请好友", 3600, 20}, {"通话", -90, 2}};
    // Both tables must keep the same number of rows. With equal lengths the conditional yields the
    // array itself; with different lengths both would decay to pointers and the loop would not
    // compile.
    for (const auto& e : type == 1 ? traffic : minutes)
        // Sample data: a failure shows in the picture.
        (void)ZuviHistoryManager::insertHistory(
            C2CHistoryInfo{e.name, e.bonus, type, now - e.hoursAgo * 3600, false, ""});
}

// Draws one history page from a known store. The store is wiped first, so the empty shot has no
// rows left from earlier shots and the filled one holds just the four sample events of its type.
// The events go in before the page is made, so it can find them when it loads.
bool openHistory(phonesim::Simulator& sim, int type, bool filled, std::string* error) {
    ZuviHistoryManager::deleteAllData();
    if (filled) storeEvents(type);
    auto nav = AppContext::get().navigationController();
    if (!nav) {
        if (error) *error = "no navigation controller";
        return false;
    }
    // Type 1 is data traffic and any other value is treated as minutes; the title below follows
    // the same test. If the skin has no colour for the style, the header falls back to grey.
    const char* style = type == 1 ? "flow_topSection_bg_color" : "voip_top_view_green_bg_color";
    auto page = UserStreamViewController::initWithBonusTypeAndHeaderTitleBgColor(
        type, platform::L(type == 1 ? "flow" : "voip"),
        ZVDialerResourceManager::getColorForStyle(style).value_or(platform::Color::grayColor()));
    nav->pushViewController(page, false);
    sim.advance(1);
    return true;
}

// Finds the view of whichever page is on top, since the offer is laid over an existing page and
// not pushed as its own. Returns null with the reason in error when there is no page or it has no
// view.
std::shared_ptr<platform::View> topPageView(std::string* error) {
    auto nav = AppContext::get().navigationController();
    auto top = nav ? nav->topViewController() : nullptr;
    if (!top || !top->view()) {
        if (error) *error = "no page to put the offer on";
        return nullptr;
    }
    return top->view();
}

// The shared pointer keeps the page's view alive while the offer is put on it by reference. No
// page is pushed here, so the offer stays on that view until tidy takes it off.
bool showOffer(phonesim::Simulator& sim, const ShareData& data, std::string* error) {
    auto page = topPageView(error);
    if (!page) return false;
    PreShareView::showPreShareView(data, *page);
    sim.advance(1);
    return true;
}

// The result pop-up goes on the first window at full screen size, above the navigation stack.
// Popping pages would not remove it, which is why tidy searches the windows for it.
bool showResult(phonesim::Simulator& sim, int code, std::string* error) {
    auto windows = platform::Application::sharedApplication().windows();
    if (windows.empty()) {
        if (error) *error = "no window";
        return false;
    }
    windows.front()->addSubview(
        FlowInputResultView::initWithFrameAndResultCode({0, 0, screenWidth(), screenHeight()}, code));
    sim.advance(1);
    return true;
}

// One clean-up serves all the shots of these bonus pages, so each step has to cope with finding
// nothing: a history shot has no pop-up and an offer shot has no pushed page.
void tidy(phonesim::Simulator& sim) {
    // Copies of the subview lists: a removal changes the list being walked.
    for (const auto& window : platform::Application::sharedApplication().windows())
        for (const auto v : std::vector(window->subviews()))
            if (v && v->className() == "FlowInputResultView") v->removeFromSuperview();
    if (auto nav = AppContext::get().navigationController()) {
        // The offer is removed before the pop, while the page that carries it is still on top. On
        // the root page the pop would not take it away, and it would show in the next picture.
        if (auto top = nav->topViewController(); top && top->view())
            for (const auto v : std::vector(top->view()->subviews()))
                if (v && v->className() == "PreShareView") v->removeFromSuperview();
        nav->popToRootViewController(false);
    }
    // The sample events are deleted as well, so later shots do not start with them in the store.
    ZuviHistoryManager::deleteAllData();
    sim.advance(2);
}

}  // namespace

void addBonusShots(std::vector<GalleryShot>& shots) {
    for (int type : {2, 1}) {
        const std::string kind = type == 1 ? "traffic" : "minutes";
        // The draw function captures type by value because it runs long after this loop has ended;
        // a reference would dangle.
        shots.push_back(
            {"bonus-history-" + kind + "-empty", "The " + kind + " bonus history with nothing stored", false, false,
             [type](phonesim::Simulator& sim, std::string* e) { return openHistory(sim, type, false, e); }, tidy});
        shots.push_back(
            {"bonus-history-" + kind, "The " + kind + " bonus history with gains and a spending", false, false,
             [type](phonesim::Simulator& sim, std::string* e) { return openHistory(sim, type, true, e); }, tidy});
    }
    shots.push_back({"bonus-red-packet-share", "The red-packet offer with only a share message", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         // The first two fields are empty here, which leaves only the share
                         // message. The next shot fills them with a bonus name and the amount 20,
                         // and adds a hint.
                         return showOffer(
                             sim,
                             ShareData("", "", "分享给好友再得%s分钟", "30", "", "", "https://www.zuvi.cn", "", ""), e);
                     },
                     tidy});
    shots.push_back({"bonus-red-packet-received", "The red-packet offer after a received bonus, with a hint", false,
                     false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         return showOffer(sim,
                                          ShareData("分钟通话时长", "20", "分享再得%s分钟", "10", "好友领取后到账", "",
                                                    "https://www.zuvi.cn", "", ""),
                                          e);
                     },
                     tidy});
    shots.push_back({"bonus-exchange-success", "The data-traffic exchange result: a success", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return showResult(sim, 2000, e); }, tidy});
    shots.push_back({"bonus-exchange-failure", "The data-traffic exchange result: a failure", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return showResult(sim, 4322, e); }, tidy});
}

}  // namespace gallery
