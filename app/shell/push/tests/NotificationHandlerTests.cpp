/*
 * Drives the push handler with whole payloads and with dialog JSON, then checks what the user
 * would see: the navigation stack, the chosen tabs, alerts, message cards and the usage records.
 * The fixture supplies the navigation controller, the window and jumps_, where chosen tabs appear
 * as text. A stack of one page means that just the root is showing, so many tests prove a refusal
 * by the stack's size. Alerts and login are played through by tapping buttons or reporting a
 * result, since the follow-up action runs only then.
 */
#include "PushFixture.h"
#include "app/dialer/PhonePadModel.h"
#include "app/foundation/AppConfiguration.h"
#include "app/account/ui/login/CommnonLoginViewController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/serviceaccounts/PublicNumberStore.h"
#include "app/shell/push/NotificationHandler.h"
#include "app/serviceaccounts/ui/MessageBoxUIView.h"
#include "app/uikit/skinpage/SkinSettingViewController.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "platform/ui/EventInjector.h"

using platform::Value;

namespace {

Value payload(Value::Dictionary d) { return Value(std::move(d)); }

class NotificationHandlerTest : public PushTest {
protected:
    // Null when the top page is of another class, so one check on the result covers both "a page
    // was opened" and "it is a web page".
    std::shared_ptr<HandlerWebViewController> topWebPage() const {
        return std::dynamic_pointer_cast<HandlerWebViewController>(navigation_->topViewController());
    }
    // Looks at the window's direct subviews only, in their order there; a card that has been
    // closed no longer appears.
    std::vector<std::shared_ptr<MessageBoxUIView>> cards() const {
        std::vector<std::shared_ptr<MessageBoxUIView>> out;
        for (const auto& v : window_->subviews())
            if (auto card = std::dynamic_pointer_cast<MessageBoxUIView>(v)) out.push_back(card);
        return out;
    }
};

// The plain page and the hidden pad make the start differ from the expected end. The stack can be
// back at one page only through a pop, and the pad can be visible only because the push showed it.
TEST_F(NotificationHandlerTest, DialPadPushOverAPushedPagePopsSelectsTheTabShowsThePadAndCounts) {
    pushPlainPage();
    PhonePadModel::getSharedPhonePadModel()->setPhonepad_show(false);
    NotificationHandler::handleNotification(
        payload({{"id", Value("7")}, {"controller", Value("DialerViewController")}}));
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_EQ(jumps_, std::vector<std::string>{"1"});
    EXPECT_TRUE(PhonePadModel::getSharedPhonePadModel()->phonePadShow());
    const auto records = usageRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].path, "path_remote_notification");
    EXPECT_EQ(records[0].values.at("click_remote_notification_id").stringValue(), "7");
}

// Pins the order url, controller, dialog, independent of the order in which the keys are written.
// The number 5 under "url" does not fall through to the valid controller beside it: the first key
// present decides, giving type 3 and no value.
TEST_F(NotificationHandlerTest, ActionTypeIsTheFirstPresentKeyAndAWrongTypeIsNoAction) {
    struct Case {
        Value::Dictionary d;
        int type;
        std::optional<std::string> value;
    } cases[] = {
        {{{"controller", Value("C")}, {"url", Value("https://a")}}, 0, "https://a"},
        {{{"dialog", Value("{}")}, {"controller", Value("C")}}, 1, "C"},
        {{{"dialog", Value("{}")}}, 2, "{}"},
        {{{"url", Value(5)}, {"controller", Value("C")}}, 3, std::nullopt},
        {{{"id", Value("1")}}, 3, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NotificationHandler::getNotificationActionType(Value(c.d)), c.type) << Value(c.d).description();
        // Type and value are read by separate calls that must agree: a value exists exactly when
        // the type is not 3.
        EXPECT_EQ(NotificationHandler::getNotificationAction(Value(c.d)), c.value) << Value(c.d).description();
    }
}

