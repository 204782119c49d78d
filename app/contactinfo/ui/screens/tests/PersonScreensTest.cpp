/*
 * Runs the flows that add, edit and delete a person, from the controller's call through sheets,
 * pickers and the editor to the stored address book. Each test opens a screen on nav_, lets the
 * queued work finish with settle(), taps a button, and compares the stored record, the posted
 * notifications and what the target heard. Stored values are read through a newly created address
 * book, so an unsaved change in the editor's own person cannot pass for a saved one. Failed saves
 * are switched on just before the tap they should hit.
 */
#include <gtest/gtest.h>

#include "app/contactinfo/ui/screens/ZVABPersonActionController.h"
#include "app/contactinfo/ui/screens/tests/ScreensFixture.h"
#include "app/contacts/Person.h"
#include "platform/addressbookui/NewPersonViewController.h"
#include "platform/addressbookui/PeoplePickerNavigationController.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/tests/ViewQueries.h"

namespace {

// Writes down each callback in order, so a test can check both how often and in what order the
// controller reported.
class Target : public ZVABPersonActionDelegate {
public:
    // A missing person is written differently, so that a save reported without its record does not
    // pass as a normal one.
    void doAfterAction(const ABRecordRef& person) override { heard.push_back(person ? "action" : "action-nil"); }
    void doAfterCancel() override { heard.push_back("cancel"); }
    std::vector<std::string> heard;
};

class PersonScreensTest : public ScreensTest {
protected:
    std::shared_ptr<ZVABPersonActionController> controller_ = ZVABPersonActionController::controller();
};

TEST_F(PersonScreensTest, NewContactFromANumberOpensTheEditorAndDoneSavesIt) {
    struct Case {
        const char* version;
        std::optional<std::string> note;  // what a new person starts with
        std::optional<std::string> jobTitle;
    };
    // On 7.1 a new person starts with a one-blank note and an empty job title, on 8.4 with
    // neither. An absent text and an empty one compare as different here.
    for (const Case& c : {Case{"8.4", std::nullopt, std::nullopt}, Case{"7.1", " ", ""}}) {
        SCOPED_TRACE(c.version);
        platform::Device::setSystemVersion(c.version);
        // Cleared on each pass, so the single notification expected at the end belongs to this
        // save.
        clearPosted();
        controller_->addNewPersonWithNumberPresentedBy("123", nav_);
        settle();
        auto editor = platform::NewPersonViewController::presented();
        ASSERT_TRUE(editor);
        auto person = editor->displayedPerson();
        auto phones = person->multiValue(ab::kPersonPhoneProperty);
        ASSERT_TRUE(phones);
        ASSERT_EQ(1u, phones->count());
        EXPECT_EQ("123", phones->at(0).value.stringValue());
        // The number of a new contact is labelled as mobile; one added to an existing contact is
        // labelled as other.
        EXPECT_EQ(std::string(ab::kPhoneMobileLabel), phones->at(0).label.value_or(""));
        EXPECT_FALSE(person->text(ab::kPersonFirstNameProperty));
        EXPECT_EQ(c.note, person->text(ab::kPersonNoteProperty));
        EXPECT_EQ(c.jobTitle, person->text(ab::kPersonJobTitleProperty));

        ASSERT_TRUE(platform::NewPersonViewController::tapDone());
        settle();
        // Both the editor and whatever nav_ presents must be gone, or the next pass could not
        // present its own editor.
        EXPECT_FALSE(platform::NewPersonViewController::presented());
        EXPECT_FALSE(nav_->presentedViewController());
        // Only a saved person has a valid record id, and the lookup below depends on it.
        EXPECT_NE(ab::kInvalidRecordID, person->recordID());
        auto stored = storedPhones(person->recordID());
        ASSERT_TRUE(stored);
        EXPECT_EQ("123", stored->at(0).value.stringValue());
        EXPECT_EQ(1u, postedCount("N_PERSON_DATA_CHANGED"));
    }
}

TEST_F(PersonScreensTest, ANoteIsTrimmedAndABlankOneKept) {
    // This person was never added to an address book, yet it is found by its id afterwards: the
    // refresh stores a new person as well as trimming the note.
    auto person = ab::Person::create();
    person->setText(ab::kPersonNoteProperty, "  hello\n");
    controller_->refreshAfterCreatingOrEditingPerson(person);
    auto again = ab::AddressBook::create()->personWithRecordID(person->recordID());
    ASSERT_TRUE(again);
    EXPECT_EQ("hello", again->text(ab::kPersonNoteProperty));

    // Trimming would leave nothing of a single blank, so it is kept as it is. It is also the note
    // a new person starts with on 7.1.
    auto blank = ab::Person::create();
    blank->setText(ab::kPersonNoteProperty, " ");
    // Added beforehand, unlike the first person, so the refresh also meets one that is already in
    // the book.
    EXPECT_TRUE(ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread()->addRecord(blank));
    controller_->refreshAfterCreatingOrEditingPerson(blank);
    EXPECT_EQ(" ", ab::AddressBook::create()->personWithRecordID(blank->recordID())->text(ab::kPersonNoteProperty));
}

TEST_F(PersonScreensTest, PickerAddsTheNumberCancelRevertsDoneSaves) {
    const int32_t id = personWithPhones("Ann", {{std::string(ab::kPhoneMobileLabel), platform::Value("13800000001")}});
    // Cancel has to come first: it leaves Ann with one number, so both passes see two in the
    // editor. After a Done pass the next one would see three.
    for (bool done : {false, true}) {
        SCOPED_TRACE(done);
        clearPosted();
        controller_->addToExistingContactWithNewNumberPresentedBy("555", nav_);
        settle();
        // Choosing a person does not end the flow; the editor opens for that person with the new
        // number already added after the old one.
        ASSERT_TRUE(platform::PeoplePickerNavigationController::choosePerson(id));
        settle();
        auto editor = platform::NewPersonViewController::presented();
        ASSERT_TRUE(editor);
        EXPECT_EQ("Edit contact", editor->title());
        auto phones = editor->displayedPerson()->multiValue(ab::kPersonPhoneProperty);
        ASSERT_EQ(2u, phones->count());
        EXPECT_EQ("555", phones->at(1).value.stringValue());
        EXPECT_EQ(std::string(ab::kLabelOther), phones->at(1).label.value_or(""));
        ASSERT_TRUE(done ? platform::NewPersonViewController::tapDone()
                         : platform::NewPersonViewController::tapCancel());
        settle();
        EXPECT_FALSE(nav_->presentedViewController());
        // The number is in the editor's copy in both passes, but reaches the stored person only
        // through Done.
        EXPECT_EQ(done ? 2u : 1u, storedPhones(id)->count());
        EXPECT_EQ(done ? 1u : 0u, postedCount("N_PERSON_DATA_CHANGED"));
    }
}

// A target serves one editor. It is told how that editor ended and then dropped, so it must be set
// again before each flow that should report.
TEST_F(PersonScreensTest, TheTargetHearsOnceHowTheNewPersonEditorEnded) {
    auto target = std::make_shared<Target>();
    controller_->setTarget(target);
    controller_->addNewPersonPresentedBy(nav_);
    settle();
    ASSERT_TRUE(platform::NewPersonViewController::tapCancel());
    settle();
    // Opened without setting the target again: this save goes through, but the target must not
    // hear of it.
    controller_->addNewPersonWithNumberPresentedBy("2", nav_);
    settle();
    ASSERT_TRUE(platform::NewPersonViewController::tapDone());
    settle();
    EXPECT_EQ((std::vector<std::string>{"cancel"}), target->heard);  // forgotten after the first
    controller_->setTarget(target);
    controller_->addNewPersonWithNumberNamePresentedBy("1", "Bo", nav_);
    settle();
    ASSERT_TRUE(platform::NewPersonViewController::tapDone());
    settle();
    EXPECT_EQ((std::vector<std::string>{"cancel", "action"}), target->heard);
}

TEST_F(PersonScreensTest, AFailedSaveSaysSoAndKeepsTheEditorWithWhatWasTyped) {
    const int32_t ann = personWithPhones("Ann", {{std::string(ab::kPhoneMobileLabel), platform::Value("13800000001")}});
    auto target = std::make_shared<Target>();
    struct Case {
        const char* what;
        std::function<void()> open;
    };
    // The same steps run for a person not yet stored and for a stored one, since a failed save
    // must lose the typed text in neither case.
    const std::vector<Case> cases = {
        {"new", [&] { controller_->addNewPersonWithNumberPresentedBy("13900000002", nav_); }},
        {"edit", [&] { controller_->editPersonByIdPresentedBy(ann, nav_); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearPosted();
        // Set on each pass, because the controller forgets its target once it has reported.
        controller_->setTarget(target);
        target->heard.clear();
        c.open();
        settle();
        auto editor = platform::NewPersonViewController::presented();
        ASSERT_TRUE(editor);
        // Typing into a field gives the editor something that would be lost if it closed or
        // reloaded after the failure.
        ASSERT_TRUE(platform::screentest::tapView("TextField", "placeholder=\"Company\""));
        ASSERT_TRUE(platform::EventInjector::typeText("快递"));
        // Switched on after the editor is up, so it hits the save behind Done. The second Done
        // below succeeds without any further call.
        ab::AddressBookDevice::failNextSaves();
        ASSERT_TRUE(platform::screentest::tapView("Button", "Done"));
        settle();
        EXPECT_EQ(platform::L("Failed to save the contact"), frontAlertTitle());
        // The alert is closed first, so that the editor's own button can be tapped again.
        closeAlerts();
        // It must be the very same editor, not a new one opened in its place.
        EXPECT_EQ(editor, platform::NewPersonViewController::presented());
        EXPECT_TRUE(nav_->presentedViewController());
        EXPECT_TRUE(platform::screentest::findView("TextField", "text=\"快递\""));
        EXPECT_TRUE(target->heard.empty());
        EXPECT_EQ(0u, postedCount("N_PERSON_DATA_CHANGED"));

        // Once there is room, the same Done keeps it.
        ASSERT_TRUE(platform::screentest::tapView("Button", "Done"));
        settle();
        EXPECT_FALSE(nav_->presentedViewController());
        EXPECT_EQ((std::vector<std::string>{"action"}), target->heard);
        // Read only after the save that worked, as a new person has no valid id before it.
        const int32_t id = editor->displayedPerson()->recordID();
        auto stored = ab::AddressBook::create()->personWithRecordID(id);
        ASSERT_TRUE(stored);
        EXPECT_EQ("快递", stored->text(ab::kPersonOrganizationProperty).value_or(""));
    }
    EXPECT_EQ(2u, ab::AddressBook::create()->allPeople().size());  // Ann and the new one, once
}

TEST_F(PersonScreensTest, TheAddSheetHidesThePadFirstAndRunsItsBlockOnceForAnyButton) {
    int ran = 0;
    // An empty number stops everything: no sheet, no notification, and the block does not run.
    controller_->chooseAddActionWithNewNumberPresentedByAfterChooseAction("", nav_, [&] { ++ran; });
    EXPECT_TRUE(frontTitles().empty());
    EXPECT_TRUE(posted().empty());
    controller_->chooseAddActionWithNewNumberPresentedByAfterChooseAction("95555", nav_, [&] { ++ran; });
    EXPECT_EQ((std::vector<std::string>{"N_HIDE_PHONE_PAD"}), posted());
    EXPECT_EQ((std::vector<std::string>{"Create new contact", "Add to existing contact", "Cancel"}), frontTitles());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Cancel"));
    // Cancel runs the block too; it signals that the sheet is finished, not that something was
    // added.
    EXPECT_EQ(1, ran);
    // The variant without a block; the count must stay at 1 after its button is tapped.
    controller_->chooseAddActionWithNewNumberPresentedBy("95555", nav_);
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Create new contact"));
    settle();
    ASSERT_TRUE(platform::NewPersonViewController::presented());
    EXPECT_EQ("95555", platform::NewPersonViewController::presented()
                           ->displayedPerson()
                           ->multiValue(ab::kPersonPhoneProperty)
                           ->at(0)
                           .value.stringValue());
    EXPECT_EQ(1, ran);
}

TEST_F(PersonScreensTest, DeleteAsksFirstAndDeletesThePersonItAskedAbout) {
    const int32_t a = personWithPhones("A", {});
    const int32_t b = personWithPhones("B", {});
    controller_->chooseEditDeleteActionByIdPresentedBy(a, nav_);
    EXPECT_EQ((std::vector<std::string>{"Edit contact", "Delete contact", "Cancel"}), frontTitles());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Delete contact"));
    ASSERT_EQ("Confirm to delete?", frontAlertTitle());
    // Cancelling the confirmation must leave the person in place, even though Delete was already
    // tapped on the sheet.
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Cancel"));
    settle();
    EXPECT_TRUE(Person::isExistsPerson(a));

    controller_->chooseEditDeleteActionByIdPresentedBy(a, nav_);
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Delete contact"));
    // Another flow names B while A's confirmation is up.
    controller_->chooseEditDeleteActionByIdPresentedBy(b, nav_);
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Cancel"));  // B's sheet
    // With B's sheet gone, this Ok answers the confirmation opened for A.
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Ok"));
    settle();
    // The confirmation keeps the id it was opened with. Were the id read from the controller on
    // Ok, the later sheet would have changed it and B would be deleted.
    EXPECT_FALSE(Person::isExistsPerson(a));
    EXPECT_TRUE(Person::isExistsPerson(b));
    EXPECT_EQ(1u, postedCount("N_PERSON_GROUP_CHANGE"));
}

TEST_F(PersonScreensTest, TheSharedControllerDoesNotKeepItsPageAlive) {
    const int32_t a = personWithPhones("A", {});
    // The test holds the only lasting reference to this page, so after the reset the weak pointer
    // shows whether the controller kept another one.
    auto page = std::make_shared<platform::ViewController>();
    const std::weak_ptr<platform::ViewController> weak = page;
    controller_->chooseEditDeleteActionByIdPresentedBy(a, page);
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Cancel"));
    // Work still queued may hold the page for a moment, so it is finished before the test lets go.
    settle();
    page.reset();
    EXPECT_TRUE(weak.expired());
}

TEST_F(PersonScreensTest, BelowSevenTheDeletionWaitsATenthOfATenthOfASecond) {
    platform::Device::setSystemVersion("6.1");
    const int32_t a = personWithPhones("A", {});
    controller_->chooseEditDeleteActionByIdPresentedBy(a, nav_);
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Delete contact"));
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Ok"));
    // The wait is 0.1 times 0.1, or 0.01 seconds. At 0.005 the person still exists; the next step
    // brings the clock to 0.015, past the wait.
    platform::EventInjector::advanceClock(0.005);
    EXPECT_TRUE(Person::isExistsPerson(a));
    platform::EventInjector::advanceClock(0.01);
    EXPECT_FALSE(Person::isExistsPerson(a));
}

TEST_F(PersonScreensTest, AFailedDeletionSaysSoAndPostsNothing) {
    const int32_t a = personWithPhones("A", {});
    controller_->chooseEditDeleteActionByIdPresentedBy(a, nav_);
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Delete contact"));
    // Switched on only now, because storing the person above needs a save that works.
    ab::AddressBookDevice::failNextSaves();
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("Ok"));
    settle();
    EXPECT_TRUE(Person::isExistsPerson(a));
    EXPECT_EQ("Failed to delete the contact", frontAlertTitle());
    EXPECT_EQ(0u, postedCount("N_PERSON_GROUP_CHANGE"));
}

TEST_F(PersonScreensTest, RevokedAccessOpensNoScreen) {
    ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Denied);
    controller_->addNewPersonWithNumberPresentedBy("123", nav_);
    controller_->chooseEditDeleteActionByIdPresentedBy(1, nav_);
    settle();
    EXPECT_FALSE(platform::NewPersonViewController::presented());
    // Compares with the edit sheet's titles instead of expecting an empty screen, so another alert
    // may be showing.
    EXPECT_NE(frontTitles(), (std::vector<std::string>{"Edit contact", "Delete contact", "Cancel"}));
}

}  // namespace
