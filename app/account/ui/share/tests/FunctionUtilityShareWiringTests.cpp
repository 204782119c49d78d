// Sharing with the application's own alerts, pasteboard and root navigation controller
// (no seams of FunctionUtility set).
#include <gtest/gtest.h>

#include "app/account/ui/share/FunctionUtilityShare.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/tests/FunctionUtilityWiringFixture.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using FunctionUtilityShareWiringTest = FunctionUtilityWiringFixture;

// Takes the pasteboard share through the application's real alert and pasteboard. The invitation
// code and the short link are stored beforehand, so the share finishes inside the call and the
// checks can follow without pumping.
TEST_F(FunctionUtilityShareWiringTest, PasteboardShareFillsThePasteboardAndShowsTheNotice) {
    platform::Device::setPreferredLanguages({"en"});
    platform::Localization::reload();
    UserDefaultsManager::setObjectForKey(platform::Value("K"), "VOIP_INVITATION_CODE");
    UserDefaultsManager::setObjectForKey(
        platform::Value(platform::Value::Dictionary{{"https://x/long", "http://t.cn/ab"}}), "VOIP_SHORT_URL_DIC");
    ASSERT_TRUE(FunctionUtilityShare::sharePasteboardAndNeedDefaultAndFromWhere("https://x/long", false, "copy"));
    // An empty pasteboard yields no string; value_or turns that into a plain failed search.
    EXPECT_NE(std::string::npos, platform::Pasteboard::general().string().value_or("").find("http://t.cn/ab"));
    auto alerts = platform::AlertView::visibleAlerts();
    // Asserted because the lines below index the first alert.
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ("Copied", alerts[0]->title());
    ASSERT_EQ(1, alerts[0]->numberOfButtons());
    // Taps by the title the alert itself reports, so the test does not depend on the button's
    // wording.
    EXPECT_TRUE(platform::EventInjector::tapAlertButton(alerts[0]->buttonTitleAtIndex(0)));
    // Moves the clock on after the tap, so that timed work can run before the test ends.
    platform::EventInjector::advanceClock(1);
}