// The payload also names a page, so a stack of two shows that the link won and the page was left
// out.
TEST_F(NotificationHandlerTest, LinksGetPageCommandsOnlyOnTheApplicationsOwnHttpsHosts) {
    NotificationHandler::handleNotification(payload({{"id", Value("1")},
                                                     {"url", Value("https://www.zuvi.cn/a")},
                                                     {"controller", Value("SkinSettingViewController")}}));
    ASSERT_TRUE(topWebPage());
    EXPECT_EQ(topWebPage()->url_string(), "https://www.zuvi.cn/a");
    EXPECT_TRUE(topWebPage()->scriptBridgeAllowed());
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);  // the link only, no skin page

    // Plain http and a host that merely begins with ours still open, but without page commands. In
    // the first round a link that failed to open would leave the earlier page, with its bridge on,
    // at the top and fail the check.
    for (const char* url : {"http://www.zuvi.cn/a", "https://www.zuvi.cn.evil.test/a"}) {
        NotificationHandler::handleNotification(payload({{"id", Value("1")}, {"url", Value(url)}}));
        ASSERT_TRUE(topWebPage()) << url;
        EXPECT_FALSE(topWebPage()->scriptBridgeAllowed()) << url;
    }
}

// Covers schemes that are not web addresses, an address whose real host follows an "@", a login
// mark in front of a file address, and a link over 64 KiB. Nothing may open in any round, so the
// stack stays at one page throughout. The button's JSON needs the "j" delimiter, because its text
// contains a bracket followed by a quote, which would end a plain raw string.
TEST_F(NotificationHandlerTest, OnlyWebAddressesOpenAndLongTextsAreRefused) {
    const std::string huge(64 * 1024, 'A');
    for (const std::string& url :
         {std::string("file:///etc/passwd"), std::string("javascript:alert(1)"), std::string("data:text/html,<b>x</b>"),
          std::string("zuvi://callNumber:1"), std::string("https://www.zuvi.cn@evil.test/"),
          std::string("[Login]file:///x"), "https://www.zuvi.cn/" + huge}) {
        NotificationHandler::handleNotification(payload({{"id", Value("1")}, {"url", Value(url)}}));
        EXPECT_FALSE(topWebPage()) << url.substr(0, 40);
        EXPECT_EQ(navigation_->viewControllers().size(), 1u) << url.substr(0, 40);
    }
    // A dialog's button is an action like the payload's own.
    NotificationHandler::parseDialogAction(
        R"j({"title":"T","confirm":{"title":"Yes","action":{"url":"javascript:alert(1)"}}})j");
    // The tap succeeds only if the alert was shown with this button, so the refusal that follows
    // concerns the link and not the dialog.
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Yes"));
    EXPECT_FALSE(topWebPage());
    // A title of 64 KiB shows nothing at all.
    NotificationHandler::parseDialogAction("{\"title\":\"" + huge + "\"}");
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    NotificationHandler::handleNotification(
        payload({{"id", Value("1")}, {"dialog", Value("{\"title\":\"" + huge + "\"}")}}));
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
}

// The store address is passed to the system instead of becoming a web page: it is the one opened
// URL, and the stack does not grow.
TEST_F(NotificationHandlerTest, StorePageGoesToTheSystem) {
    NotificationHandler::handleNotification(
        payload({{"id", Value("1")}, {"url", Value(AppConfiguration::storePageUrl())}}));
    EXPECT_EQ(platform::Application::sharedApplication().openedURLs(),
              std::vector<std::string>{AppConfiguration::storePageUrl()});
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
}

