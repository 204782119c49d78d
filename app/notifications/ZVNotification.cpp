/*
 * Performs in-app notifications and packs them into local notifications that can be turned back
 * into the same kind. A kind is built by its static notification() and performed through
 * handleNotificationInApplication, which checks the once-only key, calls the kind's own handler
 * and then stores the key. For the background, localNotification archives the object under
 * kDataKey, and unarchive restores it through the factories in kinds(). That table serves twice,
 * as the list registered with the archive and as the filter on what comes out, so a new kind needs
 * an entry there whose name equals its className().
 */
#include "app/notifications/ZVNotification.h"

#include <functional>
#include <map>
#include <mutex>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/notifications/ReminderViewClient.h"
#include "app/notifications/RoamingNoticeClient.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/Navigator.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

using Fields = platform::Value::Dictionary;

// A missing key and a value of another type both give an empty string, so a partial archive still
// restores.
std::string text(const Fields& fields, const char* key) {
    auto it = fields.find(key);
    return it != fields.end() && it->second.isString() ? it->second.stringValue() : std::string();
}

// Default-constructs the kind, which sets the localised action, then overwrites action and body
// with the archived texts. A restored notification thus keeps the wording it was archived with,
// even if the language has changed since; a missing action becomes empty, not "Now".
template <class Kind>
std::shared_ptr<platform::Record> restore(const Fields& fields) {
    auto n = std::make_shared<Kind>();
    n->setAction(text(fields, "action"));
    n->setBody(text(fields, "body"));
    return n;
}

// Only the four kinds come back from an archive; their names are all the archive may name.
const std::map<std::string, platform::KeyedArchive::Factory>& kinds() {
    static const std::map<std::string, platform::KeyedArchive::Factory> table = {
        {"ZVPutAppToBottomNotification", restore<ZVPutAppToBottomNotification>},
        {"ZVFirstCallFriendWithoutVoipNotification", restore<ZVFirstCallFriendWithoutVoipNotification>},
        {"ZVTaskGetBonusNotification",
         [](const Fields& fields) -> std::shared_ptr<platform::Record> {
             auto n = std::static_pointer_cast<ZVTaskGetBonusNotification>(restore<ZVTaskGetBonusNotification>(fields));
             auto it = fields.find("taskId");
             // Without a numeric task id the field stays 0, which matches neither of the ids that
             // are recorded when the notification is performed.
             if (it != fields.end() && it->second.isNumber()) n->setTaskId(it->second.intValue());
             return n;
         }},
        {"ZVInternationalRoamingNotification", restore<ZVInternationalRoamingNotification>},
    };
    return table;
}

void registerKinds() {
    // Both localNotification and unarchive call this, so whichever runs first in the process
    // registers the factories and later calls do nothing.
    static std::once_flag once;
    std::call_once(once, [] {
        for (const auto& [name, factory] : kinds()) platform::KeyedArchive::registerClass(name, factory);
    });
}

// Presence decides, not the value: a stored false also counts as shown.
bool alreadyShown(const std::string& key) { return UserDefaultsCatalogue::isStored(key.c_str()); }

}  // namespace

ZVNotification::ZVNotification() : action_(platform::L("Now")) {}

// The field names must match those that restore reads back.
platform::Value::Dictionary ZVNotification::encodeFields() const {
    return {{"action", platform::Value(action_)}, {"body", platform::Value(body_)}};
}

void ZVNotification::handleNotificationInNavigationController(const std::shared_ptr<platform::NavigationController>&) {}

void ZVNotification::handleNotificationInApplication(platform::Application&) {
    const auto key = uniqueKeyInUserDefaults();
    const bool once = key && !key->empty();
    if (once && alreadyShown(*key)) return;
    handleNotificationInNavigationController(AppContext::get().navigationController());
    if (once) {
        // The key has to belong to a catalogue entry, since nothing is written for one that find
        // does not know.
        if (auto entry = UserDefaultsCatalogue::find(*key))
            (void)UserDefaultsCatalogue::writeValue(*entry, platform::Value(true));  // a bool entry takes a bool
        UserDefaultsCatalogue::synchronize();
    }
}

platform::LocalNotification ZVNotification::localNotification() const {
    registerKinds();
    platform::LocalNotification n;
    n.alertBody = body_;
    n.alertAction = action_;
    n.fireDate = platform::Clock::now() + 1;
    // The archive names the kind by its class name; a non-owning pointer serves the call.
    const std::shared_ptr<platform::Record> self(std::shared_ptr<platform::Record>(),
                                                 const_cast<ZVNotification*>(this));
    // If archiving fails, the user information stays unset and the notification carries its texts
    // alone.
    if (auto data = platform::KeyedArchive::archive(platform::Value(self)))
        n.userInfo = platform::Value(platform::Value::Dictionary{{kDataKey, platform::Value(*data)}});
    return n;
}

