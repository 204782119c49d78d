// The group commands and their menu: the titles on offer, deleting through the picker
// with its confirmation and wait view, a new contact on the no-group node, group SMS with
// the number choice, and the group add and rename dialogs.
#include <gtest/gtest.h>

#include "platform/ui/tests/ViewQueries.h"
#include "app/uikit/testing/FakeAppContext.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/contacts/tests/CachedPeopleFixture.h"
#include "app/contactlist/ui/ChangeGroupService.h"
#include "app/contactlist/FilterNodeKinds.h"
#include "app/contactlist/ui/GroupMembershipCommands.h"
#include "app/contactlist/ui/GroupOperationCommandCreator.h"
#include "app/contactlist/ui/GroupSendSMSCommand.h"
#include "app/contactlist/ui/SelectView.h"
#include "app/contactlist/ui/SelectViewController.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/GroupModel.h"
#include "app/contacts/GroupedContactsModel.h"
#include "app/contacts/Person.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/foundation/Localization.h"
#include "platform/kits/MessageComposers.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

using platform::L;

// Fixture for the group command tests. It puts a navigation controller with a bare root page on
// screen, so a test can tell from nav_ whether a command pushed or presented a page. It also
// records the names of chosen notifications in posted_, in the order they arrive.
class CommandsTest : public CachedPeopleTest {
public:
    // A plain member, so it is constructed before SetUp runs and destroyed after TearDown has
    // finished.
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        CachedPeopleTest::SetUp();
        // The observers left in tokens_ by the base set-up are removed, so that only the six
        // registered below stay in it. A second observer recording into posted_ would upset the
        // counts and the whole-list comparisons.
        for (auto token : tokens_) platform::NotificationCenter::defaultCenter().removeObserverToken(token);
        tokens_.clear();
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
        platform::MessageComposer::resetForTesting();
        GroupModel::resetForTesting();
        GroupedContactsModel::resetForTesting();
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        root_ = std::make_shared<platform::ViewController>();
        nav_ = std::make_shared<platform::NavigationController>(root_);
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        // The tests do not pass a navigation controller to the commands. They publish nav_ here
        // and in the window, then look for the resulting pages in nav_.
        appContext_.navigation = nav_;
        platform::Application::sharedApplication().setDelegate(app);
        window_->setRootViewController(nav_);
        // The callback captures this, so these registrations must not outlive the fixture. Keeping
        // the order of arrival lets a test check which post came first and which last.
        for (const char* name : {N_SHOW_INDICATOR, N_DISMISS_INDICATOR, N_PERSON_DATA_CHANGED, N_PERSON_GROUP_CHANGE,
                                 N_REFRESH_ZUVI_NODE_ALERT, N_PREPARE_TO_SEND_SMS})
            tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                nullptr, name, nullptr, [this](const platform::Notification& n) { posted_.push_back(n.name); }));
    }
    void TearDown() override {
        // Some tests end with an alert still up, such as the Exchange warning. Visible alerts are
        // reached through a static call, so one left open could be taken for the next test's own.
        for (auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        platform::EventInjector::advanceClock(1);  // page transitions end and let their pages go
        window_->setRootViewController(nullptr);
        window_.reset();
        nav_.reset();
        root_.reset();
        platform::Application::sharedApplication().resetForTesting();
        // The same resets run in SetUp, so a test neither inherits groups or a presented composer
        // nor leaves them behind.
        GroupModel::resetForTesting();
        GroupedContactsModel::resetForTesting();
        platform::MessageComposer::resetForTesting();
        CachedPeopleTest::TearDown();
    }

    // A person in the address book and the contact cache.
    int32_t person(const std::string& name, const std::vector<std::string>& numbers) {
        Entries phones;
        // With two or more numbers the last one gets the mobile label and the others the home
        // label. For {"201", "202"} that makes 202 the mobile; a single "111" stays a home number
        // because of the size check, and an empty list adds no phones.
        for (size_t i = 0; i < numbers.size(); ++i)
            phones.push_back({i + 1 == numbers.size() && numbers.size() > 1 ? ab::kPhoneMobileLabel : "_ab_home",
                              platform::Value(numbers[i])});
        // The id comes from the address book and is reused for the cache entry, so both stores
        // describe the same person.
        const int32_t id = addNamed(name, phones);
        cache(id, name, numbers);
        return id;
    }
    // Null when the top page is not a picker, for example when only root_ is on the stack.
    std::shared_ptr<SelectViewController> picker() {
        return std::dynamic_pointer_cast<SelectViewController>(nav_->topViewController());
    }
    // Reads the last alert in the visible list. With no alert it gives an empty string, so a
    // failed expectation shows up as a text mismatch and not as a crash.
    std::string alertTitle() {
        const auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? "" : alerts.back()->title();
    }
    // Null when no alert is visible. The callers dereference the result directly, so they must
    // have an alert up first.
    std::shared_ptr<platform::AlertView> frontAlert() {
        const auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
    // Counts the posts since the test began or since it last cleared posted_.
    size_t count(const std::string& name) const { return std::count(posted_.begin(), posted_.end(), name); }

    std::shared_ptr<platform::Window> window_;
    // Doubles as the marker for "no page open": tests compare it with the top of nav_ after a
    // command has ended or done nothing.
    std::shared_ptr<platform::ViewController> root_;
    std::shared_ptr<platform::NavigationController> nav_;
};

TEST_F(CommandsTest, MenuTitlesPerSheetTypeAndContent) {
    const std::string newContact = L("New contact"), fav = L("detail_shortcut_favor"), sms = L("Send SMS"),
                      add = L("Add members"), remove = L("Remove members"), del = L("Delete contacts");
    // One row per sheet type and content. In each sheet type the delete title depends on there
    // being contacts and the SMS title on there being phones. What remains for an empty list
    // differs: new contact and favourite for 2, add members for 0, nothing for 1.
    struct Case {
        int sheet;
        bool contacts, phones;
        std::vector<std::string> titles;
    } cases[] = {
        {2, true, true, {newContact, fav, sms, del}},
        {2, true, false, {newContact, fav, del}},
        {2, false, false, {newContact, fav}},
        {0, true, true, {sms, add, remove, del}},
        {0, true, false, {add, remove, del}},
        {0, false, false, {add}},
        {1, true, true, {sms, del}},
        {1, true, false, {del}},
        {1, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sheet) + (c.contacts ? " contacts" : "") + (c.phones ? " phones" : ""));
        // Comparing whole vectors checks the order of the menu as well as its entries.
        EXPECT_EQ(c.titles,
                  GroupOperationCommandCreator::getCommandListWithContactsWithPhones(c.sheet, c.contacts, c.phones));
    }
    // Types on either side of the valid range give a null command.
    EXPECT_FALSE(GroupOperationCommandCreator::commandForTypeWithData(6));
    EXPECT_FALSE(GroupOperationCommandCreator::commandForTypeWithData(-1));
    // Both temporaries are alive during the comparison, so different pointers prove that each call
    // builds its own command and not that an address was reused.
    EXPECT_NE(GroupOperationCommandCreator::commandForTypeWithData(5),
              GroupOperationCommandCreator::commandForTypeWithData(5));
    // An unknown title has to be a no-op: the call returns and no page is pushed over root_.
    GroupOperationCommandCreator::executeCommandWithTitleAndCurrentNode("no such title", nullptr);
    EXPECT_EQ(root_, nav_->topViewController());
}

