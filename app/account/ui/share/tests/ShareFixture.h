// The sharing tests' phone: the application's own window, alerts and navigation on a
// temporary device and the fake clock, English texts, the kits reset and both social
// applications installed.
#pragma once

#include "app/account/ui/share/QQShareController.h"
#include "app/account/ui/share/ZVShareController.h"
#include "app/foundation/AppConfiguration.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/tests/FunctionUtilityWiringFixture.h"
#include "platform/foundation/Localization.h"
#include "platform/kits/MessageComposers.h"
#include "platform/kits/ShareKit.h"
#include "platform/ui/AlertView.h"

// The controllers, kits and resource manager used here are reached through statics and outlive a
// test, so SetUp and TearDown both reset them. A derived fixture calls this SetUp first and then
// adds its own data.
class ShareFixture : public FunctionUtilityWiringFixture {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that anything it sizes from the screen sees 320 by 568
        // points.
        platform::Device::setScreen({320, 568, 2});
        FunctionUtilityWiringFixture::SetUp();
        ZVDialerResourceManager::resetSharedManager();
        platform::Device::setPreferredLanguages({"en"});
        // Reloaded after the language is chosen, so that the texts are looked up for English.
        platform::Localization::reload();
        AppConfiguration::resetToDefaults();
        platform::MessageComposer::resetForTesting();
        platform::ShareKit::resetForTesting();
        // The installed applications are set after resetForTesting, so that the reset cannot
        // discard them.
        platform::ShareKit::setWechatAvailability(true, true);
        platform::ShareKit::setQQInstalled(true);
        ZVShareController::controller()->resetForTesting();
        QQShareController::instance()->registerQQApi();
        QQShareController::instance()->setAfterSuccessNil();
    }
    void TearDown() override {
        ZVShareController::controller()->resetForTesting();
        QQShareController::instance()->setAfterSuccessNil();
        platform::ShareKit::resetForTesting();
        platform::MessageComposer::resetForTesting();
        ZVDialerResourceManager::resetSharedManager();
        FunctionUtilityWiringFixture::TearDown();
    }
    // The titles of the alerts on screen, then closes them.
    static std::vector<std::string> takeAlerts() {
        std::vector<std::string> titles;
        for (const auto& alert : platform::AlertView::visibleAlerts()) {
            // An alert titled A with the message B is listed as A|B; with an empty message it is
            // just A.
            titles.push_back(alert->title() + (alert->message().empty() ? "" : "|" + alert->message()));
            alert->dismissWithClickedButtonIndex(0, false);
        }
        return titles;
    }
    static std::vector<std::string> opened() { return platform::Application::sharedApplication().openedURLs(); }
};
