/*
 * Turns a push payload into a link, a page or a dialog on screen. handleNotification asks
 * getNotificationActionType and getNotificationAction what the payload holds and passes both
 * answers to doActionFromNotification, which checks the length and chooses openLink, openPage or
 * parseDialogAction. A dialog's buttons are read with the same two functions, and pressing one
 * comes back through doActionFromNotification, so its text passes the same checks. No state is
 * kept here between notifications.
 */
#include "app/shell/push/NotificationHandler.h"

#include <cstdio>

#include "app/dialer/PhonePadModel.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/shell/push/WebPageMakers.h"
#include "app/serviceaccounts/ui/MessageBoxUIView.h"
#include "app/serviceaccounts/PublicNumberStore.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/Navigator.h"
#include "app/uikit/skinpage/SkinSettingViewController.h"
#include "platform/base/Log.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Url.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using platform::Value;

namespace {

constexpr const char* kLoginPrefix = "[Login]";
// Outside texts are capped where they enter: a link, a page name, a title or a dialog's
// text longer than this is refused whole (laying out megabytes would freeze the screen).
constexpr size_t kMaxPushText = 4096;
// Larger than kMaxPushText because one dialog text carries a title, a subtitle and two buttons
// together.
constexpr size_t kMaxDialogJson = 16384;

void refuse(const std::string& why) { platform::logf(platform::LogLevel::Warning, "push: refused: %s\n", why.c_str()); }

// Push links open in the in-app browser: web addresses only, never javascript:, data:
// or file: (which could show the application's own files).
bool isWebAddress(const std::string& url) {
    const auto parsed = platform::Url::parse(url);
    return parsed && (parsed->scheme() == "https" || parsed->scheme() == "http") && !parsed->host().empty();
}

// One dialog button. kNone with no value means that it has nothing to open; an absent title means
// none was given, or it was too long.
struct Button {
    std::optional<std::string> title;
    int type = NotificationHandler::kNone;
    std::optional<std::string> value;
};

Button readButton(const Value& part) {
    Button b;
    if (!part.isDictionary()) return b;
    // An overlong button title is dropped and the button keeps its action, whereas an overlong
    // dialog title or subtitle refuses the whole dialog.
    if (part["title"].isString() && part["title"].stringValue().size() <= kMaxPushText)
        b.title = part["title"].stringValue();
    const Value& action = part["action"];
    if (action.isDictionary() && action.size() > 0) {
        b.type = NotificationHandler::getNotificationActionType(action);
        b.value = NotificationHandler::getNotificationAction(action);
    }
    return b;
}

// Only links and pages run from a dialog's buttons.
std::function<void()> buttonBlock(const Button& b) {
    // Leaving out kDialog keeps a dialog from opening another one. The null result tells callers
    // that the button has no action.
    if (b.type != NotificationHandler::kLink && b.type != NotificationHandler::kPage) return nullptr;
    // Value and type are copied, because the Button is a local of parseDialogAction and is gone
    // when the user presses.
    return [value = b.value, type = b.type] { NotificationHandler::doActionFromNotification(value, type); };
}

std::string removeAll(std::string text, const std::string& part) {
    // The search resumes where the text was erased, so neighbouring copies go too:
    // "[Login][Login]x" becomes "x".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

void openLink(const std::string& url) {
    // Compared as a whole and before the web check: the store page goes to the system, not to the
    // in-app browser.
    if (url == AppConfiguration::storePageUrl()) {
        platform::Application::sharedApplication().openURL(url);
        return;
    }
    // rfind from position 0 is a prefix test, so "[Login]" further along the link does not count.
    if (url.rfind(kLoginPrefix, 0) == 0) {
        const std::string market = removeAll(url, kLoginPrefix);
        // The login's token reaches only the application's own https hosts.
        if (!isWebAddress(market)) return refuse("a market link that is not a web address");
        // Other web addresses still open, but without the login step and with page commands off.
        if (WebPageMakers::isAllowListedHttps(market)) {
            auto login = MarketLoginController::withOrigin("personal_center_market");
            login->setUrl(market);
            LoginController::checkLoginWithDelegate(login);
        } else {
            WebPageMakers::openWebPage(market, "", false);
        }
        // Reached after either way of opening, but not after a refusal.
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kPelhamGuidePointMarket, false);
        return;
    }
    if (!isWebAddress(url)) return refuse("a link that is not a web address");
    // Page commands only for the application's own https hosts.
    WebPageMakers::openWebPage(url, "", WebPageMakers::isAllowListedHttps(url));
}

void refreshServiceAccountsThenOpenList() {
    // The list opens from the callback, after the refresh, and the update is announced before it.
    PublicNumberStore::refreshAll(1, [] {
        platform::NotificationCenter::defaultCenter().post("N_PUBLIC_NUMBER_UPDATE");
        Navigator::launch(route::ServiceAccounts{});
    });
}

// Three of the names are tabs of the root page, passed as "0", "1" and "2". A name that matches no
// permitted route does nothing.
void openPage(const std::string& name) {
    if (name == "SkinSettingViewController") {
        auto page = std::make_shared<SkinSettingViewController>();
        page->setStartPage(0);
        if (auto navigation = AppContext::get().navigationController()) navigation->pushViewController(page, true);
    } else if (name == "ContactViewController") {
        NotificationHandler::pushViewToRootViewController("0");
    } else if (name == "DialerViewController") {
        NotificationHandler::pushViewToRootViewController("1");
    } else if (name == "YellowPageMainTabController") {
        NotificationHandler::pushViewToRootViewController("2");
    } else if (name == "PublicNumberListController") {
        refreshServiceAccountsThenOpenList();
    } else {
        // Only the names of routes outside data may open.
        if (auto route = Navigator::named(name, true)) Navigator::launch(*route);
    }
}

void showMessageCard(const std::string& title, const std::string& subtitle, const Button& confirm) {
    auto windows = platform::Application::sharedApplication().windows();
    if (windows.empty()) return;
    const platform::Rect screen = platform::Screen::mainScreen().bounds();
    auto card = MessageBoxUIView::initWithFrame(platform::Rect{0, 0, screen.size.width, screen.size.height});
    card->setTitle(title);
    card->setTitleType(2);
    card->setSubtitle(subtitle);
    // The card holds these closures, so a strong pointer in them would keep the card alive after
    // it leaves the window.
    std::weak_ptr<MessageBoxUIView> weak = card;
    card->setClose([weak] {
        if (auto c = weak.lock()) c->removeFromSuperview();
    });
    // Without a link or page to open, the card gets neither an action title nor an action, even if
    // the button has a title.
    if (auto block = buttonBlock(confirm)) {
        card->setActionTitle(confirm.title.value_or(""));
        card->setAction([weak, block] {
            block();
            if (auto c = weak.lock()) c->removeFromSuperview();
        });
    }
    // Made transparent before it is added, so the 0.3 second fade starts from nothing.
    card->setAlpha(0);
    windows.front()->addSubview(card);
    platform::View::animateWithDuration(0.3, [card] { card->setAlpha(1); });
}

}  // namespace

