/*
 * Tests the alert helpers by showing real AlertView objects and driving them with injected taps,
 * typing and clock steps. DefaultUIAlertViewHandler picks one of three button layouts from the
 * blocks and titles it is given, and the tests follow which block runs on a tap or on a timed
 * dismissal. AlertWithTextInputViewHandler adds a text field and keeps one current handler, which
 * a later alert replaces. Simulated time moves only when a test advances it, so the timed cases
 * need no real waiting.
 */
#include <gtest/gtest.h>

#include "app/uikit/tests/UIKitPageTest.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "platform/telephony/Telephony.h"
#include "app/uikit/AlertWithTextInputViewHandler.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/ShowAlertViewInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"

using platform::AlertView;
using platform::EventInjector;

namespace {

class AlertHandlerTest : public UIKitPageTest {
protected:
    // The last visible alert is taken as the front one; nullptr means that none is up, which the
    // tests use to check that an alert has closed.
    std::shared_ptr<AlertView> front() {
        auto all = AlertView::visibleAlerts();
        return all.empty() ? nullptr : all.back();
    }
    // Titles are collected in index order, so a comparison checks the order of the buttons as well
    // as their texts.
    std::vector<std::string> buttons(const AlertView& a) {
        std::vector<std::string> out;
        for (int i = 0; i < a.numberOfButtons(); ++i) out.push_back(a.buttonTitleAtIndex(i));
        return out;
    }
    // Each block adds to its counter, so a block that runs twice shows up. The counts carry on
    // through a test unless it resets them.
    int ok = 0, cancel = 0;
    DefaultUIAlertViewHandler::Block okBlock() {
        return [this] { ++ok; };
    }
    DefaultUIAlertViewHandler::Block cancelBlock() {
        return [this] { ++cancel; };
    }
};

TEST_F(AlertHandlerTest, LayoutsByTheBlocksAndTitlesGiven) {
    const std::string okText = platform::L("Ok"), cancelText = platform::L("Cancel");
    // a: no OK block: the OK title alone, as the cancel button.
    DefaultUIAlertViewHandler::showAlertView("t", "m");
    auto a = front();
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(std::vector<std::string>{okText}, buttons(*a));
    EXPECT_EQ(0, a->cancelButtonIndex());
    EventInjector::tapAlertButton(okText);
    EXPECT_EQ(nullptr, front());

    // Without an OK block the cancel title "No" is dropped and "Go" is the single button. It acts
    // as the cancel button, so tapping it runs the cancel block.
    DefaultUIAlertViewHandler::showAlertView("t", "m", std::string("No"), std::string("Go"), nullptr, cancelBlock());
    EXPECT_EQ(std::vector<std::string>{"Go"}, buttons(*front()));
    EventInjector::tapAlertButton("Go");
    EXPECT_EQ(1, cancel);

    // b: an OK block without a cancel title: one ordinary button, no cancel index.
    DefaultUIAlertViewHandler::showAlertViewWithOnlyOkButton("t", "m", okBlock());
    EXPECT_EQ(-1, front()->cancelButtonIndex());
    EXPECT_EQ(std::vector<std::string>{okText}, buttons(*front()));
    EventInjector::tapAlertButton(okText);
    EXPECT_EQ(1, ok);
    DefaultUIAlertViewHandler::showAlertView("t", "m", std::nullopt, std::string("Fine"), okBlock(), cancelBlock());
    EventInjector::tapAlertButton("Fine");
    EXPECT_EQ(2, ok);
    EXPECT_EQ(1, cancel);  // no cancel button, so never

    // c: Cancel then OK.
    DefaultUIAlertViewHandler::showAlertViewWithBlocks("t", "m", okBlock(), cancelBlock());
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments.
    EXPECT_EQ((std::vector<std::string>{cancelText, okText}), buttons(*front()));
    EventInjector::tapAlertButton(cancelText);
    EXPECT_EQ(2, cancel);
    DefaultUIAlertViewHandler::showAlertViewWithBlocks("t", "m", okBlock(), cancelBlock());
    EventInjector::tapAlertButton(okText);
    EXPECT_EQ(3, ok);
    EXPECT_EQ(2, cancel);
}

TEST_F(AlertHandlerTest, AutomaticDismissalRunsTheCancelBlockInLayoutsAAndCAboveVersionSix) {
    struct Case {
        const char* version;
        int layout;  // 0 a, 1 b, 2 c
        int cancels;
    };
    // Version 6.0 itself does not count as above six, while 6.1 does. Layout b runs no block even
    // on 6.1, because it has no cancel button that the dismissal could stand for.
    const Case cases[] = {{"6.1", 0, 1}, {"6.0", 0, 0}, {"6.1", 1, 0},  {"6.1", 2, 1},
                          {"6.0", 2, 0}, {"8.4", 2, 1}, {"5.1.1", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " layout " + std::to_string(c.layout));
        // Set before the alert is shown, so the alert has the case's version from its start to its
        // dismissal.
        platform::Device::setSystemVersion(c.version);
        // The fixture lives through all the cases, so the counters start again for each one.
        ok = cancel = 0;
        if (c.layout == 0)
            DefaultUIAlertViewHandler::showAlertView("t", "m", std::nullopt, std::nullopt, nullptr, cancelBlock(), 3);
        else if (c.layout == 1)
            DefaultUIAlertViewHandler::showAlertView("t", "m", std::nullopt, std::nullopt, okBlock(), cancelBlock(), 3);
        else
            DefaultUIAlertViewHandler::showAlertView("t", "m", std::string("C"), std::nullopt, okBlock(), cancelBlock(),
                                                     3);
        // The alert is due to close after 3 seconds: it must still be up at 2.9 and be gone at
        // 3.1.
        EventInjector::advanceClock(2.9);
        ASSERT_NE(nullptr, front());
        EventInjector::advanceClock(0.2);
        EXPECT_EQ(nullptr, front());
        EXPECT_EQ(c.cancels, cancel);
        EXPECT_EQ(0, ok);
    }
}

TEST_F(AlertHandlerTest, NoAutomaticDismissalForZeroOrNegativeSeconds) {
    // Zero and minus one both mean that the alert waits for the user, so after 100 seconds the two
    // are still up.
    DefaultUIAlertViewHandler::showAlertView("t", "m", std::nullopt, std::nullopt, nullptr, cancelBlock(), 0);
    DefaultUIAlertViewHandler::showAlertView("t", "m", std::nullopt, std::nullopt, nullptr, cancelBlock(), -1);
    EventInjector::advanceClock(100);
    EXPECT_EQ(2u, AlertView::visibleAlerts().size());
    // Closed by hand, since no timer will do it and they would otherwise stay visible after the
    // test.
    for (auto& a : AlertView::visibleAlerts()) a->dismissWithClickedButtonIndex(0, false);
}

TEST_F(AlertHandlerTest, ATapFirstRunsTheBlocksOnceAndTheLaterDismissalNothing) {
    // A weak pointer watches the alert's lifetime without prolonging it.
    std::weak_ptr<AlertView> alert;
    DefaultUIAlertViewHandler::showAlertView("t", "m", std::string("C"), std::string("O"), okBlock(), cancelBlock(), 3);
    alert = front();
    EventInjector::advanceClock(1);
    EventInjector::tapAlertButton("C");
    EXPECT_EQ(1, cancel);
    EXPECT_FALSE(alert.expired());  // the pending dismissal still holds it
    // The clock now stands at 6 seconds, past the dismissal due at 3. That dismissal finds the
    // alert already answered, runs no block and lets go of the alert.
    EventInjector::advanceClock(5);
    EXPECT_EQ(1, cancel);
    EXPECT_EQ(0, ok);
    EXPECT_TRUE(alert.expired());
}

TEST_F(AlertHandlerTest, TextInputShowsDigitsFormattedAndHandsOkTheTextAsTyped) {
    // A Chinese SIM, for which numbers are grouped.
    platform::Carrier carrier;
    carrier.mobileCountryCode = "460";
    carrier.mobileNetworkCode = "00";
    platform::Telephony::setCarrier(carrier);
    // The answer about the SIM is cached, so the cache is dropped after each change of carrier,
    // here and at the end of the test.
    SmartDailerSettingModel::resetChinaSimCacheForTesting();
    // Checks the setup first: if the number were not grouped as 3-4-4 digits, the comparisons
    // below could not tell formatted text from plain text.
    ASSERT_EQ("138-1234-5678", FormatPhoneNumber::formatPhoneNumber("13812345678"));
    std::string got;
    int cancels = 0;
    AlertWithTextInputViewHandler::showAlertWithTextFieldView(
        "Edit", "", "13812345678", "Call", [&](const std::string& t) { got = t; }, [&] { ++cancels; });
    auto alert = front();
    ASSERT_NE(nullptr, alert);
    auto field = alert->textFieldAtIndex(0);
    EXPECT_EQ(FormatPhoneNumber::formatPhoneNumber("13812345678"), field->text());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(platform::KeyboardType::PhonePad, field->keyboardType());
    // The cursor stands before the first digit with nothing selected, so the typed 0 goes in front
    // and gives 0138-1234-5678. The text is not regrouped, and OK receives it with its hyphens.
    EXPECT_EQ((platform::text::Range{0, 0}), field->selectedRange());
    EventInjector::typeText("0");
    std::string typed = "0" + FormatPhoneNumber::formatPhoneNumber("13812345678");
    EXPECT_EQ(typed, field->text());
    EventInjector::tapAlertButton("Call");
    EXPECT_EQ(typed, got);
    EXPECT_EQ(0, cancels);

    // The OK handler may be null; Cancel still reaches its own handler.
    AlertWithTextInputViewHandler::showAlertWithTextFieldView("Edit", "", "1", "Call", nullptr, [&] { ++cancels; });
    EventInjector::tapAlertButton(platform::L("Cancel"));
    EXPECT_EQ(1, cancels);  // not again on the dismissal
    // The carrier is shared state, so it is taken away again for the tests that follow.
    platform::Telephony::setCarrier(std::nullopt);
    SmartDailerSettingModel::resetChinaSimCacheForTesting();
}

TEST_F(AlertHandlerTest, AReplacedTextInputAlertsButtonsReachNoHandler) {
    int firstOk = 0, secondOk = 0;
    AlertWithTextInputViewHandler::showAlertWithTextFieldView(
        "A", "", "1", "OK A", [&](const std::string&) { ++firstOk; }, nullptr);
    // Held weakly, so that the test itself does not keep the first handler alive and hide its
    // release.
    std::weak_ptr<AlertWithTextInputViewHandler> first = AlertWithTextInputViewHandler::current();
    auto firstAlert = front();
    AlertWithTextInputViewHandler::showAlertWithTextFieldView(
        "B", "", "2", "OK B", [&](const std::string&) { ++secondOk; }, nullptr);
    // Showing the second alert releases the first handler. The first alert's delegate must be
    // cleared with it, because that alert is still on screen and can still be closed.
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(nullptr, firstAlert->delegate());
    EventInjector::tapAlertButton("OK B");
    // Closing the first alert with a button index finds no delegate to tell, so firstOk stays 0.
    firstAlert->dismissWithClickedButtonIndex(1, false);  // the first alert still closes
    EXPECT_FALSE(firstAlert->isVisible());
    EXPECT_EQ(0, firstOk);
    EXPECT_EQ(1, secondOk);
}

TEST(ShowAlertViewInfoTest, KeepsItsFields) {
    ShowAlertViewInfo info;
    info.setAlertTitle("x");
    // A negative type comes back unchanged, so the setter neither clamps it nor drops the sign.
    info.setAlertType(-7);
    EXPECT_EQ("x", info.alertTitle());
    EXPECT_EQ(-7, info.alertType());
}

}  // namespace
