/*
 * Checks the confirm-then-delete controller from outside: it requests a clearing, taps a button of
 * the alert and compares the rows left in the store. The controller is shared by the whole
 * process, so the test relies only on keys it sets itself.
 */
#include <gtest/gtest.h>

#include "CallRowsFixture.h"
#include "app/dialer/ui/calllog/ZVClearCallLogActionController.h"

class ClearControllerTest : public CallRowsTest {
protected:
    // Person id and number of each stored row, enough to tell a contact's call from a bare call of
    // the same number.
    std::vector<std::pair<int32_t, std::string>> left() {
        std::vector<std::pair<int32_t, std::string>> out;
        for (const auto& r : rows()) out.emplace_back(std::get<0>(r), std::get<1>(r));
        return out;
    }
};

TEST_F(ClearControllerTest, ConfirmedClearingTakesOnlyItsOwnCalls) {
    auto controller = ZVClearCallLogActionController::controller();
    addRow(-1, "95555", 0, kNow);
    addRow(-1, "1095555", 0, kNow);
    addRow(-1, "+8613800138000", 0, kNow);
    addRow(-1, "13800138000", 0, kNow);
    addRow(4, "13800138000", 0, kNow);
    addRow(4, "13900139000", 0, kNow);

    // Nothing to ask about: no alert.
    controller->clearCallLogOfKnownContactByPersonId(0);
    controller->clearCallLogOfUnknownContactByPhoneNumber(std::string());
    EXPECT_TRUE(alertTitles().empty());

    // Cancel deletes nothing and says nothing.
    Recorder changes({N_CALL_LOG_CHANGED});
    controller->clearCallLogOfUnknownContactByPhoneNumber(std::string("95555"));
    EXPECT_EQ(std::vector<std::string>{"Confirm to remove all these call logs?"}, alertTitles());
    // Keeps the alert alive past its dismissal, so that its delegate can be checked afterwards.
    auto alert = platform::AlertView::visibleAlerts().back();
    EXPECT_EQ(ZVClearCallLogActionController::kUnknownNumberTag, alert->tag());
    tapAlertButton("Cancel");
    EXPECT_EQ(6u, rows().size());
    EXPECT_TRUE(changes.all().empty());
    EXPECT_FALSE(alert->delegate());

    controller->clearCallLogOfUnknownContactByPhoneNumber(std::string("95555"));
    tapAlertButton("Ok");
    controller->clearCallLogOfUnknownContactByPhoneNumber(std::string("13800138000"));
    tapAlertButton("Ok");
    // Clearing 95555 spares 1095555, which only ends alike. Clearing 13800138000 also takes the
    // +86 spelling but leaves contact 4's call of that number.
    EXPECT_EQ((std::vector<std::pair<int32_t, std::string>>{{-1, "1095555"}, {4, "13800138000"}, {4, "13900139000"}}),
              left());
    controller->clearCallLogOfKnownContactByPersonId(4);
    tapAlertButton("Ok");
    EXPECT_EQ((std::vector<std::pair<int32_t, std::string>>{{-1, "1095555"}}), left());
    EXPECT_EQ(3u, changes.all().size());
}