// Follows a deletion from the menu title to the picker, through a cancelled and then a confirmed
// alert, and back to the root page.
TEST_F(CommandsTest, DeleteAsksWithTheCountAndStaysOpenOnCancel) {
    std::vector<int32_t> ids;
    for (const char* name : {"Ann", "Bob", "Cid"}) ids.push_back(person(name, {"13800000001"}));
    GroupOperationCommandCreator::executeCommandWithTitleAndCurrentNode(L("Delete contacts"), nullptr);
    // The picker is looked up only after pending work has drained, since until then it may not be
    // on the stack.
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto page = picker();
    ASSERT_TRUE(page);
    auto view = page->select_view();
    view->selectItem(SelectModel(ids[0], true));
    view->selectFinish();
    // A single contact gets a fixed question; the text with a count is for several.
    EXPECT_EQ(L("Confirm to delete?"), alertTitle());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(L("Cancel")));
    // Cancel closes only the alert. The same picker object is still on top with its one selection,
    // so the user can go on from there.
    EXPECT_EQ(page, picker());
    EXPECT_EQ(1, view->select_count());
    // Ann is already selected, and selecting all must not count her twice: the question below says
    // 3, not 4.
    view->selectAll();
    view->selectFinish();
    std::string expected = L("Confirm to detele %d contacts?");
    // Swaps the two characters of the placeholder for the count. If the localized text had no
    // placeholder, find would return npos and replace would throw.
    expected.replace(expected.find("%d"), 2, "3");
    EXPECT_EQ(expected, alertTitle());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(L("Ok")));
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(0u, count(N_SHOW_INDICATOR));  // three: no wait view
    // The change is announced once for the whole batch, not once per deleted contact.
    EXPECT_EQ(1u, count(N_PERSON_DATA_CHANGED));
    EXPECT_EQ(root_, nav_->topViewController());
    EXPECT_FALSE(GroupDeleteContactCommand::running());
}

