// Service-account pages: the list (empty; rows with badges), an account's page with its
// cards and menu bar, and the message box on its first of three cards.
#include <optional>
#include <string>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/serviceaccounts/ui/MessageBoxManager.h"
#include "app/serviceaccounts/ui/PublicNumberDetailController.h"
#include "app/serviceaccounts/ui/PublicNumberListController.h"
#include "app/serviceaccounts/PublicNumberProvider.h"
#include "app/uikit/AppContext.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// Puts service-account screens up for the gallery, storing first the accounts and messages they
// need. Each entry pairs a setup callback, which leaves a screen standing, with a tidy callback
// that takes it down again. The page shots go through push and popPages, while the message box is
// driven through its shared manager. Stored messages stay after a shot, so the tidy steps of the
// two shots that add them clear the unread counts for the shots that follow. The account name
// under this key decides whose list is read, and the first shot swaps it for a while.
constexpr const char* kAccountKey = UserDefaultsCatalogue::kVoipRegisterAccountName.name;
// Carries the account name from the empty-list shot's setup to its tidy, which are separate
// callbacks without captures. No value here makes the tidy remove the key instead of writing it.
std::optional<std::string> gSavedAccount;

// Builds a message for whichever user is current at the moment of the call, since the phone is
// asked for each time. desc is a JSON object with a value and perhaps a colour, and keynotes is a
// JSON array of key and value pairs, "[]" for none.
PublicNumberMessage pageMessage(const std::string& id, const std::string& sendId, int64_t time,
                                const std::string& title, const std::string& desc, const std::string& keynotes) {
    // The long name gives the order of the arguments. Nearly all are strings, so a swapped pair
    // would still compile: sendId comes second in pageMessage but goes after keynotes here.
    return PublicNumberMessage::
        initWithMsgIdUserPhoneTypeNotifyTypeTitleDescriptionNotificationRemarkKeynotesSendIdCreateTimeStatusSourceUrl(
            id, PublicNumberProvider::userPhone(), "text", "", title, desc, "", "", keynotes, sendId, time, 1, "",
            R"({"url": "https://www.zuvi.cn/express"})");
}

// Fails only when there is no navigation controller, and then writes the reason if e is not null.
bool push(phonesim::Simulator& sim, std::shared_ptr<platform::ViewController> page, std::string* e) {
    auto nav = AppContext::get().navigationController();
    if (!nav) {
        if (e) *e = "no navigation controller";
        return false;
    }
    nav->pushViewController(std::move(page), false);
    // Work queued by the push runs before the simulated clock moves on.
    platform::pumpUntilIdle();
    sim.advance(1);
    return true;
}

// Going back to the root works for any depth of pages. Without a navigation controller only the
// clock moves.
void popPages(phonesim::Simulator& sim) {
    if (auto nav = AppContext::get().navigationController()) nav->popToRootViewController(false);
    sim.advance(1);
}

// A second account with 150 unread messages beside the sample's one; false when it could
// not be stored.
bool storeBusyAccount() {
    // The offsets below count in seconds, 86400 being one day.
    const auto now = static_cast<int64_t>(platform::Clock::now());
    const bool account = PublicNumberProvider::addPublicNumberInfos(
        {PublicNumberModel::initWithPhoneSendIdNameDataMenusErrorUrlIconLogoCompNameDescAndAvailible(
            "", "bank", "银行通知", "", "[]", "", "https://www.zuvi.cn/bank.png", "", "", "", 1)});
    // Newest first: i = 150 gives now - 86450 and i = 1 gives now - 86599, so each message is one
    // second older than the one before it and all are more than a day old.
    std::vector<PublicNumberMessage> msgs;
    for (int i = 150; i >= 1; --i)
        msgs.push_back(pageMessage("bank-" + std::to_string(i), "bank", now - 86400 - 200 + i, "账户变动",
                                   R"({"value": "您的账户于昨日收到一笔转账。"})", "[]"));
    // The messages are stored only when their account was.
    return account && PublicNumberProvider::addPublicNumberMsgsWithTheBeforeMsgId(msgs, nullptr);
}

}  // namespace