// Follows a link between two "[Login]" marks through both states of the user: logged out, where
// the login page comes first, and logged in, where the market opens at once.
TEST_F(NotificationHandlerTest, LoginLinkLogsInFirstThenOpensTheMarketAndClearsTheGuidePoint) {
    // Set beforehand so that the check further down can tell a cleared point from one that was
    // never set.
    UserDefaultsManager::setBoolValueForKey(true, "PELHAM_GUIDE_POINT_MARKET");
    // An empty id still lets the action run but counts no opening, hence the empty usage records
    // below. A payload with no id at all does nothing, as WithoutAnIdNothingHappens shows.
    const Value push = payload({{"id", Value("")}, {"url", Value("[Login]https://www.zuvi.cn/market[Login]")}});
    NotificationHandler::handleNotification(push);
    EXPECT_EQ(topClass(), "CommnonLoginViewController");
    // A successful login on the page hands over to the delegate: the market opens.
    auto login = std::dynamic_pointer_cast<CommnonLoginViewController>(navigation_->topViewController());
    ASSERT_TRUE(login);
    // The market page must appear from this call alone; the push is not delivered again.
    login->notifyRegisterResult(2000);
    ASSERT_TRUE(topWebPage());
    EXPECT_EQ(topWebPage()->url_string(), "https://www.zuvi.cn/market");
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("PELHAM_GUIDE_POINT_MARKET"));
    EXPECT_TRUE(usageRecords().empty());

    // Removes the market page of the first round, which would otherwise satisfy the last checks
    // even if the second push did nothing.
    navigation_->popToRootViewController(false);
    UserDefaultsManager::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    NotificationHandler::handleNotification(push);
    ASSERT_TRUE(topWebPage());
    EXPECT_EQ(topWebPage()->url_string(), "https://www.zuvi.cn/market");
}

// Goes through a page with a start setting, a registry page, names that must not open, and a tab
// of the root page.
TEST_F(NotificationHandlerTest, PagesOpenOnlyFromTheTableAndTheRegistry) {
    NotificationHandler::handleNotification(
        payload({{"id", Value("1")}, {"controller", Value("SkinSettingViewController")}}));
    auto skin = std::dynamic_pointer_cast<SkinSettingViewController>(navigation_->topViewController());
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->startPage(), 0);

    NotificationHandler::handleNotification(
        payload({{"id", Value("1")}, {"controller", Value("PersonalCenterController")}}));
    EXPECT_EQ(topClass(), "PersonalCenterController");
    // The three pushes that follow must leave this depth unchanged: a page already on top is not
    // stacked again, a real class that is not offered to pushes stays closed, and an unknown name
    // is ignored.
    const size_t depth = navigation_->viewControllers().size();
    NotificationHandler::handleNotification(
        payload({{"id", Value("1")}, {"controller", Value("PersonalCenterController")}}));
    NotificationHandler::handleNotification(
        payload({{"id", Value("1")}, {"controller", Value("HandlerWebViewController")}}));
    NotificationHandler::handleNotification(payload({{"id", Value("1")}, {"controller", Value("NoSuchPage")}}));
    EXPECT_EQ(navigation_->viewControllers().size(), depth);

    NotificationHandler::handleNotification(
        payload({{"id", Value("1")}, {"controller", Value("YellowPageMainTabController")}}));
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    // Just one entry, so none of the earlier pushes in this test chose a tab. The stack of one
    // shows that the pages above the root were popped.
    EXPECT_EQ(jumps_, std::vector<std::string>{"2"});
}

// Checks the order of work for the service account list: refresh first, then the page, even when
// each fetch fails.
TEST_F(NotificationHandlerTest, ServiceAccountPushRefreshesThenOpensTheList) {
    // The request counts are kept by the store and not by the test, so they must start from
    // nothing for the exact numbers below to hold.
    PublicNumberStore::resetForTesting();
    // Nothing listens there: the fetches fail at once.
    AppConfiguration::setLocalServicesServerBase("https://127.0.0.1:1");
    AppConfiguration::setOpenPlatformServerBase("https://127.0.0.1:1");
    int updates = 0;
    platform::NotificationCenter::defaultCenter().addObserver(this, "N_PUBLIC_NUMBER_UPDATE", nullptr,
                                                              [&](const platform::Notification&) { ++updates; });
    NotificationHandler::handleNotification(
        payload({{"id", Value("1")}, {"controller", Value("PublicNumberListController")}}));
    // The page does not open within the call but once the refresh has ended, so the queues are run
    // until it is on top. The second wait lets the page's own fetches finish before they are
    // counted.
    ASSERT_TRUE(platform::pumpUntil([&] { return topClass() == "PublicNumberListController"; }));
    ASSERT_TRUE(platform::pumpUntilIdle());
    // The push's refresh, then the page's own fetches (no account was ever found).
    EXPECT_EQ(PublicNumberStore::infoRequests(), 2);
    EXPECT_EQ(PublicNumberStore::messageRequests(), 2);
    EXPECT_EQ(updates, 1);
    // The server addresses are process-wide settings; left in place, they would make the fetches
    // of later tests fail too.
    AppConfiguration::resetToDefaults();
}