// Together with the three-contact test this brackets the size at which the wait view appears: not
// at three, but at five.
TEST_F(CommandsTest, DeletingFiveShowsTheWaitViewAroundTheWork) {
    std::vector<int32_t> ids;
    for (const char* name : {"Ann", "Bob", "Cid", "Dan", "Eve"}) ids.push_back(person(name, {"13800000001"}));
    GroupOperationCommandCreator::executeCommandWithTitleAndCurrentNode(L("Delete contacts"), nullptr);
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto view = picker()->select_view();
    // A strong reference keeps the picker alive after the deletion, so that its wait view can
    // still be inspected.
    auto page = picker();
    view->selectAll();
    view->selectFinish();
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(L("Ok")));
    ASSERT_TRUE(platform::pumpUntilIdle());
    ASSERT_TRUE(page->waitView());
    EXPECT_EQ(SelectViewController::kWaitTitle, page->waitView()->title());
    // front() and back() are undefined on an empty vector, so the test must stop here if nothing
    // was posted.
    ASSERT_FALSE(posted_.empty());
    // With the show post first and the dismiss post last, any other recorded post falls between
    // them, while the indicator is up.
    EXPECT_EQ(N_SHOW_INDICATOR, posted_.front());
    EXPECT_EQ(N_DISMISS_INDICATOR, posted_.back());
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    for (int32_t id : ids) EXPECT_FALSE(Person::isExistsPerson(id));
    // Checks that the picker is really released. The clock has to move so that the page transition
    // ends and lets go of it, and the local references must be dropped too; if the weak pointer
    // then still locks, something else is holding the page.
    std::weak_ptr<SelectViewController> gone = page;
    platform::EventInjector::advanceClock(1);
    page.reset();
    view.reset();
    EXPECT_TRUE(gone.expired());
}

TEST_F(CommandsTest, RefusedDeletionsAreCounted) {
    const int32_t kept = person("Ann", {"1"});
    cache(900, "Ghost");  // cached, but not in the address book
    // The result is the number of contacts that could not be deleted: Ann goes, 900 is refused, so
    // 1. The refusal does not bring Ann back. The work is done when the call returns, so no
    // pumping is needed.
    EXPECT_EQ(1u, GroupDeleteContactCommand::deletePersonsHasWaitView({kept, 900}, false));
    EXPECT_FALSE(Person::isExistsPerson(kept));
    std::string expected = L("%d contacts could not be deleted.");
    expected.replace(expected.find("%d"), 2, "1");
    EXPECT_EQ(expected, alertTitle());
    // An exact match on the list also proves that no indicator posts were made, as the second
    // argument is false.
    EXPECT_EQ((std::vector<std::string>{N_REFRESH_ZUVI_NODE_ALERT, N_PERSON_GROUP_CHANGE, N_PERSON_DATA_CHANGED}),
              posted_);
}

TEST_F(CommandsTest, NewContactOnTheNoGroupNodeJoinsNoGroup) {
    auto node = GroupNode::groupNodeForGroupIDAndGroupName(kUngroupedGroupID, L("Ungrouped"));
    // The 0 is a command type here, not one of the sheet types from the menu table.
    auto command =
        std::dynamic_pointer_cast<GroupAddToContactCommand>(GroupOperationCommandCreator::commandForTypeWithData(0));
    command->onClickedWithPageNode(node);
    // The ungrouped node stands for no real group, so the command must hold no target group for
    // the new contact.
    EXPECT_FALSE(command->targetData().has_value());
    // While the new contact is being entered, the static running() returns this very command.
    EXPECT_EQ(command, GroupAddToContactCommand::running());
    const int32_t id = person("Neo", {"1"});
    // Clearing here leaves only what doAfterAction posts for the comparison below.
    posted_.clear();
    command->doAfterAction(Person::recordRefByPersonID(id));
    EXPECT_EQ((std::vector<std::string>{N_PERSON_GROUP_CHANGE, N_PERSON_DATA_CHANGED}), posted_);
    // Cancelling empties running(). As that state is static, a command left there would be visible
    // to later tests.
    command->doAfterCancel();
    EXPECT_FALSE(GroupAddToContactCommand::running());
}

