/*
 * Runs the long-press commands on calls, search hits and cached contacts and reads what they leave
 * behind: numbers dialled, the presented composer, sheet, alert, pasteboard, stored rows and the
 * delegate's counters. A test builds a target, makes a command around it and calls execute(); a
 * command that has to ask the user stays held until the test answers its sheet or alert, or calls
 * notifyCommandExecuted(). Several of the observed objects are reached through static functions
 * and outlive a command, so tests reset, finish or dismiss them between steps. Delegate counts add
 * up over a whole test, so each expected number includes the notices of the commands before it.
 */
#include <gtest/gtest.h>

#include "app/calllog/CallLogDBA.h"
#include "app/account/ui/share/ZVShareController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ButtonPanel.h"
#include "app/dialer/ui/operation/AddToContactCommand.h"
#include "app/dialer/ui/operation/AddToFavoriteCommand.h"
#include "app/dialer/ui/operation/CommandDataHelper.h"
#include "app/dialer/ui/operation/CopyPhoneNumberCommand.h"
#include "app/dialer/ui/operation/DeleteContactCommand.h"
#include "app/dialer/ui/operation/EditContactCommand.h"
#include "app/dialer/ui/operation/EditToCallCommand.h"
#include "app/dialer/ui/operation/MakeCallCommand.h"
#include "app/dialer/ui/operation/MoreCommand.h"
#include "app/dialer/ui/operation/OperationCommandCreator.h"
#include "app/dialer/ui/operation/RemoveCallsCommand.h"
#include "app/dialer/ui/operation/SendSMSCommand.h"
#include "app/dialer/ui/operation/ShareContactCommand.h"
#include "app/dialer/ui/operation/tests/OperationFixture.h"
#include "app/contacts/Favorites.h"
#include "app/uikit/AlertWithTextInputViewHandler.h"
#include "platform/kits/MessageComposers.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"

