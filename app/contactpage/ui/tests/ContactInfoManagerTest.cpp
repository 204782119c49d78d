/*
 * Drives ContactInfoManager, which opens the contact, number and history pages and carries out
 * what they report. The tests call its delegate methods directly, as a page would, or post the
 * notifications it listens to, then look at the navigation stack, the manager's own state and what
 * reached the dialler, composers and pasteboard. The manager is one shared instance, so it is
 * reset around each test. Page changes are animated, and settle() has to run before the stack or a
 * page's release is checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "app/account/ui/share/ZVShareController.h"
#include "platform/ui/ActionSheet.h"
#include "app/calllog/CallLogDBA.h"
#include "app/contactpage/ContactInfoCellModel.h"
#include "app/contactpage/ContactInfoModel.h"
#include "app/contactinfo/ui/screens/tests/ScreensFixture.h"
#include "app/gesture/testing/FakeGestureClient.h"
#include "app/contactpage/ui/ContactInfoManager.h"
#include "app/contactinfo/ui/screens/ContactEditNoteView.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/Favorites.h"
#include "app/contacts/GroupedContactsModel.h"
#include "app/contacts/NotiPersonChangeData.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/calling/ui/call/tests/DialledCalls.h"
#include "app/gesture/GestureModel.h"
#include "platform/dispatch/Pump.h"
#include "platform/kits/MessageComposers.h"
#include "platform/ui/Pasteboard.h"

namespace {

// Adds to the screens fixture the shared manager and a fresh start for the other shared objects
// its actions touch. The manager is reset after the base set-up and before the base tear-down, so
// it lets go of its pages while the navigation is still there.
class OpenerTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        manager_->resetForTesting();
        dialled_calls::skipFirstCallOffer();
        platform::DialLinks::resetToDefaults();
        platform::MessageComposer::resetForTesting();
        platform::MailComposer::resetForTesting();
        ZVShareController::controller()->resetForTesting();
        GestureModel::resetForTesting();
    }
    void TearDown() override {
        manager_->resetForTesting();
        ScreensTest::TearDown();
    }
    // Lists the pages from the bottom up. The first name, ViewController, is the root page that
    // stays when the manager's pages are gone.
    std::vector<std::string> stack() const {
        std::vector<std::string> names;
        for (const auto& page : nav_->viewControllers()) names.push_back(page->className());
        return names;
    }
    // Sends what a change to a contact would send. In the tests below type 0 goes with a newly
    // saved contact, 1 closes the shown person's page and 2 makes it load a new model.
    static void postPersonChange(int32_t id, int32_t type) {
        platform::Value::Dictionary info;
        info[KEY_PERSON_CHANGED] = platform::Value(
            std::shared_ptr<platform::Record>(NotiPersonChangeData::initWithPersonIdChangeType(id, type)));
        platform::NotificationCenter::defaultCenter().post(N_PERSON_DATA_CHANGED, nullptr, platform::Value(info));
    }
    // Builds a row that belongs to no page. That is enough, because onSelectCell gets the model
    // itself and not an index path.
    std::shared_ptr<ContactInfoCellModel> row(int32_t type, const std::string& value,
                                              std::optional<std::string> url = std::nullopt) {
        auto model = std::make_shared<ContactInfoCellModel>();
        model->cellType = type;
        model->mainStr = value;
        model->url = std::move(url);
        return model;
    }

    std::shared_ptr<ContactInfoManager> manager_ = ContactInfoManager::instance();
};

TEST_F(OpenerTest, ASecondPageReplacesTheFirstAndBackReturnsBeneathIt) {
    const int32_t a = personWithPhones("A", {{std::nullopt, platform::Value("13900001111")}});
    const int32_t b = personWithPhones("B", {});
    manager_->showContactInfoByPersonId(a);
    settle();
    // The first page is still open here, yet the stack must hold only one contact page afterwards,
    // so a single step back reaches the root.
    manager_->showContactInfoByPersonId(b);
    settle();
    EXPECT_EQ((std::vector<std::string>{"ViewController", "ContactInfoViewController"}), stack());
    EXPECT_EQ(b, manager_->getPersonId());
    EXPECT_EQ(1, manager_->conTime());
    manager_->popViewController();
    settle();
    EXPECT_EQ((std::vector<std::string>{"ViewController"}), stack());
    // Leaving the last page returns the manager to its empty state, with no type and a person id
    // of -1.
    EXPECT_EQ(ContactInfoManager::kNone, manager_->infoType());
    EXPECT_EQ(-1, manager_->getPersonId());
}

TEST_F(OpenerTest, APageEndsOnceAndOnlyItsOwnEndingIsForgotten) {
    const int32_t a = personWithPhones("A", {});
    const int32_t b = personWithPhones("B", {});
    manager_->showContactInfoByPersonId(a);
    settle();
    manager_->popViewController();  // A leaves; it is released once its animation ends
    // There is no settle() after the pop, so page A is released only once B is already current.
    // A's late ending must not wipe the state kept for B, which the checks on con, the id and the
    // type would show.
    manager_->showContactInfoByPersonId(b);
    settle();
    ASSERT_TRUE(manager_->con());
    EXPECT_EQ(b, manager_->getPersonId());
    EXPECT_EQ(ContactInfoManager::kKnownContact, manager_->infoType());
    EXPECT_EQ(1, manager_->conTime());
}

TEST_F(OpenerTest, CallsNameTheirSource) {
    const int32_t a = personWithPhones("A", {{std::nullopt, platform::Value("13900001111")}});
    manager_->showContactInfoByPersonId(a);
    manager_->onSelectCell(row(ContactInfoCellModel::kPhoneNumber, "13900001111"));
    // The source is read after each call, as the next one replaces it.
    EXPECT_EQ("KnowContactInfo", ZVCallActionController::currentCallSource());
    manager_->showContactInfoByPhoneNumber("95555");
    manager_->onSelectCell(row(ContactInfoCellModel::kPhoneNumber, "95555"));
    EXPECT_EQ("UnknownContact", ZVCallActionController::currentCallSource());
    manager_->onButtonPressed(4);
    settle();
    // The history row is made by hand with nothing but a number, which is what the call needs.
    auto call = std::make_shared<CallLogDataModel>();
    call->number = "95555";
    manager_->onSelectHistoryCell(call);
    EXPECT_EQ("CallHistory", ZVCallActionController::currentCallSource());
    // The contact's number goes to the dialler in display grouping.
    EXPECT_EQ((std::vector<std::string>{"139-0000-1111", "95555", "95555"}), dialled_calls::numbers());
}

TEST_F(OpenerTest, ButtonsAndRowsReachTheirActions) {
    const int32_t a = personWithPhones("A", {{std::nullopt, platform::Value("13900001111")}});
    manager_->showContactInfoByPersonId(a);
    settle();
    auto top = [this] { return nav_->topViewController()->className(); };

    manager_->onButtonPressed(0);
    settle();
    EXPECT_EQ("ContactHistoryViewController", top());
    // In mode 0 the left button goes back; conHisTime falls to 0 once the history page has been
    // released.
    manager_->headerLeftButtonAction(0);
    settle();
    EXPECT_EQ("ContactInfoViewController", top());
    EXPECT_EQ(0, manager_->conHisTime());

    manager_->onButtonPressed(2);
    EXPECT_EQ("A", ZVShareController::controller()->titleName());
    // The shared text has each number on a line of its own, so even a single number ends in a line
    // break.
    EXPECT_EQ("13900001111\n", ZVShareController::controller()->message());
    EXPECT_NE(nullptr, std::dynamic_pointer_cast<platform::ActionSheet>(platform::ButtonPanel::frontmost()));
    // Takes the sheet away without choosing anything, so it cannot be mistaken for a panel opened
    // by a later step.
    platform::ButtonPanel::dismissAllWithoutCallbacks();

    manager_->onButtonPressed(3);
    EXPECT_TRUE(Favorites::isExistFavorite(a));
    // The same button adds and removes the favourite, so the second press must undo the first.
    manager_->onButtonPressed(3);
    EXPECT_FALSE(Favorites::isExistFavorite(a));

    // Starts at -1, so a picker that is never asked for shows up as a wrong id. It is declared
    // before the client whose closure refers to it and so outlives it.
    int32_t pickerFor = -1;
    FakeGestureClient gestures;
    gestures.picker = [&pickerFor](int32_t personID) {
        pickerFor = personID;
        return std::make_shared<platform::ViewController>();
    };
    manager_->onButtonPressed(1);  // gesture dialling is off: asked first
    ASSERT_EQ("Turn on gesture dialing?", frontAlertTitle());
    // Agreeing has three effects that are checked in turn: the switch is on, one notification has
    // gone out and the picker opens for this person without a second press.
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Ok"));
    settle();
    EXPECT_TRUE(GestureModel::getShareInstance()->isOpenSwitchGesture());
    EXPECT_EQ(1u, postedCount("N_GESTURE_SETTING_OPEN"));
    EXPECT_EQ("ViewController", top());  // the picker the launch gives
    EXPECT_EQ(a, pickerFor);
    // Popped without animation, so the next step starts from the contact page again.
    nav_->popViewController(false);

    int32_t groupsFor = -1;
    // Stands in for the real selector and notes which person it was opened for; the other two
    // arguments do not matter here.
    screens_.groupSelector = [&groupsFor](int32_t personId, auto, auto) {
        groupsFor = personId;
        return std::make_shared<platform::ViewController>();
    };
    manager_->onSelectCell(row(ContactInfoCellModel::kGroups, ""));
    settle();
    EXPECT_EQ("ViewController", top());  // the selector the launch gives
    EXPECT_EQ(a, groupsFor);
    nav_->popViewController(false);
    settle();

    manager_->onSelectCell(row(ContactInfoCellModel::kNote, ""));
    // The note editor is not pushed as a page but laid over the current one, so it is looked for
    // as the frontmost view beside the page's view.
    EXPECT_TRUE(nav_->topViewController()->view()->superview()->subviews().back()->className() ==
                "ContactEditNoteView");
    // Nothing else closes the overlay in this test, so it is removed by hand before the next row
    // is tried.
    nav_->topViewController()->view()->superview()->subviews().back()->removeFromSuperview();

    manager_->onSelectCell(row(ContactInfoCellModel::kEmail, "a@x.cn"));
    // Stops here if no composer came up, as the next line reads from it.
    ASSERT_TRUE(platform::MailComposer::presented());
    EXPECT_EQ((std::vector<std::string>{"a@x.cn"}), platform::MailComposer::presented()->toRecipients());
    platform::MailComposer::finishPresented(platform::MailComposer::Cancelled);

    manager_->onSelectCell(row(ContactInfoCellModel::kURL, "x", "http://a.cn"));
    manager_->onSelectCell(row(ContactInfoCellModel::kSocialProfile, "x", "zuvi://callNumber:1"));
    manager_->onSelectCell(row(ContactInfoCellModel::kAddress, "x", "javascript:alert(1)"));
    manager_->onSelectCell(row(ContactInfoCellModel::kInstantMessage, "x", "https://b.cn"));
    // Four rows carry a link, but only the http one of the kURL row may open. The links with other
    // schemes are left alone, and so is the https link of the kInstantMessage row, so a web
    // address is not enough without a fitting row type.
    EXPECT_EQ((std::vector<std::string>{"http://a.cn"}), platform::Application::sharedApplication().openedURLs());

    manager_->onSelectCell(row(ContactInfoCellModel::kFaceTime, ""));
    // The row's own value is empty, so the number offered must come from the contact.
    EXPECT_EQ((std::vector<std::string>{"13900001111", "Cancel"}), frontTitles());
}

TEST_F(OpenerTest, TheNumberPageCopiesAndSharesItsNumber) {
    manager_->showContactInfoByPhoneNumber("95555");
    manager_->onButtonPressed(5);
    EXPECT_EQ("95555", platform::Pasteboard::general().string());
    // Nothing sets up a caller identity for this number, so the text of the message is just the
    // number.
    manager_->onButtonPressed(6);  // no caller identity: a message with the number
    ASSERT_TRUE(platform::MessageComposer::presented());
    EXPECT_EQ("95555", platform::MessageComposer::presented()->body());
    platform::MessageComposer::finishPresented(platform::MessageComposer::Cancelled);
    // No expectation follows this call or the next; a button tag and a row type without an action
    // merely have to return normally.
    manager_->onButtonPressed(9);
    manager_->onSelectCell(row(ContactInfoCellModel::kRelatedName, "x"));
}

TEST_F(OpenerTest, OnlyTheShownPersonsChangesReachItsPage) {
    const int32_t a = personWithPhones("A", {});
    const int32_t b = personWithPhones("B", {});
    manager_->showContactInfoByPersonId(a);
    settle();
    auto page = manager_->con();
    // Keeps the model's pointer. Each reload makes a new model object, so an unchanged pointer
    // proves that the page was left alone.
    auto model = page->infoModel;
    postPersonChange(b, 2);
    postPersonChange(b, 1);
    // Person 0 and a notification with no data at all must be ignored just like changes to B.
    postPersonChange(0, 1);
    platform::NotificationCenter::defaultCenter().post(N_PERSON_DATA_CHANGED);
    settle();
    EXPECT_EQ(model, page->infoModel);
    EXPECT_EQ(page, manager_->con());
    postPersonChange(a, 2);
    // Checked without settle(), so the new model has to be in place when the post returns. Closing
    // the page, by contrast, is animated and needs the settle() below.
    EXPECT_NE(model, page->infoModel);
    postPersonChange(a, 1);
    settle();
    EXPECT_EQ((std::vector<std::string>{"ViewController"}), stack());
}

TEST_F(OpenerTest, SavingTheNumberAsANewContactReplacesTheNumberPage) {
    manager_->showContactInfoByPhoneNumber("13900001111");
    settle();
    // A new contact with another number must leave the number page open, so being new is not
    // enough to replace it.
    const int32_t other = personWithPhones("Other", {{std::nullopt, platform::Value("13700000000")}});
    postPersonChange(other, 0);
    settle();
    EXPECT_EQ(ContactInfoManager::kUnknownNumber, manager_->infoType());
    // Stored with spaces, while the page was opened with 13900001111. The two must still be taken
    // as the same number, so a plain comparison of the strings would fail here.
    const int32_t saved = personWithPhones("New", {{std::nullopt, platform::Value("139 0000 1111")}});
    postPersonChange(saved, 0);
    settle();
    EXPECT_EQ(ContactInfoManager::kKnownContact, manager_->infoType());
    EXPECT_EQ(saved, manager_->getPersonId());
    EXPECT_EQ((std::vector<std::string>{"ViewController", "ContactInfoViewController"}), stack());
}

TEST_F(OpenerTest, AGroupChangeOfTheShownPersonReloadsItsRows) {
    const int32_t a = personWithPhones("A", {});
    manager_->showContactInfoByPersonId(a);
    settle();
    auto page = manager_->con();
    // The rows are emptied as a marker: they can only come back if the manager fills them again.
    page->subArray.clear();
    auto post = [](int32_t person) {
        platform::Value::Dictionary info;
        info[KEY_GROUP_ID] = platform::Value(
            std::shared_ptr<platform::Record>(NotiPersonGroupChangeData::initWithGroupContact(1, person, 0)));
        platform::NotificationCenter::defaultCenter().post(N_PERSON_GROUP_CHANGE, nullptr, platform::Value(info));
    };
    // The next id stands for somebody else, so the rows must stay empty.
    post(a + 1);
    EXPECT_TRUE(page->subArray.empty());
    post(a);
    EXPECT_FALSE(page->subArray.empty());
}

TEST_F(OpenerTest, ACallLogChangeFromAWorkerHoldingALockIsAppliedWithoutDeadlock) {
    const int32_t a = personWithPhones("A", {});
    manager_->showContactInfoByPersonId(a);
    manager_->onButtonPressed(0);
    settle();
    auto history = manager_->hisCon();
    ASSERT_TRUE(history);
    // Both model pointers are kept, so that afterwards it can be told which of the two pages was
    // reloaded.
    auto detailModel = manager_->con()->infoModel;
    auto historyModel = history->infoModel;

    std::mutex lock;
    // Tells the main thread that the worker really has the lock. Without this wait the main thread
    // could take the lock first, and the test would pass without trying the dangerous order.
    std::atomic<bool> held{false};
    std::thread worker([&] {
        std::lock_guard<std::mutex> guard(lock);
        held = true;
        // Posted with the lock held while the main thread waits for it. If the post waited for the
        // main thread to handle the change, neither could go on and the test would hang.
        platform::NotificationCenter::defaultCenter().post(N_CALL_LOG_CHANGED);
    });
    while (!held) std::this_thread::yield();
    { std::lock_guard<std::mutex> guard(lock); }  // the main thread needs the poster's lock
    worker.join();
    // The change is applied later on the main thread, so its queue has to be run until the history
    // page has a new model.
    ASSERT_TRUE(platform::pumpUntil([&] { return history->infoModel != historyModel; }));
    EXPECT_EQ(detailModel, manager_->con()->infoModel);  // the contact page is left alone
}

}  // namespace