TEST_F(CommandsTest, SmsToOneNumberContactsOpensTheComposerInPickerOrder) {
    const int32_t a = person("Ann", {"111"}), b = person("Bob", {"222"}), c = person("Cid", {"333"});
    const int32_t none = person("Dan", {});
    auto command = std::make_shared<GroupSendSMSCommand>();
    // The order matches neither ids nor names, so a sorted result would show. Dan has no number
    // and is skipped, which leaves 333, 111, 222.
    command->selectViewFinish({c, none, a, b});
    EXPECT_EQ(1u, count(N_PREPARE_TO_SEND_SMS));
    auto composer = platform::MessageComposer::presented();
    ASSERT_TRUE(composer);
    EXPECT_EQ((std::vector<std::string>{"333", "111", "222"}), composer->recipients());
}

TEST_F(CommandsTest, SmsNumberChoiceStartsAtTheMainNumber) {
    const int32_t one = person("Ann", {"111"});
    const int32_t two = person("Bob", {"201", "202"});  // the second is the mobile, the main number
    auto command = std::make_shared<GroupSendSMSCommand>();
    // Ann has one number and needs no choice, so the chooser gets a single section, for Bob. The
    // composer must wait until that choice is made.
    command->selectViewFinish({two, one});
    EXPECT_FALSE(platform::MessageComposer::presented());
    auto chooser = std::dynamic_pointer_cast<CommonMultiSelectTableViewController>(nav_->presentedViewController());
    ASSERT_TRUE(chooser);
    ASSERT_EQ(1u, chooser->data_list().size());
    const auto& items = chooser->data_list()[0]->items;
    ASSERT_EQ(2u, items.size());
    EXPECT_FALSE(items[0]->is_checked);
    EXPECT_TRUE(items[1]->is_checked);
    chooser->finishSelect();
    ASSERT_TRUE(platform::MessageComposer::presented());
    // Numbers that needed no choice come first and the chosen ones after them: Ann's 111 precedes
    // Bob's 202 although Bob was picked first.
    EXPECT_EQ((std::vector<std::string>{"111", "202"}), platform::MessageComposer::presented()->recipients());
}

TEST_F(CommandsTest, SmsNumberChoiceShowsNumbersGroupedAndSendsThemAsStored) {
    const int32_t two = person("Bob", {"13800000001", "010 6234 5678"});
    auto command = std::make_shared<GroupSendSMSCommand>();
    command->selectViewFinish({two});
    auto chooser = std::dynamic_pointer_cast<CommonMultiSelectTableViewController>(nav_->presentedViewController());
    ASSERT_TRUE(chooser);
    // The rows have to be loaded and laid out before the screen can be searched for their texts.
    ASSERT_TRUE(platform::pumpUntilIdle());
    chooser->view()->layoutIfNeeded();
    EXPECT_TRUE(platform::screentest::findView("", "138-0000-0001"));
    EXPECT_TRUE(platform::screentest::findView("", "010-62345678"));
    EXPECT_FALSE(platform::screentest::findView("", "13800000001"));
    // Only the main number starts checked, so both are checked here to see each stored form reach
    // the composer.
    for (auto& item : chooser->data_list()[0]->items) item->is_checked = true;
    chooser->finishSelect();
    ASSERT_TRUE(platform::MessageComposer::presented());
    // Grouping is for display only: the second number is shown as 010-62345678 but goes out with
    // its original spaces.
    EXPECT_EQ((std::vector<std::string>{"13800000001", "010 6234 5678"}),
              platform::MessageComposer::presented()->recipients());
}