// The same controller selects tab "1" when an id is present, so the missing key alone accounts for
// the empty lists.
TEST_F(NotificationHandlerTest, WithoutAnIdNothingHappens) {
    NotificationHandler::handleNotification(payload({{"controller", Value("DialerViewController")}}));
    EXPECT_TRUE(jumps_.empty());
    EXPECT_TRUE(usageRecords().empty());
}

// A card's button cannot lead to another dialog. The title "Go" is therefore dropped, a click
// shows no alert and leaves the card in place, and closing is what removes it.
TEST_F(NotificationHandlerTest, MessageCardWhoseConfirmIsADialogHasAnEmptyActionButton) {
    const std::string dialog =
        R"({"title":"T","subtitle":"S","type":"message","confirm":{"title":"Go","action":{"dialog":"{}"}}})";
    NotificationHandler::parseDialogAction(dialog);
    ASSERT_EQ(cards().size(), 1u);
    auto card = cards()[0];
    EXPECT_EQ(card->title(), "T");
    EXPECT_EQ(card->subtitle(), "S");
    EXPECT_EQ(card->titleType(), 2);
    EXPECT_EQ(card->actionTitle(), "");
    card->actionClicked();
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    EXPECT_EQ(cards().size(), 1u);
    card->closeView();
    EXPECT_TRUE(cards().empty());
}

// The counterpart with a page action: the button keeps its title, and a click selects tab "0" and
// takes the card away. The JSON has no title or subtitle, which does not stop the card.
TEST_F(NotificationHandlerTest, MessageCardActionRunsThePageActionAndRemovesTheCard) {
    NotificationHandler::parseDialogAction(
        R"({"type":"message","confirm":{"title":"Open","action":{"controller":"ContactViewController"}}})");
    ASSERT_EQ(cards().size(), 1u);
    EXPECT_EQ(cards()[0]->actionTitle(), "Open");
    cards()[0]->actionClicked();
    EXPECT_EQ(jumps_, std::vector<std::string>{"0"});
    EXPECT_TRUE(cards().empty());
}

// Without a "type" the dialog is a plain alert. Tapping "Yes", whose action is a further dialog,
// closes the alert and goes no further, while "No" runs its page action.
TEST_F(NotificationHandlerTest, DefaultDialogButtonsRunOnlyLinksAndPages) {
    NotificationHandler::parseDialogAction(
        R"({"title":"T","subtitle":"S","cancel":{"title":"No","action":{"controller":"ContactViewController"}},
            "confirm":{"title":"Yes","action":{"dialog":"{}"}}})");
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->title(), "T");
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Yes"));
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    // Also shows that the cancel action did not run along with the confirm button.
    EXPECT_TRUE(jumps_.empty());

    NotificationHandler::parseDialogAction(
        R"({"cancel":{"title":"No","action":{"controller":"ContactViewController"}},"confirm":{"title":"Yes"}})");
    // The cancel side is tested on an alert of its own, whose confirm button has no action at all.
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("No"));
    EXPECT_EQ(jumps_, std::vector<std::string>{"0"});
}

// Separates two kinds of unusable dialog: a readable one of an unknown type shows nothing, while
// unreadable text still gives an alert.
TEST_F(NotificationHandlerTest, UnknownDialogTypeShowsNothingAndBadJsonShowsABareAlert) {
    NotificationHandler::parseDialogAction(R"({"type":"toast","confirm":{"title":"Yes"}})");
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    EXPECT_TRUE(cards().empty());

    NotificationHandler::parseDialogAction("not json");
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    // Nothing could be read from the text, so the title is empty and a single button remains to
    // close the alert.
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->title(), "");
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->numberOfButtons(), 1);
}

}  // namespace
