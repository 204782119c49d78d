// Service accounts: message cards on an account's page (title only; every section with a
// link; pressed) over the menu bar, and the dial-pad header with the unread dot.
#include "app/serviceaccounts/ui/PublicNumberCenterView.h"
#include "app/serviceaccounts/ui/PublicNumberMessageView.h"
#include "app/serviceaccounts/PublicNumberProvider.h"
#include "app/serviceaccounts/ui/ZVBottomBar.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/pages/FennickViewController.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/NavigationController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// Shows message cards and the menu bar on a small page of its own, then the unread dot on the dial
// pad. For the cards, sampleMessage builds messages in memory, pushCards hands them to a
// CardsPage, and loadView stacks them without touching storage. The dot needs stored data, so that
// shot saves an account and a message and returns to the root page. This menu text feeds both the
// bar on the cards page and the stored account.
constexpr const char* kMenus =
    R"([{"name": "查快递", "color": "#ff1976d2", "link": {"url": "https://www.zuvi.cn/express"}},
        {"name": "寄快递", "link": {"url": "https://www.zuvi.cn/send"}},
        {"name": "客服", "color": "#ff757575", "link": {"url": "https://www.zuvi.cn/help"}}])";

// The user phone is left empty, which is enough for a card drawn directly. A message that is to be
// stored needs the phone filled in first, as the dial-pad shot does. Empty strings leave a section
// without content, as in g1.
PublicNumberMessage sampleMessage(const std::string& id, int64_t time, const std::string& title,
                                  const std::string& desc, const std::string& keynotes, const std::string& remark,
                                  const std::string& url) {
    // The initialiser takes remark before keynotes, the reverse of this function's own parameters.
    // Both are strings, so the compiler would not notice a swap.
    return PublicNumberMessage::
        initWithMsgIdUserPhoneTypeNotifyTypeTitleDescriptionNotificationRemarkKeynotesSendIdCreateTimeStatusSourceUrl(
            id, "", "text", "", title, desc, "", remark, keynotes, "express", time, 1, "", url);
}

// An account's page as the cards and the menu bar show it: the cards one under another on
// the page's grey, the bar at the bottom.
class CardsPage : public FennickViewController {
public:
    // pressLast picks the last card of the list, so with a single message it is that one.
    CardsPage(std::vector<PublicNumberMessage> msgs, bool pressLast) : msgs_(std::move(msgs)), pressLast_(pressLast) {
        setHeaderTitle("快递助手");
    }
    std::string className() const override { return "GalleryServiceAccountPage"; }
    void loadView() override {
        // Comes first because everything below works on view().
        FennickViewController::loadView();
        const double w = screenWidth();
        const double barHeight = 50;
        // Top edge of the bar: a view 568 high puts it at 568 - 50 = 518.
        const double bottom = view()->bounds().size.height - barHeight;
        view()->setBackgroundColor(platform::Color::fromRGB(0xEEEEEE));
        double y = headerBarHeight();
        for (size_t i = 0; i < msgs_.size(); ++i) {
            // The 10 is not used for stacking; the height is read back from the card's frame
            // below. A card at y = 64 that reports 120 puts the next one at 184.
            auto card = PublicNumberMessageView::initWithFrameWithPublicNumberMsg({0, y, w, 10}, msgs_[i]);
            // Comparing i + 1 with the size avoids subtracting from an unsigned number.
            if (pressLast_ && i + 1 == msgs_.size()) card->setPressed(true);
            view()->addSubview(card);
            y += card->frame().size.height;
        }
        // Added after the cards, so it lies over any card that reaches down past its top edge.
        view()->addSubview(ZVBottomBar::initWithFrameAndMenus({0, bottom, w, barHeight}, kMenus));
    }

private:
    std::vector<PublicNumberMessage> msgs_;
    bool pressLast_;
};

