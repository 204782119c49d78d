/*
 * Checks alert views and action sheets through simulated taps, typed text and dismissal from code.
 * One recording delegate serves both kinds of panel, and most tests compare its list of calls, so
 * the order of callbacks is checked along with their number. Button indexes in the expected
 * strings follow each panel's own layout: cancel comes first in an alert and last in a sheet.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"

using namespace platform;

namespace {

class Log : public AlertViewDelegate, public ActionSheetDelegate {
public:
    std::vector<std::string> calls;
    // When set, the click callback removes the delegate from the alert, before the dismissal
    // callbacks are due.
    bool clearOnClick = false;
    void alertViewClickedButtonAtIndex(AlertView& a, int i) override {
        calls.push_back("clicked " + std::to_string(i));
        if (clearOnClick) a.setDelegate({});
    }
    void alertViewWillDismissWithButtonIndex(AlertView&, int i) override {
        calls.push_back("will " + std::to_string(i));
    }
    void alertViewDidDismissWithButtonIndex(AlertView&, int i) override { calls.push_back("did " + std::to_string(i)); }
    void actionSheetClickedButtonAtIndex(ActionSheet&, int i) override {
        calls.push_back("sheet " + std::to_string(i));
    }
    void actionSheetDidDismissWithButtonIndex(ActionSheet&, int i) override {
        calls.push_back("sheet did " + std::to_string(i));
    }
};

class AlertTest : public UITest {
protected:
    // Panels, the first responder and the keyboard are shared by the whole process, so what one
    // test leaves open would reach the next.
    void TearDown() override {
        ButtonPanel::dismissAllWithoutCallbacks();
        if (auto f = Responder::currentFirstResponder()) f->resignFirstResponder();
        Keyboard::shared().reset();
        UITest::TearDown();
    }
};

TEST_F(AlertTest, TapByTitleReportsTheClickThenTheDismissal) {
    auto log = std::make_shared<Log>();
    std::weak_ptr<AlertView> weak;
    {
        auto alert = std::make_shared<AlertView>("T", "M", log, std::string("Cancel"), std::vector<std::string>{"OK"});
        EXPECT_EQ(0, alert->cancelButtonIndex());
        EXPECT_EQ(2, alert->numberOfButtons());
        alert->show();
        // The block's end drops the test's own strong reference, so from here the alert lives by
        // its own means.
        weak = alert;
    }
    ASSERT_FALSE(weak.expired());  // the alert keeps itself while it shows
    EXPECT_TRUE(weak.lock()->isVisible());
    EXPECT_FALSE(EventInjector::tapAlertButton("Nope"));
    EXPECT_TRUE(EventInjector::tapAlertButton("OK"));
    // Cancel holds index 0, so "OK" reports 1. The same index runs through all three callbacks.
    EXPECT_EQ((std::vector<std::string>{"clicked 1", "will 1", "did 1"}), log->calls);
    // Closing releases the alert's hold on itself, and no other owner is left.
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

TEST_F(AlertTest, DismissedFromCodeRunsNoTapHandler) {
    auto log = std::make_shared<Log>();
    auto alert = std::make_shared<AlertView>("T", "", log, std::nullopt, std::vector<std::string>{"Ok"});
    alert->show();
    alert->dismissWithClickedButtonIndex(0, true);
    alert->dismissWithClickedButtonIndex(0, true);  // already closed
    // No "clicked" entry, since no button was tapped, and one pair of entries, since the second
    // call finds the alert closed.
    EXPECT_EQ((std::vector<std::string>{"will 0", "did 0"}), log->calls);
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(AlertTest, DelegateClearedInTheClickHearsNoDismissal) {
    auto log = std::make_shared<Log>();
    log->clearOnClick = true;
    auto alert = std::make_shared<AlertView>("T", "", log, std::string("Cancel"), std::vector<std::string>{});
    alert->show();
    EventInjector::tapAlertButton("Cancel");
    // The delegate is looked up again after the click, so "will 0" and "did 0" are missing.
    EXPECT_EQ((std::vector<std::string>{"clicked 0"}), log->calls);
}

// Both alerts have a button called "Same", so the title alone cannot tell them apart and the front
// one must win.
TEST_F(AlertTest, TextInputAlertTakesTypedTextAndTheFrontmostAlertGetsTheTap) {
    auto log = std::make_shared<Log>();
    auto first = std::make_shared<AlertView>("first", "", log, std::nullopt, std::vector<std::string>{"Same"});
    first->show();
    auto alert = std::make_shared<AlertView>("T", "", log, std::string("Cancel"), std::vector<std::string>{"Same"});
    alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    ASSERT_NE(nullptr, alert->textFieldAtIndex(0));
    EXPECT_EQ(nullptr, alert->textFieldAtIndex(1));
    alert->show();
    EXPECT_TRUE(Keyboard::shared().isVisible());
    EventInjector::typeText("138");
    EXPECT_EQ("138", alert->textFieldAtIndex(0)->text());
    // The screen is 568 high; the alert has to end above the keyboard's top edge.
    EXPECT_LE(alert->frame().maxY(), 568 - Keyboard::kHeight);
    EventInjector::tapAlertButton("Same");
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(first->isVisible());
    // The keyboard closes with the alert that owned the text field.
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(AlertTest, ActionSheetOrdersItsButtonsAndReportsTaps) {
    auto log = std::make_shared<Log>();
    auto sheet = std::make_shared<ActionSheet>("Choose", log, std::string("Cancel"), std::string("Delete"),
                                               std::vector<std::string>{"Copy", "Share"});
    // The layout is Delete 0, Copy 1, Share 2, Cancel 3: destructive first, cancel last, whatever
    // the constructor's argument order.
    EXPECT_EQ(0, sheet->destructiveButtonIndex());
    EXPECT_EQ(3, sheet->cancelButtonIndex());
    EXPECT_EQ("Share", sheet->buttonTitleAtIndex(2));
    sheet->showInView(window);
    // The sheet rests on the bottom edge of the 568 high screen.
    EXPECT_DOUBLE_EQ(568, sheet->frame().maxY());
    EventInjector::tapAlertButton("Share");
    EXPECT_EQ((std::vector<std::string>{"sheet 2", "sheet did 2"}), log->calls);
    sheet->showInView(window);
    sheet->dismissWithClickedButtonIndex(3, false);
    EXPECT_EQ("sheet did 3", log->calls.back());
    // A sheet can be shown again after closing. The tap gave two entries and the dismissal from
    // code one, without a click, which makes three.
    EXPECT_EQ(3u, log->calls.size());
}

}  // namespace