namespace {

// Supplies three contacts with three, one and no phones. These are the cases a command has to tell
// apart: offer a choice, act at once, or have nothing to act on.
class CommandsTest : public OperationTest {
protected:
    // The composer is static state, so it is reset before each test; otherwise composedTo() could
    // read a message left by an earlier one. Sending is switched on after the reset.
    void SetUp() override {
        OperationTest::SetUp();
        platform::MessageComposer::resetForTesting();
        platform::MessageComposer::setCanSendText(true);
        // The order of the phones matters: the sheets list them in this order, so row 0 is mobile,
        // row 1 home and row 2 work. Two are stored as bare digits, which lets the tests tell a
        // stored number from its grouped display form.
        three_ = personWithPhones("Three", {{"mobile", platform::Value("13800000001")},
                                            {"home", platform::Value("010-62345678")},
                                            {"work", platform::Value("13900000002")}});
        one_ = personWithPhones("One", {{"mobile", platform::Value("13700000003")}});
        none_ = personWithPhones("None", {});
    }
    // The two placeholder texts keep three outcomes apart: no composer on screen, a composer
    // without a recipient list, and a composer whose list is empty. The sharing test relies on the
    // last, which comes back as an empty vector.
    static std::vector<std::string> composedTo() {
        auto composer = platform::MessageComposer::presented();
        if (!composer) return {"<no composer>"};
        return composer->recipients().value_or(std::vector<std::string>{"<no list>"});
    }
    int32_t three_ = 0, one_ = 0, none_ = 0;
    // One delegate serves all commands of a test: `done` counts its notices, `asked` its
    // permission requests, and `allow` is the answer it gives. googletest builds a new fixture for
    // each test, so the counts start afresh there.
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

// Separates the item's own number from the fallback. A hit found by name has an empty own number
// and a cached contact has none at all, yet both fall back to the contact's 13700000003; a contact
// without phones has no fallback either.
TEST_F(CommandsTest, TheHelperReadsEachKindOfItem) {
    struct Case {
        const char* what;
        OperationTarget data;
        std::optional<std::string> name, own, fallback;
        int32_t person;
    };
    // The two calls from 95555 differ only in the last argument. Without it the stored name "Bank"
    // is passed over and the number serves as the name; with 7 the name is used. A call of a
    // contact with an empty name also shows its number.
    const Case cases[] = {
        {"contact's call", call(one_, "137 0000 0003", "One"), "One", "137 0000 0003", "137 0000 0003", one_},
        {"contact's call, no name", call(one_, "137", ""), "137", "137", "137", one_},
        {"unknown call with a name", call(-1, "95555", "Bank"), "95555", "95555", "95555", -1},
        {"shop call", call(-1, "95555", "Bank", 7), "Bank", "95555", "95555", -1},
        {"hit by name", hit(one_, "", "One"), "One", "", "13700000003", one_},
        {"hit of a number", hit(0, "95555"), "95555", "95555", "95555", 0},
        {"cached contact", contact(one_), "One", std::nullopt, "13700000003", one_},
        {"contact without phones", contact(none_), "None", std::nullopt, std::nullopt, none_},
        {"another object", OtherRow{}, std::nullopt, std::nullopt, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.name, CommandDataHelper::displayNameFromData(c.data));
        EXPECT_EQ(c.own, CommandDataHelper::phoneNumberFromData(c.data));
        EXPECT_EQ(c.fallback, CommandDataHelper::defaultPhoneNumberFromData(c.data));
        EXPECT_EQ(c.person, CommandDataHelper::personIdFromData(c.data));
    }
}

// A row's untyped data becomes the target of its kind: a dial-pad hit as a search hit, a
// null record still a record, other data a row of another kind, no data no target.
TEST_F(CommandsTest, RowDataBecomesItsTypedTarget) {
    // std::any gives its content back only for the exact stored type, so a pointer to
    // DialResultModel has to be recognised separately although the result holds it as a
    // SearchItemModel.
    auto dial = std::make_shared<DialResultModel>();
    dial->number = "95555";
    const auto target = CommandDataHelper::targetFromRowData(std::any(dial));
    const auto* hit = std::get_if<std::shared_ptr<SearchItemModel>>(&target);
    ASSERT_NE(nullptr, hit);
    // The target points at the very object of the row, not at a copy.
    EXPECT_EQ(dial.get(), hit->get());
    // A null pointer has no content to tell its kind by, so the variant index is checked: 1 is the
    // alternative of a call record, 3 that of a cached contact.
    EXPECT_EQ(1u, CommandDataHelper::targetFromRowData(std::any(std::shared_ptr<CallLogDataModel>())).index());
    EXPECT_EQ(3u, CommandDataHelper::targetFromRowData(std::any(std::shared_ptr<ContactCacheDataModel>())).index());
    EXPECT_TRUE(std::holds_alternative<OtherRow>(CommandDataHelper::targetFromRowData(std::any(42))));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(CommandDataHelper::targetFromRowData(std::any())));
}

// Each expected string is a row of a table, one column per command. The cached contact differs
// from the contact's call only in the sixth mark: copying needs the item's own number, which a
// cached contact lacks.
TEST_F(CommandsTest, WhichCommandsCanRunOnWhichItem) {
    // Without this stored call the second mark would be N for both items of this contact, as it is
    // for 95555, which has no row.
    addRow(one_, "13700000003", 1, kNow);
    // Edit, remove calls, edit-to-call, SMS, share, copy, delete, add, call, favourite.
    using T = OperationCommandCreator::Type;
    // The order of this list fixes the meaning of each position in `runs`; a type inserted here
    // shifts the marks of all cases below.
    const std::vector<int> types{T::EditContact,     T::RemoveCalls,   T::EditToCall,   T::SendSMS,  T::ShareContact,
                                 T::CopyPhoneNumber, T::DeleteContact, T::AddToContact, T::MakeCall, T::AddToFavorite};
    struct Case {
        const char* what;
        OperationTarget data;
        std::string runs;  // one mark per type above
    };
    const Case cases[] = {
        {"contact's call", call(one_, "13700000003"), "YYYYYYYNYY"},
        {"unknown call", call(-1, "95555"), "NNYYYYNYYN"},
        {"contact without phones", contact(none_), "YNNNYNYNNY"},
        {"cached contact", contact(one_), "YYYYYNYNYY"},
        {"another object", OtherRow{}, "NNNNYNNYNN"},
        {"no target", OperationTarget(), "NNNNNNNYNN"},
    };
    for (const auto& c : cases) {
        std::string runs;
        for (int type : types) runs += OperationCommandCreator::commandForType(type, c.data)->canExecute() ? 'Y' : 'N';
        EXPECT_EQ(c.runs, runs) << c.what;
    }
}

// The expected counts run on through the test: 1 after the command that cannot run, 2 after the
// refused one, 4 after a full run, 5 while the favourite command is held and 6 once it is
// released.
TEST_F(CommandsTest, TheDelegateHearsTheStartAndTheEndOnce) {
    // Cannot run: one notice, never asked.
    auto idle = made<CopyPhoneNumberCommand>(delegate_, contact(one_));
    idle->execute();
    EXPECT_EQ(1, delegate_->done);
    EXPECT_EQ(0, delegate_->asked);
    // Refused by the delegate: the work does not run.
    delegate_->allow = false;
    // The same item is used for the refused and the allowed run, so the delegate's answer is the
    // only difference between an untouched pasteboard and one that holds 95555.
    made<CopyPhoneNumberCommand>(delegate_, call(-1, "95555"))->execute();
    EXPECT_EQ(2, delegate_->done);
    EXPECT_NE(std::optional<std::string>("95555"), platform::Pasteboard::general().string());
    // Runs through: two notices.
    delegate_->allow = true;
    made<CopyPhoneNumberCommand>(delegate_, call(-1, "95555"))->execute();
    EXPECT_EQ(4, delegate_->done);
    EXPECT_EQ(std::optional<std::string>("95555"), platform::Pasteboard::general().string());
    // Held: one notice, the second on notifyCommandExecuted, and the next run starts clear.
    auto held = made<AddToFavoriteCommand>(delegate_, call(one_, "13700000003"));
    held->execute();
    EXPECT_EQ(5, delegate_->done);
    EXPECT_TRUE(held->isHeld());
    held->notifyCommandExecuted();
    EXPECT_EQ(6, delegate_->done);
    EXPECT_FALSE(held->isHeld());
    // More runs without a target; without a delegate nothing runs.
    EXPECT_TRUE(made<MoreCommand>(delegate_, OperationTarget())->canExecute());
    // Built without made<>, so that no delegate is set. This command holds itself whenever it
    // runs, as shown above, so not being held proves that the work was skipped.
    auto orphan = std::make_shared<AddToFavoriteCommand>();
    orphan->setTargetData(call(one_, "1"));
    orphan->execute();
    EXPECT_FALSE(orphan->isHeld());
}

// A contact with one phone is called without a question, and the number is dialled in its grouped
// form: 13700000003 becomes 137-0000-0003. With three phones the command waits for the sheet.
TEST_F(CommandsTest, CallsGoThroughTheCallPathWithAChoiceAmongPhones) {
    made<MakeCallCommand>(delegate_, contact(one_))->execute();
    EXPECT_EQ("137-0000-0003", dialled_calls::numbers().back());
    EXPECT_EQ("LongPress", ZVCallActionController::currentCallSource());
    EXPECT_EQ(one_, dialled_calls::lastPerson());

    auto choice = made<MakeCallCommand>(delegate_, contact(three_));
    choice->execute();
    ASSERT_TRUE(sheet());
    EXPECT_EQ("Choose the number", sheet()->title().value_or(""));
    // Numbers show in the display grouping.
    EXPECT_EQ((std::vector<std::string>{"138-0000-0001", "mobile", "010-62345678", "home", "139-0000-0002", "work"}),
              sheet()->contentArray());
    // The first call accounted for two notices; the third is the start of this one, whose end is
    // still owed while the sheet is open.
    EXPECT_EQ(3, delegate_->done);
    choice->doClickOnCancelButtonWithTag(MakeCallCommand::kSheetType);
    EXPECT_EQ(4, delegate_->done);
    EXPECT_FALSE(choice->isHeld());
    // The call list only grows, so its size is taken before the second run. One more entry
    // afterwards shows that neither the cancelled sheet nor the reopening placed a call.
    const size_t placed = dialled_calls::numbers().size();
    choice->execute();
    // The index counts rows, not entries of the content array, in which each row takes two: its
    // number and its label. Row 2 is therefore the pair at positions 4 and 5.
    choice->doClickOnPopUpSheet(2, MakeCallCommand::kSheetType, {"139-0000-0002", "work"});
    EXPECT_EQ(placed + 1, dialled_calls::numbers().size());
    EXPECT_EQ("139-0000-0002", dialled_calls::numbers().back());

    // An item of no contact calls its own number.
    made<MakeCallCommand>(delegate_, call(-1, "95555"))->execute();
    EXPECT_EQ("95555", dialled_calls::numbers().back());
}

TEST_F(CommandsTest, EditToCallTrimsTheEnteredText) {
    auto command = made<EditToCallCommand>(delegate_, call(-1, "95555"));
    command->execute();
    auto handler = AlertWithTextInputViewHandler::current();
    ASSERT_TRUE(handler);
    EXPECT_EQ("Edit to call", frontAlertTitle());
    EXPECT_TRUE(command->isHeld());
    // The block is called directly with the text as typed. The outer blanks and the line feed go,
    // and the digits 010 6234 5678 are regrouped before dialling. The same step releases the
    // command, which gives the second notice.
    handler->okBlock()("  010 6234 5678\n");
    EXPECT_FALSE(command->isHeld());
    EXPECT_EQ(2, delegate_->done);
    EXPECT_EQ("010-62345678", dialled_calls::numbers().back());
    EXPECT_EQ("LongPress", ZVCallActionController::currentCallSource());
}

// An item's own number wins even when the contact has three phones, so the first message opens
// without a sheet.
TEST_F(CommandsTest, MessagesGoToTheOwnNumberOrAChosenPhone) {
    made<SendSMSCommand>(delegate_, call(three_, "13800000001"))->execute();
    EXPECT_EQ(std::vector<std::string>{"13800000001"}, composedTo());
    // composedTo() reads the composer on screen, so each one is finished before the next step;
    // otherwise the old recipients could pass for the new ones.
    platform::MessageComposer::finishPresented(0);
    // A hit found by name has no number of its own: the contact's phones are offered.
    auto byName = made<SendSMSCommand>(delegate_, hit(three_, "", "Three"));
    byName->execute();
    ASSERT_TRUE(sheet());
    EXPECT_EQ(6u, sheet()->contentArray().size());
    byName->doClickOnPopUpSheet(1, SendSMSCommand::kSheetType, {"010-62345678", "home"});
    EXPECT_EQ(std::vector<std::string>{"010-62345678"}, composedTo());
    platform::MessageComposer::finishPresented(0);
    // The row shows the number grouped; the message goes to the number as stored.
    byName->execute();
    ASSERT_TRUE(sheet());
    EXPECT_EQ("138-0000-0001", sheet()->contentArray().front());
    byName->doClickOnPopUpSheet(0, SendSMSCommand::kSheetType, {"138-0000-0001", "mobile"});
    EXPECT_EQ(std::vector<std::string>{"13800000001"}, composedTo());
}

// The target is exchanged while the alert is open, to show that Ok acts on the command's current
// target and not on the one present when the alert was raised.
TEST_F(CommandsTest, DeletionReadsThePersonAgainAtOk) {
    auto command = made<DeleteContactCommand>(delegate_, contact(one_));
    command->execute();
    EXPECT_EQ("Confirm to delete?", frontAlertTitle());
    // The item changed under the alert: nothing is deleted, the hold is released.
    command->setTargetData(call(-1, "13700000003"));
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Ok"));
    EXPECT_TRUE(storedPhones(one_));
    EXPECT_FALSE(command->isHeld());

    // The same command runs again with the contact restored, so the earlier release must have left
    // it usable. The store is read only after settle().
    command->setTargetData(contact(one_));
    command->execute();
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Ok"));
    settle();
    EXPECT_FALSE(storedPhones(one_));
    // Two runs with two notices each; the run that deleted nothing still reported its end.
    EXPECT_EQ(4, delegate_->done);
}

// Each round uses a new command, so the switch from adding to removing can only come from the
// stored favourite state. After two rounds the contact is back where it began.
TEST_F(CommandsTest, TheFavouriteTogglesWithANotice) {
    std::vector<std::string> notices;
    for (int i = 0; i < 2; ++i) {
        auto command = made<AddToFavoriteCommand>(delegate_, contact(one_));
        command->execute();
        notices.push_back(frontAlertTitle());
        settle(1.5);  // the notice closes itself
        EXPECT_EQ("", frontAlertTitle());
        // The command stays held after its notice has closed; the test plays the part of whoever
        // reports the end.
        command->notifyCommandExecuted();
    }
    EXPECT_EQ((std::vector<std::string>{"Added to favorites", "Removed from favorites"}), notices);
    EXPECT_FALSE(Favorites::isExistFavorite(one_));
}

// Three rows are the same number in different spellings and without a contact, so they form one
// selection. The fourth shares the trailing digits but belongs to a contact, and it must survive
// both removals.
TEST_F(CommandsTest, CallRemovalCountsAndDeletesTheStoresSelection) {
    const int32_t today = 1'797'156'000;  // 2026-12-13 10:00 UTC
    clock().setWallTime(today);
    addRow(-1, "13800138000", 0, today - 3600 * 24 * 400);
    addRow(-1, "+86 138 0013 8000", 1, today - 600);
    addRow(-1, "138-0013-8000", 1, today - 1200);
    addRow(one_, "02013800138000", 1, today - 60);  // a contact's call on the same trailing digits
    auto command = made<RemoveCallsCommand>(delegate_, call(-1, "13800138000"));
    command->setNavController(nav_);
    auto summary = command->getTheFirstANDLastCallTime();
    ASSERT_TRUE(summary);
    // Position 2 of the summary is the number of calls; position 1, checked further down, is the
    // time of the earliest one.
    EXPECT_EQ(3, (*summary)[2]);
    command->execute();
    ASSERT_TRUE(sheet());
    EXPECT_EQ("Clear call logs", sheet()->title().value_or(""));
    const auto content = sheet()->contentArray();
    ASSERT_EQ(4u, content.size());
    EXPECT_EQ("Remove last call", content[0]);
    EXPECT_EQ("Clear all calls", content[2]);
    EXPECT_TRUE(content[3].starts_with("3 calls since ")) << content[3];

    // Four rows become three. The second choice then removes the two left of the selection at
    // once, yet the change counter rises by one for each removal, not for each row.
    command->doClickOnPopUpSheet(0, RemoveCallsCommand::kSheetType, {});
    EXPECT_EQ(3u, rows().size());
    EXPECT_EQ(1, callLogChanges_);
    command->execute();
    command->doClickOnPopUpSheet(1, RemoveCallsCommand::kSheetType, {});
    ASSERT_EQ(1u, rows().size());
    EXPECT_EQ(one_, std::get<0>(rows()[0]));
    EXPECT_EQ(2, callLogChanges_);
    // With the selection empty there is no summary, and the command can no longer run.
    EXPECT_FALSE(command->getTheFirstANDLastCallTime());
    EXPECT_FALSE(command->canExecute());

    // Counted by aggregate: every call, no cap.
    for (int i = 0; i < 150; ++i) addRow(7, "10086", 1, today - i);
    // Selects by person alone, without a number. The 150 rows lie one second apart from `today`
    // backwards, so the earliest is at today - 149.
    auto many = RemoveCallsCommand::getTheFirstANDLastCallTimeWithPersonIDOrPhoneNumber(7, std::nullopt);
    ASSERT_TRUE(many);
    EXPECT_EQ(150, (*many)[2]);
    EXPECT_EQ(today - 149, (*many)[1]);
    // Nothing to select by: no summary.
    EXPECT_FALSE(RemoveCallsCommand::getTheFirstANDLastCallTimeWithPersonIDOrPhoneNumber(0, ""));
}

TEST_F(CommandsTest, SharingUsesTheSheetOrTheComposer) {
    // The controller is shared, so it is reset before use and again after the sheet, to leave no
    // title, message or waiting command for a later test.
    auto& shares = *ZVShareController::controller();
    shares.resetForTesting();
    made<ShareContactCommand>(delegate_, call(-1, "95555"))->execute();
    EXPECT_EQ(nullptr, platform::ButtonPanel::frontmost());
    // The composer opens with an empty recipient list: the number is the text to be passed on, not
    // the addressee.
    EXPECT_EQ(std::vector<std::string>{}, composedTo());
    EXPECT_EQ("95555", platform::MessageComposer::presented()->body());
    platform::MessageComposer::finishPresented(0);

    auto command = made<ShareContactCommand>(delegate_, contact(one_));
    command->execute();
    auto sheet = std::dynamic_pointer_cast<platform::ActionSheet>(platform::ButtonPanel::frontmost());
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ("One", shares.titleName());
    EXPECT_EQ("13700000003\n", shares.message());
    EXPECT_TRUE(command->isHeld());  // until a button of the sheet is chosen
    // The answer is handed to the controller directly and releases the command. The panel itself
    // is then dismissed without callbacks, so that no second answer arrives.
    shares.actionSheetClickedButtonAtIndex(*sheet, sheet->cancelButtonIndex());
    EXPECT_FALSE(command->isHeld());
    platform::ButtonPanel::dismissAllWithoutCallbacks();
    shares.resetForTesting();
    EXPECT_EQ(std::string(), ShareContactCommand::shareTitleFromData(OtherRow{}));
    EXPECT_FALSE(ShareContactCommand::shareMessageFromData(OtherRow{}));
}

// The position in `names` is the type number, from 0 to 10, so the list must keep that order. Type
// 13 is made even with an empty target, since its command needs none to run.
TEST_F(CommandsTest, TheFactoryMakesACommandPerType) {
    for (int type : {11, 12, 15, -1}) EXPECT_FALSE(OperationCommandCreator::commandForType(type, call(1, "1"))) << type;
    auto more = OperationCommandCreator::commandForType(13, OperationTarget());
    ASSERT_TRUE(std::dynamic_pointer_cast<MoreCommand>(more));
    EXPECT_TRUE(more->canExecute());
    const std::vector<std::string> names{"EditContactCommand",   "RemoveCallsCommand",  "EditToCallCommand",
                                         "SendSMSCommand",       "ShareContactCommand", "CopyPhoneNumberCommand",
                                         "DeleteContactCommand", "AlipayTACommand",     "AddToContactCommand",
                                         "EditGroupCommand",     "MakeCallCommand"};
    const auto target = call(1, "1");
    for (int type = 0; type <= 10; ++type) {
        auto a = OperationCommandCreator::commandForType(type, target);
        auto b = OperationCommandCreator::commandForType(type, target);
        ASSERT_TRUE(a && b);
        // Each request gives a new object; a shared one would carry its held state and target from
        // one item to the next.
        EXPECT_NE(a, b);
        EXPECT_EQ(names[static_cast<size_t>(type)], a->className());
        EXPECT_FALSE(std::holds_alternative<std::monostate>(a->targetData()));
    }
    EXPECT_EQ("AddToFavoriteCommand", OperationCommandCreator::commandForType(14, target)->className());
}

}  // namespace