std::shared_ptr<ZVNotification> ZVNotification::unarchive(const platform::Value& data) {
    registerKinds();
    if (!data.isData()) return nullptr;
    auto root = platform::KeyedArchive::unarchive(data.dataValue());
    if (!root || !root->isRecord()) return nullptr;
    const auto record = root->recordValue();
    // The archive's registry is shared with other record classes, so a record that decodes well
    // may still be foreign. Its class name is looked up in kinds(), which also turns away the base
    // name "ZVNotification".
    if (!record || !kinds().count(record->className())) return nullptr;
    return std::dynamic_pointer_cast<ZVNotification>(record);
}

// The kinds.

std::shared_ptr<ZVPutAppToBottomNotification> ZVPutAppToBottomNotification::notification() {
    auto n = std::make_shared<ZVPutAppToBottomNotification>();
    n->setBody(platform::L("Help information"));
    return n;
}

void ZVPutAppToBottomNotification::handleNotificationInNavigationController(
    const std::shared_ptr<platform::NavigationController>& navigation) {
    if (!navigation) return;
    auto root = navigation->view();
    root->addSubview(platform::Client<ReminderViewClient>::get().makePutToBottomReminder(root->bounds()));
}

std::shared_ptr<ZVFirstCallFriendWithoutVoipNotification> ZVFirstCallFriendWithoutVoipNotification::notification() {
    auto n = std::make_shared<ZVFirstCallFriendWithoutVoipNotification>();
    n->setBody(platform::L("免费打电话这样的炫技，你会么？"));
    return n;
}

void ZVFirstCallFriendWithoutVoipNotification::handleNotificationInNavigationController(
    const std::shared_ptr<platform::NavigationController>& navigation) {
    // A logged-in user sees nothing, yet the caller stores the once-only key after this return, so
    // the offer is used up.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin)) return;
    if (navigation) navigation->pushViewController(Navigator::make(route::PersonalCenter{}), true);
    // The alert appears even without a navigation controller; the login check waits in its
    // callback.
    DefaultUIAlertViewHandler::showAlertView(
        platform::L("启用免费电话，需要先绑定手机号。这仅用于身份识别，不会用于任何商业目的。"), std::nullopt,
        platform::L("取消"), platform::L("确定"), [] {
            LoginController::checkLoginWithDelegate(FreeCallLoginController::withOrigin("handle_voip_notification"));
        });
}

std::shared_ptr<ZVTaskGetBonusNotification> ZVTaskGetBonusNotification::notification(const std::string& body,
                                                                                     int taskId) {
    auto n = std::make_shared<ZVTaskGetBonusNotification>();
    n->setBody(body);
    n->setTaskId(taskId);
    return n;
}

platform::Value::Dictionary ZVTaskGetBonusNotification::encodeFields() const {
    auto fields = ZVNotification::encodeFields();
    fields["taskId"] = platform::Value(int64_t(taskId_));
    return fields;
}

void ZVTaskGetBonusNotification::handleNotificationInNavigationController(
    const std::shared_ptr<platform::NavigationController>&) {
    // The login check runs for each task id; the usage record that follows depends on the id
    // alone. Id 7 records the market path, 28 the roaming one, and another id, such as 3, records
    // nothing.
    LoginController::checkLoginWithDelegate(MarketLoginController::withOrigin("handle_flow_notification"));
    const platform::Value::Dictionary count{{"count", platform::Value(int64_t(1))}};
    if (taskId_ == 7) DialerUsageRecord::recordpathValues("EV_ACITIVYT_MARKET_NOTIFICATION_ENTER", count);
    if (taskId_ == 28)
        DialerUsageRecord::recordpathValues("EV_ACITIVYT_MARKET_NOTIFICATION_INTERNATIONAL_ROMAING_ENTER", count);
}

std::shared_ptr<ZVInternationalRoamingNotification> ZVInternationalRoamingNotification::notification() {
    auto n = std::make_shared<ZVInternationalRoamingNotification>();
    n->setBody(platform::L("出国用Zuvi，也能免费打电话哦！"));
    return n;
}

void ZVInternationalRoamingNotification::handleNotificationInNavigationController(
    const std::shared_ptr<platform::NavigationController>&) {
    // Works on the application's first window, not the navigation controller, so the notice covers
    // whatever page is showing and a null controller does not matter.
    const auto windows = platform::Application::sharedApplication().windows();
    if (windows.empty()) return;
    auto view = platform::Client<RoamingNoticeClient>::get().makeRoamingNotice(platform::Screen::mainScreen().bounds());
    windows.front()->addSubview(view);
    windows.front()->bringSubviewToFront(view.get());
}