// A payload without "id" is ignored completely, even if it holds an action. An id that is empty or
// not a string skips just the usage record, and the action still runs.
void NotificationHandler::handleNotification(const Value& payload) {
    if (!payload.contains("id")) return;
    const Value& id = payload["id"];
    if (id.isString() && !id.stringValue().empty())
        DialerUsageRecord::recordpathValues("path_remote_notification",
                                            Value::Dictionary{{"click_remote_notification_id", id}});
    doActionFromNotification(getNotificationAction(payload), getNotificationActionType(payload));
}

int NotificationHandler::getNotificationActionType(const Value& dictionary) {
    static const char* keys[] = {"url", "controller", "dialog"};
    // The position in keys is the result, so the order must match kLink, kPage and kDialog. The
    // first key present decides: {"url": 5, "dialog": "{}"} gives kNone, because "url" is there
    // but is not a string, and "dialog" is not tried.
    for (int type = 0; type < 3; ++type) {
        if (!dictionary.contains(keys[type])) continue;
        return dictionary[keys[type]].isString() ? type : kNone;
    }
    return kNone;
}

std::optional<std::string> NotificationHandler::getNotificationAction(const Value& dictionary) {
    const int type = getNotificationActionType(dictionary);
    if (type == kNone) return std::nullopt;
    static const char* keys[] = {"url", "controller", "dialog"};
    // Uses the same key order as getNotificationActionType, which has already made sure that this
    // value is a string.
    return dictionary[keys[type]].stringValue();
}

void NotificationHandler::doActionFromNotification(const std::optional<std::string>& value, int type) {
    if (!value) return;
    // The limit itself passes: a link of 4096 bytes is opened and one of 4097 is refused.
    if (value->size() > (type == kDialog ? kMaxDialogJson : kMaxPushText)) return refuse("an action text too long");
    switch (type) {
    case kLink: openLink(*value); break;
    case kPage: openPage(*value); break;
    case kDialog: parseDialogAction(*value); break;
    default: break;
    }
}

void NotificationHandler::parseDialogAction(const std::string& json) {
    std::optional<Value> parsed = platform::Json::parse(json);
    // Text that is not a JSON object becomes an empty dictionary, which then shows as a default
    // alert without title or subtitle.
    const Value dialog = parsed && parsed->isDictionary() ? *parsed : Value(Value::Dictionary{});
    auto text = [&](const char* key) -> std::optional<std::string> {
        if (dialog[key].isString()) return dialog[key].stringValue();
        return std::nullopt;
    };
    for (const char* key : {"title", "subtitle"})
        if (text(key).value_or("").size() > kMaxPushText) return refuse(std::string("a dialog ") + key + " too long");
    // A missing type means "default"; a type other than "default" or "message" shows nothing.
    const std::string type = text("type").value_or("default");
    const Button cancel = readButton(dialog["cancel"]);
    const Button confirm = readButton(dialog["confirm"]);
    if (type == "default") {
        // The OK button always shows, doing nothing without a link or page to open.
        auto ok = buttonBlock(confirm);
        if (!ok) ok = [] {};
        DefaultUIAlertViewHandler::showAlertView(text("title"), text("subtitle"), cancel.title, confirm.title, ok,
                                                 buttonBlock(cancel));
    } else if (type == "message") {
        // The card has no place for the cancel button, so what was read for it is unused here.
        showMessageCard(text("title").value_or(""), text("subtitle").value_or(""), confirm);
    }
}

void NotificationHandler::pushViewToRootViewController(const std::string& index) {
    if (auto navigation = AppContext::get().navigationController()) {
        // Pages above the root are popped without animation before the tab change is posted, so
        // the chosen tab is not left hidden under them.
        if (!Navigator::isOnTop<route::Root>()) navigation->popToRootViewController(false);
    }
    // Posted even when there is no navigation controller.
    platform::NotificationCenter::defaultCenter().post("N_JUMP_TO_REGISTER_INDEX_PAGE", nullptr, Value(index));
    // Tab "1" is the dialer, which also brings up its phone pad.
    if (index == "1") PhonePadModel::getSharedPhonePadModel()->setPhonePadShowingState(true);
}