TEST_F(CommandsTest, SmsNumberChoiceUncheckedOrCancelledSendsNothing) {
    const int32_t one = person("Ann", {"111"});
    const int32_t two = person("Bob", {"201", "202"});
    auto command = std::make_shared<GroupSendSMSCommand>();
    command->selectViewFinish({two});
    auto chooser = std::dynamic_pointer_cast<CommonMultiSelectTableViewController>(nav_->presentedViewController());
    ASSERT_TRUE(chooser);
    for (auto& item : chooser->data_list()[0]->items) item->is_checked = false;
    chooser->finishSelect();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_FALSE(platform::MessageComposer::presented());

    // The same command object is run again, this time with Ann, whose number needs no choice.
    // Going back must drop her 111 as well, not send the message to her alone.
    command->selectViewFinish({one, two});
    ASSERT_TRUE(platform::pumpUntilIdle());
    chooser = std::dynamic_pointer_cast<CommonMultiSelectTableViewController>(nav_->presentedViewController());
    ASSERT_TRUE(chooser);
    chooser->goToBack();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_FALSE(platform::MessageComposer::presented());
}

TEST_F(CommandsTest, AddGroupWithAnExchangeSourceOnlyWarns) {
    // The source must really have been added, otherwise addGroup would take its ordinary path and
    // the test would fail for a misleading reason.
    ASSERT_NE(ab::AddressBookDevice::addSource(ab::SourceType::Exchange, "Work"), ab::kInvalidRecordID);
    ChangeGroupService::getSharedChangeGroupService()->addGroup();
    // Exactly one alert means that the name dialog was not opened along with the warning.
    ASSERT_EQ(1u, platform::AlertView::visibleAlerts().size());
    EXPECT_EQ(L("Exchange Warning"), alertTitle());
}

TEST_F(CommandsTest, AddGroupDialogs) {
    auto service = ChangeGroupService::getSharedChangeGroupService();
    auto model = GroupModel::pseudoSingletonInstance();
    // Runs the dialog once: open, type the name, confirm. A failed ASSERT leaves only this lambda,
    // not the whole test, so the expectations after a call still run.
    auto confirmAdd = [&](const std::string& name) {
        service->addGroup();
        ASSERT_EQ(L("New group"), alertTitle());
        frontAlert()->textFieldAtIndex(0)->setText(name);
        ASSERT_TRUE(platform::EventInjector::tapAlertButton(L("Ok")));
    };
    confirmAdd("");
    EXPECT_EQ(L("Error"), alertTitle());
    EXPECT_EQ(L("Failed to add the group!"), frontAlert()->message());
    // The error is closed by hand so that the next dialog is not stacked on top of it.
    frontAlert()->dismissWithClickedButtonIndex(0, false);

    const size_t before = model->groups().size();
    confirmAdd("Friends");
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    EXPECT_EQ(before + 1, model->groups().size());
    // A name already in use brings up a question before anything is added. Cancel keeps the count
    // at before + 1; Ok in the second round adds another group called Friends, giving before + 2.
    confirmAdd("Friends");
    EXPECT_EQ(L("Warning"), alertTitle());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(L("Cancel")));
    EXPECT_EQ(before + 1, model->groups().size());
    confirmAdd("Friends");
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(L("Ok")));
    EXPECT_EQ(before + 2, model->groups().size());
}

TEST_F(CommandsTest, RenamingToTheSameTextDoesNothing) {
    auto model = GroupModel::pseudoSingletonInstance();
    const int32_t id = model->addGroup("Friends");
    ASSERT_GT(id, 0);
    auto service = ChangeGroupService::getSharedChangeGroupService();
    service->renameGroupByIdOldName(id, "Friends");
    EXPECT_EQ(L("Rename group"), alertTitle());
    // The dialog starts with the old name filled in, so confirming at once submits unchanged text.
    // That has to close quietly, without an error or a duplicate warning.
    EXPECT_EQ("Friends", frontAlert()->textFieldAtIndex(0)->text());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(L("Ok")));
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    service->renameGroupByIdOldName(id, "Friends");
    frontAlert()->textFieldAtIndex(0)->setText("Family");
    ASSERT_TRUE(platform::EventInjector::tapAlertButton(L("Ok")));
    // Comparing with an optional makes a missing group fail the expectation, with no empty value
    // being dereferenced.
    EXPECT_EQ(std::optional<std::string>("Family"), model->getGroupNameById(id));
}