// Only appends entries. The callbacks read the clock and the user when they run, not when they are
// added here.
void addServiceAccountPageShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"serviceaccounts-list-empty", "Service-account list with no account: the picture and two lines",
                     false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         // Another user follows nothing.
                         gSavedAccount = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName);
                         // Must follow the read above, or the name kept for the tidy would be this
                         // one. It comes before the page is made, so the list is built for the
                         // user who follows nothing.
                         UserDefaultsManager::setObjectForKey(platform::Value("gallery-nobody"), kAccountKey);
                         return push(sim, std::make_shared<PublicNumberListController>(), e);
                     },
                     [](phonesim::Simulator& sim) {
                         // The page leaves the stack before the account name changes back.
                         popPages(sim);
                         if (gSavedAccount)
                             UserDefaultsManager::setObjectForKey(platform::Value(*gSavedAccount), kAccountKey);
                         else
                             UserDefaultsManager::removeObjectForKey(kAccountKey);
                     }});
    shots.push_back({"serviceaccounts-list", "Service-account list: rows with the latest message, time and badges",
                     false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         // The rows have to be in storage before the list page is pushed.
                         if (!storeBusyAccount()) {
                             if (e) *e = "the busy account could not be stored";
                             return false;
                         }
                         return push(sim, std::make_shared<PublicNumberListController>(), e);
                     },
                     [](phonesim::Simulator& sim) {
                         popPages(sim);
                         // Later shots show the bank's badge cleared; a failure shows in them.
                         (void)PublicNumberProvider::clearNewCountForServiceId("bank");
                     }});
    // This setup stores messages but no account record. The page's model comes from the records
    // already stored, picked by the sendId "express".
    shots.push_back({"serviceaccounts-detail",
                     "An account's page: its message cards, newest at the bottom, over the menu bar", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         const auto now = static_cast<int64_t>(platform::Clock::now());
                         // Newest first, as in storeBusyAccount: page-2 is two minutes old and
                         // page-1 two hours.
                         const bool stored = PublicNumberProvider::addPublicNumberMsgsWithTheBeforeMsgId(
                             {pageMessage("page-2", "express", now - 120, "发货通知",
                                          R"({"value": "您购买的商品已发货，预计明天送达。", "color": "#ff333333"})",
                                          R"([{"key": "订单号", "value": "2015010100001"}])"),
                              pageMessage("page-1", "express", now - 7200, "订单已确认",
                                          R"({"value": "商家已确认您的订单。"})", "[]")},
                             nullptr);
                         std::vector<PublicNumberModel> infos;
                         if (!stored || !PublicNumberProvider::getPublicNumberInfos(infos)) {
                             if (e) *e = "the express account's messages could not be stored or read";
                             return false;
                         }
                         auto page = std::make_shared<PublicNumberDetailController>();
                         // The model is set before the push, so the page has its account by the
                         // time it is shown.
                         for (const auto& info : infos)
                             if (info.sendId == "express") page->setModel(info);
                         return push(sim, page, e);
                     },
                     [](phonesim::Simulator& sim) {
                         popPages(sim);
                         // Later shots show the express badge cleared; a failure shows in them.
                         (void)PublicNumberProvider::clearNewCountForServiceId("express");
                     }});
    shots.push_back(
        {"serviceaccounts-messagebox", "The message box on the first of three cards", false, false,
         [](phonesim::Simulator& sim, std::string*) {
             // The manager is shared and outlives the shot, which is why the tidy has to use up
             // the cards added here.
             auto box = MessageBoxManager::shareInstance();
             box->addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority(
                 "新规则",
                 "从今天起，每天启动Zuvi都可以获得免费分钟数，每月最多可得400分钟。（分享功能不再赠送50分钟）", 2, "",
                 0);
             box->addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority("+100MB", "流量奖励已到账", 1,
                                                                                        "", 1);
             box->addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority("+10分钟", "每日启动奖励", 0,
                                                                                        "", 1);
             // Lets work queued by the three additions finish before the box is asked to show.
             platform::pumpUntilIdle();
             box->showMessage();
             platform::pumpUntilIdle();
             sim.advance(1);
             return true;
         },
         [](phonesim::Simulator& sim) {
             // Steps through to the end, so that no card waits for the next box.
             auto box = MessageBoxManager::shareInstance();
             // Three cards should need three clicks, and the limit of 5 ends the loop even if the
             // box goes on showing. The view model is asked for again on each pass, and a null one
             // also ends it.
             for (int i = 0; i < 5 && box->viewModel() && box->viewModel()->isShowing(); ++i) {
                 box->viewModel()->view()->actionClicked();
                 sim.advance(1);
             }
             platform::pumpUntilIdle();
             sim.advance(1);
         }});
}

}  // namespace gallery