// Takes the messages by value and moves them on into the page. The one failure is a missing
// navigation controller.
bool pushCards(phonesim::Simulator& sim, std::vector<PublicNumberMessage> msgs, bool pressLast, std::string* e) {
    auto nav = AppContext::get().navigationController();
    if (!nav) {
        if (e) *e = "no navigation controller";
        return false;
    }
    nav->pushViewController(std::make_shared<CardsPage>(std::move(msgs), pressLast), false);
    sim.advance(1);
    return true;
}

// Serves as the tidy of both card shots and as a step in the setup of the dial-pad shot.
void popAll(phonesim::Simulator& sim) {
    if (auto nav = AppContext::get().navigationController()) nav->popToRootViewController(false);
    sim.advance(1);
}

}  // namespace

void addServiceAccountShots(std::vector<GalleryShot>& shots) {
    shots.push_back(
        {"serviceaccounts-cards",
         "Service-account messages: a card with its title only, one with every section and a link, and "
         "the menu bar",
         false, false,
         [](phonesim::Simulator& sim, std::string* e) {
             const auto now = static_cast<int64_t>(platform::Clock::now());
             // Cards appear from top to bottom in the order given, so the day-old g1 comes before
             // g2, which is ten minutes old.
             return pushCards(
                 sim,
                 {sampleMessage("g1", now - 86400, "您的快递已签收", "", "", "", ""),
                  sampleMessage(
                      "g2", now - 600, "发货通知",
                      R"({"value": "您购买的商品已发货，预计明天送达，请保持电话畅通。", "color": "#ff333333"})",
                      R"([{"key": "订单号", "value": "2015010100001"},
                                      {"key": "快递公司", "value": "顺路快递", "color": "#ff2da1f7"}])",
                      R"({"value": "如有疑问请联系客服", "color": "#ff757575"})",
                      R"({"url": "https://www.zuvi.cn/express/2015010100001"})")},
                 false, e);
         },
         popAll});
    shots.push_back({"serviceaccounts-card-pressed", "A service-account message card while pressed, over the menu bar",
                     false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         const auto now = static_cast<int64_t>(platform::Clock::now());
                         return pushCards(sim,
                                          {sampleMessage("g3", now - 60, "取件提醒",
                                                         R"({"value": "您的包裹已到小区门口的快递柜，取件码 6688。"})",
                                                         "", "", R"({"url": "https://www.zuvi.cn/express/pickup"})")},
                                          true, e);
                     },
                     popAll});
    // Pushes no page: the picture is of the root page, with an unread message behind its header
    // button.
    shots.push_back(
        {"serviceaccounts-dialer-dot", "Dial pad: the service-account button with its unread dot", false, false,
         [](phonesim::Simulator& sim, std::string* e) {
             const auto now = static_cast<int64_t>(platform::Clock::now());
             const bool account = PublicNumberProvider::addPublicNumberInfos(
                 {PublicNumberModel::initWithPhoneSendIdNameDataMenusErrorUrlIconLogoCompNameDescAndAvailible(
                     "", "express", "快递助手", "", kMenus, "", "https://www.zuvi.cn/express.png", "", "", "", 1)});
             auto m = sampleMessage("g4", now - 60, "取件提醒", "", "", "", "");
             // Files the message under the current user, since sampleMessage leaves the phone
             // empty.
             m.userPhone = PublicNumberProvider::userPhone();
             // The message is stored only if the account was, and either failure ends the shot.
             if (!account || !PublicNumberProvider::addPublicNumberMsgsWithTheBeforeMsgId({m}, nullptr)) {
                 if (e) *e = "the express account's message could not be stored";
                 return false;
             }
             // Back to the root, so that no page covers the dial pad.
             popAll(sim);
             sim.advance(1);
             return true;
         },
         [](phonesim::Simulator& sim) {
             // Later shots show the express badge cleared; a failure shows in them.
             (void)PublicNumberProvider::clearNewCountForServiceId("express");
             sim.advance(1);
         }});
}

}  // namespace gallery
