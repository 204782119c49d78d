/*
 * Drives a call-log row with injected touches and with direct calls on its
 * PanContactsCellStrategy, then checks what comes out: sheets, dialled numbers, composed
 * recipients, alerts, stored calls and usage records. Tests build one row with makeRow(); where
 * they need another record they hand it to excuteActionWithData() or set it on the cell. Sheet
 * handlers are called directly with an index and a list of numbers, so no tap on a sheet is
 * simulated.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "CallRowsFixture.h"
#include "app/dialer/ui/calllog/CallLogCell.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "app/foundation/usage/tests/LocalUsage.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/ui/ImageView.h"

namespace ab = platform::ab;

// Adds the row, its drags and the usage store to the fixture. The row sits in the fixture's
// window, so it needs CallRowsTest::SetUp() to have run.
class ActionsTest : public CallRowsTest {
protected:
    // The row is released before the base class takes the window and page apart, and the address
    // book and usage state are reset so that the next test starts without them.
    void TearDown() override {
        UsageRecorder::reset();
        ab::AddressBookDevice::reset();
        ZVAddressBookWrapper::resetForTesting();
        cell.reset();
        CallRowsTest::TearDown();
    }

    // A call-log row at y 100 whose swipes act unless `editing` is set.
    void makeRow(const std::shared_ptr<CallLogDataModel>& record) {
        // Set before the row exists. The frame covers y 100 to 156, so the touches at y 128 land
        // in its middle. The closure reads `editing` when a gesture asks, which lets a test flip
        // the flag without building a new row.
        AppSettingsModel::appSettings()->setSlide_confirm(true);
        cell = CallLogCell::initWithStyle(platform::TableViewCellStyle::Default, "row");
        cell->setFrame({0, 100, 320, 56});
        cell->contentView()->setFrame({0, 0, 320, 56});
        window_->addSubview(cell);
        cell->setCurrentData(std::any(record));
        cell->setDataToCell();
        cell->setIsExcuteAction([this] { return !editing; });
    }
    // The values are offsets from the touch-down at x 160, not steps from the previous move: {-20,
    // -80} goes to x 140 and then to x 80. The first value therefore sets the direction and the
    // last one says how far out the finger is lifted.
    void drag(std::initializer_list<double> dxs) {
        int id = platform::EventInjector::touchDown({160, 128});
        for (double dx : dxs) platform::EventInjector::touchMove(id, {160 + dx, 128});
        platform::EventInjector::touchUp(id);
    }
    std::shared_ptr<PanContactsCellStrategy> strategy() const {
        return std::static_pointer_cast<PanContactsCellStrategy>(cell->actionStrategy());
    }
    // Empty both when no sheet is up and when the sheet has no rows, so a test that must tell them
    // apart checks currentSheet() first.
    std::vector<std::string> sheetContent() const {
        auto sheet = strategy()->currentSheet();
        return sheet ? sheet->contentArray() : std::vector<std::string>{};
    }
    // The assertion leaves only this helper; a failed start marks the test as failed but does not
    // stop it.
    void startUsage() { ASSERT_TRUE(startLocalUsage(home_ + "/bundle", "usage_rows.xml")); }
    // The "path_swap" records stored so far, as their values.
    std::vector<platform::Value::Dictionary> swapRecords() {
        // Pending work has to run first, or records still on their way to the store would be
        // missed.
        EXPECT_TRUE(platform::pumpUntilIdle());
        std::vector<platform::Value::Dictionary> out;
        for (const auto& r : storedUsageRecords())
            if (r.path == "path_swap") {
                auto values = r.values;
                // The time of storing differs from run to run; without it a record can be compared
                // whole, as in {"swap_left", 3}.
                values.erase("timestamp");
                out.push_back(values);
            }
        return out;
    }

    std::shared_ptr<CallLogCell> cell;
    bool editing = false;
};

TEST_F(ActionsTest, SwipesActOnlyPastTheEdgeInTheirFirstDirection) {
    startUsage();
    auto settings = AppSettingsModel::appSettings();
    // The left and right swipes get different actions, so a mix-up of directions would show: 3
    // opens the clear sheet and 0 dials.
    settings->setListSwipeLeft(3);
    settings->setListSwipeRight(0);
    addRow(-1, "13800138000", 0, kNow);
    makeRow(call(-1, "13800138000"));

    drag({-20, -80});
    EXPECT_EQ(PanContactsCellStrategy::kClearSheet, strategy()->currentSheet()->type());
    EXPECT_EQ(page_->view().get(), strategy()->currentSheet()->superview().get());
    drag({20, 80});
    // The number goes out in display grouping although the record holds it as plain digits.
    EXPECT_EQ(std::vector<std::string>{"138-0013-8000"}, dialled());
    EXPECT_EQ(-1, calledPerson());
    EXPECT_EQ("CustomizeAction", ZVCallActionController::currentCallSource());
    EXPECT_EQ((std::vector<platform::Value::Dictionary>{{{"swap_left", 3}}, {{"swap_right", 0}}}), swapRecords());

    // Turning back, stopping short and tapping while editing do nothing.
    drag({20, 40, -80});
    // Ends 69 points out and does nothing, while the drags that act end 80 points out. The drag
    // before it also ends at -80, but it set out to the right, so its far end on the left does not
    // count.
    drag({-20, -69});
    editing = true;
    cell->onClick();
    EXPECT_EQ(1u, dialled().size());
    EXPECT_EQ(2u, swapRecords().size());

    // An action the settings do not know: no icon, no action, yet the reminder and the record.
    editing = false;
    settings->setListSwipeLeft(5);
    alerts_.clear();
    // Spelled out instead of using drag(), because the icon has to be looked at while the finger
    // is still down.
    int id = platform::EventInjector::touchDown({160, 128});
    platform::EventInjector::touchMove(id, {140, 128});
    platform::EventInjector::touchMove(id, {60, 128});
    ASSERT_TRUE(cell->iconView());
    EXPECT_FALSE(cell->iconView()->image());
    platform::EventInjector::touchUp(id);
    EXPECT_EQ(1u, dialled().size());
    EXPECT_EQ(std::vector<int>{0}, alerts_);
    EXPECT_EQ((platform::Value::Dictionary{{"swap_left", 5}}), swapRecords().back());

    // Once the reminder has shown it is not queued again.
    UserDefaultsManager::setBoolValueForKey(true, PanContactsCellStrategy::kReminderShownKey.name);
    drag({-20, -80});
    EXPECT_EQ(std::vector<int>{0}, alerts_);
}

// Follows the clear sheet from its texts to the store. Time zone and clock are fixed first because
// the sheet's texts contain local times and the word Today.
TEST_F(ActionsTest, ClearSheetCountsEveryCallAndRemovesTheNewestTime) {
    platform::Device::setTimeZoneName("UTC");
    const int32_t today1000 = 1'797'156'000;  // 2026-12-13 10:00 UTC
    clock().setWallTime(today1000);
    const int32_t newest = today1000 - 50 * 60;  // 09:10
    const int32_t oldest = 1'430'589'600;        // 2015-05-02 18:00 UTC
    // Three of these five rows belong to the bare number: the oldest, the one written with +86 and
    // the missed-style one of type 1 at the same newest time. The sheet's count of 3 shows that
    // different spellings match and that person 4's call stays apart.
    addRow(-1, "13800138000", 0, oldest);
    addRow(-1, "+86 138 0013 8000", 2, newest);
    addRow(-1, "13800138000", 1, newest);
    addRow(-1, "02013800138000", 1, newest);  // another number that merely ends alike
    addRow(4, "13800138000", 1, newest);      // a contact's call of the same number
    // The record's own call time is 0, so the times in the sheet can only come from the stored
    // calls.
    makeRow(call(-1, "13800138000"));
    strategy()->excuteActionWithData(PanContactsCellStrategy::kClearCallLogs, cell->currentData());
    // Two strings make one button, a title and its detail line. Button 0 is therefore strings 0
    // and 1, and button 1, which clears everything, is strings 2 and 3.
    EXPECT_EQ((std::vector<std::string>{"Remove last call", "on Today 09:10", "Clear all calls",
                                        "3 calls since 2015-05-02 18:00"}),
              sheetContent());
    EXPECT_EQ("Clear call logs", strategy()->currentSheet()->title().value_or(""));

    // Both calls of the newest time go, told once; the dial input stays while calls remain.
    Recorder changes({N_CALL_LOG_CHANGED});
    // Five rows become three: the two calls at 09:10 go together under a single change notice, and
    // the 2015 call, now the number's last one, remains.
    strategy()->doClickOnPopUpSheet(0, PanContactsCellStrategy::kClearSheet, {});
    EXPECT_EQ(1u, changes.all().size());
    ASSERT_EQ(3u, rows().size());
    EXPECT_EQ(oldest, std::get<4>(rows()[0]));
    EXPECT_EQ(0, dialInputCleared_);
    // Takes the 2015 call, which leaves the number without calls, and so the dial input is cleared
    // this time. The two rows left are the longer number and person 4's call.
    strategy()->doClickOnPopUpSheet(0, PanContactsCellStrategy::kClearSheet, {});
    EXPECT_EQ(2u, rows().size());
    EXPECT_EQ(1, dialInputCleared_);

    // No call left: an alert, no sheet.
    platform::ButtonPanel::dismissAllWithoutCallbacks();
    strategy()->excuteActionWithData(PanContactsCellStrategy::kClearCallLogs, cell->currentData());
    EXPECT_EQ(std::vector<std::string>{"联系人没有通话记录"}, alertTitles());

    // A contact's 150 calls all count, and "Clear all calls" takes them all.
    for (int i = 0; i < 150; ++i) addRow(9, "13900139000", 0, newest - i * 60);
    auto contact = call(9, "13900139000");
    contact->name = "Ann";
    cell->setCurrentData(std::any(contact));
    strategy()->excuteActionWithData(PanContactsCellStrategy::kClearCallLogs, cell->currentData());
    // Stops the test here if the sheet is shorter, since string 3 is read next.
    ASSERT_EQ(4u, sheetContent().size());
    EXPECT_EQ("150 calls since Today 06:41", sheetContent()[3]);
    strategy()->doClickOnPopUpSheet(1, PanContactsCellStrategy::kClearSheet, {});
    // One notice for each of the three clearings, however many rows went: 2, 1 and 150.
    EXPECT_EQ(3u, changes.all().size());
    EXPECT_EQ(2u, rows().size());
}

// Checks which number an action picks when the record, the contact's phones or neither can supply
// one.
TEST_F(ActionsTest, CallsAndMessagesGoToTheRightNumber) {
    ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
    UserDefaultsManager::setObjectForKey(platform::Value(true), "CONTACT_ACCESSIBILITY");
    auto book = ab::AddressBookDevice::outsideBook();
    auto withPhones = ab::Person::create();
    ab::MultiValue phones;
    phones.add(platform::Value("13900139000"), std::string(ab::kPhoneMobileLabel));
    phones.add(platform::Value("13700137000"), std::string(ab::kLabelHome));
    withPhones->setMultiValue(ab::kPersonPhoneProperty, phones);
    auto without = ab::Person::create();
    without->setText(ab::kPersonFirstNameProperty, "Bob");
    // The case table below copies both recordID() values, so the save comes first and the ids are
    // those of stored records.
    ASSERT_TRUE(book->addRecord(withPhones) && book->addRecord(without) && book->save());

    struct Case {
        int32_t personID;
        const char* number;
        std::optional<std::vector<std::string>> to;
    } cases[] = {
        {-1, "13800138000", std::vector<std::string>{"13800138000"}},
        {0, "13800138000", std::vector<std::string>{"13800138000"}},
        {withPhones->recordID(), "13700137000", std::vector<std::string>{"13900139000"}},
        {without->recordID(), "13600136000", std::vector<std::string>{"13600136000"}},
        {-1, "", std::nullopt},
    };
    makeRow(call(-1, "13800138000"));
    for (const auto& c : cases) {
        // Clears the composer of the previous case; otherwise a case that composes nothing would
        // still read the old recipients.
        platform::MessageComposer::resetForTesting();
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        strategy()->excuteActionWithData(PanContactsCellStrategy::kMessage, std::any(call(c.personID, c.number)));
        EXPECT_EQ(c.to, composedTo()) << c.personID << " " << c.number;
    }
    // Without a number: the alert, and nothing dialled or composed.
    EXPECT_EQ(std::vector<std::string>{"There is no phone number saved with this contact."}, alertTitles());
    strategy()->excuteActionWithData(PanContactsCellStrategy::kCall, std::any(call(5, "")));
    // Covers the whole test up to here, so the message cases did not dial either.
    EXPECT_TRUE(dialled().empty());

    // All numbers of a bare number: one row, titled with the number; a tap dials it.
    strategy()->excuteActionWithData(PanContactsCellStrategy::kShowAllNumbers, std::any(call(-1, "95555")));
    ASSERT_TRUE(strategy()->currentSheet());
    EXPECT_EQ(PanContactsCellStrategy::kNumbersSheet, strategy()->currentSheet()->type());
    EXPECT_EQ("95555", strategy()->currentSheet()->title().value_or(""));
    EXPECT_EQ(std::vector<std::string>{"95555"}, sheetContent());
    strategy()->doClickOnPopUpSheet(0, PanContactsCellStrategy::kNumbersSheet, {"95555"});
    EXPECT_EQ(std::vector<std::string>{"95555"}, dialled());
    EXPECT_EQ(-1, calledPerson());
}

// The sheet takes its rows from the contact cache, not from the record: the record's number serves
// at most as the title.
TEST_F(ActionsTest, AllNumbersSheetListsTheCachedPhones) {
    ContactCacheDataManager::instance()->addItemByID(ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(
        12, "", 0,
        {std::make_shared<PhoneDataModel>(std::string("13900139000")),
         std::make_shared<PhoneDataModel>(std::string("01062345678"))}));
    struct Case {
        int32_t personID;
        const char* name;
        const char* title;
        std::vector<std::string> rows;
    } cases[] = {
        {12, "", "13900139000", {"13900139000", "01062345678"}},  // no name: the number titles it
        {12, "Ann", "Ann", {"13900139000", "01062345678"}},
        {13, "Bob", "Bob", {}},  // not cached: no rows
    };
    makeRow(call(-1, "13800138000"));
    for (const auto& c : cases) {
        auto record = call(c.personID, "13900139000");
        record->name = c.name;
        strategy()->excuteActionWithData(PanContactsCellStrategy::kShowAllNumbers, std::any(record));
        ASSERT_TRUE(strategy()->currentSheet());
        EXPECT_EQ(c.title, strategy()->currentSheet()->title().value_or("")) << c.name;
        EXPECT_EQ(c.rows, sheetContent()) << c.name;
    }
    // A row's message button composes to that row's number; a row dials with the contact's id.
    strategy()->doClickIconButton(1, PanContactsCellStrategy::kNumbersSheet, {"01062345678"});
    EXPECT_EQ(std::vector<std::string>{"01062345678"}, composedTo());
    strategy()->doClickOnPopUpSheet(1, PanContactsCellStrategy::kNumbersSheet, {"01062345678"});
    EXPECT_EQ(std::vector<std::string>{"010-62345678"}, dialled());
    EXPECT_EQ(13, calledPerson());
}
