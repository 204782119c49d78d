#include "app/shell/ShellClients.h"

#include <algorithm>
#include <mutex>

#include "app/calling/call/ZVCallActionController.h"
#include "app/calling/hangup/AfterCallPagesClient.h"
#include "app/calling/hangup/CallViewController.h"
#include "app/calling/hangup/CallbackWizardViewController.h"
#include "app/calling/hangup/HangupController.h"
#include "app/contactpage/ui/ContactInfoManager.h"
#include "app/dialer/PhonePadModel.h"
#include "app/dialer/calllog/CallRowsClient.h"
#include "app/foundation/settings/FreeCallEngineClient.h"
#include "app/gesture/GestureClient.h"
#include "app/gesturepages/GestureActionPickerViewController.h"
#include "app/gesturepages/GestureEditViewController.h"
#include "app/notifications/NotificationAlertManger.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/shell/push/LocalPageRegistry.h"
#include "app/voip/FreeCallScreensClient.h"
#include "app/voip/PJSIPManager.h"
#include "platform/base/Client.h"

namespace {

// The settings record and the login contract start and stop the free-call engine; the
// free-call switch asks for the free-call configuration files anew.
class ShellFreeCallEngine final : public FreeCallEngineClient {
public:
    bool startEngine() override { return PJSIPManager::checkInit(); }
    void stopEngine() override { PJSIPManager::destroy(); }
    void freeCallSwitchChanged() override { ScheduleInternetVisit::checkVoipConfigFiles(true); }
};

// The free-call library's pages are the calling screens; a call's end goes to the call
// action path.
class ShellFreeCallScreens final : public FreeCallScreensClient {
public:
    std::shared_ptr<platform::ViewController> makeCallScreen(const std::string& number, int mode) override {
        return CallViewController::instanceWithNumberAndCallMode(number, mode);
    }
    std::shared_ptr<platform::ViewController> makeCallbackWizard(const std::string& number) override {
        return CallbackWizardViewController::instanceWithNumber(number);
    }
    bool isCallScreen(const platform::ViewController& page) override {
        return dynamic_cast<const CallViewController*>(&page) != nullptr;
    }
    bool isHangupPage(const platform::ViewController& page) override {
        return dynamic_cast<const HangupController*>(&page) != nullptr;
    }
    void callEnded(int seconds) override { ZVCallActionController::onVoipCallHangupWithCallDur(seconds); }
};

// The rows' detail button opens the contact page; their alerts go to the notification
// manager; a call from a search row empties the shared dial pad's input.
class ShellCallRows final : public CallRowsClient {
public:
    void openContactPage(int32_t personID, const std::optional<std::string>& number) override {
        if (personID > 0)
            ContactInfoManager::instance()->showContactInfoByPersonId(personID);
        else
            ContactInfoManager::instance()->showContactInfoByPhoneNumber(number.value_or(""));
    }
    void addAlertType(int type) override { NotificationAlertManger::instance().addAlertType(type); }
    void clearDialInput() override { PhonePadModel::getSharedPhonePadModel()->setInputNumber(""); }
};

// The gesture pages above the dial pad and the contact pages; gestures run on the shared
// dial pad's model.
class ShellGestures final : public GestureClient {
public:
    std::shared_ptr<platform::ViewController> makeEditorForMissedStroke() override {
        return GestureEditViewController::initWithGesturePic();
    }
    std::shared_ptr<platform::ViewController> makeActionPicker(int32_t personID) override {
        return GestureActionPickerViewController::initWithPersonID(personID);
    }
    void runGestureAction(const std::string& name) override {
        PhonePadModel::getSharedPhonePadModel()->excuteGestureAction(name);
    }
    bool isResultListEmpty() override { return PhonePadModel::isResultListEmpty(); }
};

// An after-call advertisement opens only pages of the registry.
class ShellAfterCallPages final : public AfterCallPagesClient {
public:
    bool isRegisteredPage(const std::string& className) override {
        const auto names = LocalPageRegistry::names();
        return std::find(names.begin(), names.end(), className) != names.end();
    }
};

template <class Interface, class Implementation>
void installOne() {
    static Implementation client;
    platform::Client<Interface>::install(client);
}

}  // namespace

void ShellClients::install() {
    static std::once_flag once;
    std::call_once(once, [] {
        installOne<FreeCallEngineClient, ShellFreeCallEngine>();
        installOne<FreeCallScreensClient, ShellFreeCallScreens>();
        installOne<CallRowsClient, ShellCallRows>();
        installOne<GestureClient, ShellGestures>();
        installOne<AfterCallPagesClient, ShellAfterCallPages>();
    });
}

std::vector<std::string> ShellClients::missing() { return platform::ClientRegistry::missing(); }
