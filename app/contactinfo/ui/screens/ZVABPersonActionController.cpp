/*
 * Runs the platform's contact screens for a page: creating a person, adding a number to an
 * existing one, editing and deleting. The number, the person id, the page and the follow-up block
 * wait in members of the one shared controller until a picker, sheet or editor calls back, so a
 * later request replaces them. Completing an editor saves the address book and then updates the
 * contact cache; cancelling reverts the book. Deletion passes through a choice sheet and a
 * confirming alert before it is queued on the main queue.
 */
#include "app/contactinfo/ui/screens/ZVABPersonActionController.h"

#include <cstdlib>

#include "app/contacts/Person.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/GroupedContactsModel.h"
#include "app/contacts/SyncContactInApp.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/pages/NavigationControllerZV.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"

namespace ab = platform::ab;

namespace {
// Reads the leading number of the version, so "10.3.1" becomes 10.3; text that does not start with
// a number gives 0 and counts as an old system.
double systemVersion() { return std::atof(platform::Device::systemVersion().c_str()); }
bool isEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

std::string trimBlanksAndLineBreaks(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
}  // namespace

std::shared_ptr<ZVABPersonActionController> ZVABPersonActionController::controller() {
    // The pointer is allocated once and never freed, so the controller is not destroyed with other
    // statics at exit. Shared ownership is also what makes weak_from_this() usable for the
    // delegates below.
    static auto* shared = new std::shared_ptr<ZVABPersonActionController>(new ZVABPersonActionController());
    return *shared;
}

// Asks the stored flag first and the system second. Whatever status other than Authorized the
// system reports counts as refused, and callers then return without opening anything.
bool ZVABPersonActionController::contactAccessRefused() {
    if (FunctionUtility::judgeContactAccessFail()) return true;
    if (ab::AddressBook::authorizationStatus() == ab::AuthorizationStatus::Authorized) return false;
    // Access was taken back since the flag was last written: the flag follows and the
    // user hears why.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kContactAccessibility, false);
    return FunctionUtility::judgeContactAccessFail();
}

void ZVABPersonActionController::present(const std::shared_ptr<platform::ViewController>& screen, const Page& page) {
    // Remembered weakly, and even when null: a missing page also clears the earlier one, so later
    // callbacks cannot dismiss a screen on the wrong page.
    presentingViewController_ = page;
    if (!page) return;
    if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(screen)) {
        NavigationControllerZV::configureHeaderSkin(*navigation);
        navigation->setNavigationBarHidden(true);  // the screens draw their own bar
    }
    page->presentViewController(screen, true, [] {});
}

// If the page has gone in the meantime there is nothing to dismiss from, and the call does
// nothing.
void ZVABPersonActionController::dismissScreen() {
    if (auto presenter = presentingViewController_.lock()) presenter->dismissViewController(true, [] {});
}

void ZVABPersonActionController::addNewPersonPresentedBy(const Page& page) {
    addNewPersonWithNumberNamePresentedBy(std::nullopt, std::nullopt, page);
}

void ZVABPersonActionController::addNewPersonWithNumberPresentedBy(const Text& number, const Page& page) {
    addNewPersonWithNumberNamePresentedBy(number, std::nullopt, page);
}

void ZVABPersonActionController::addNewPersonWithNumberNamePresentedBy(const Text& number, const Text& name,
                                                                       const Page& page) {
    if (contactAccessRefused()) return;
    auto person = ab::Person::create();
    // Systems below 8.0 start with a one-blank note and an empty job title. The blank does not
    // count as a note when saving, because refreshAfterCreatingOrEditingPerson trims it to empty.
    if (systemVersion() < 8.0) {
        person->setText(ab::kPersonNoteProperty, " ");
        person->setText(ab::kPersonJobTitleProperty, "");
    }
    // Number and name are independent: a missing or empty one just leaves its field unset, and
    // with neither the editor opens without them.
    if (!isEmpty(number)) {
        ab::MultiValue phones;
        phones.add(platform::Value(*number), std::string(ab::kPhoneMobileLabel));
        person->setMultiValue(ab::kPersonPhoneProperty, phones);
    }
    if (!isEmpty(name)) person->setText(ab::kPersonFirstNameProperty, *name);
    auto editor = std::make_shared<platform::NewPersonViewController>();
    editor->setNewPersonViewDelegate(weak_from_this());
    editor->setAddressBook(ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread());
    editor->setDisplayedPerson(person);
    present(std::make_shared<platform::NavigationController>(editor), page);
}

void ZVABPersonActionController::addToExistingContactWithNewNumberPresentedBy(const Text& number, const Page& page) {
    if (isEmpty(number)) return;
    if (contactAccessRefused()) return;
    // Kept until a person is picked; popEidtPerson then reads it.
    addingNumber_ = number;
    auto picker = std::make_shared<platform::PeoplePickerNavigationController>();
    picker->setPeoplePickerDelegate(weak_from_this());
    picker->setAddressBook(ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread());
    present(picker, page);
}

// Handles the choice itself and answers false, so the picker does not go on to the person's own
// page. The other selection callback takes the same path.
bool ZVABPersonActionController::peoplePickerShouldContinueAfterSelectingPerson(
    platform::PeoplePickerNavigationController& picker, const std::shared_ptr<ab::Person>& person) {
    peoplePickerDidSelectPerson(picker, person);
    return false;
}

void ZVABPersonActionController::peoplePickerDidSelectPerson(platform::PeoplePickerNavigationController&,
                                                             const std::shared_ptr<ab::Person>& person) {
    // Closed without animation because popEidtPerson presents the editor over the same page
    // straight afterwards.
    if (auto presenter = presentingViewController_.lock()) presenter->dismissViewController(false, [] {});
    popEidtPerson(person);
}

void ZVABPersonActionController::peoplePickerNavigationControllerDidCancel(
    platform::PeoplePickerNavigationController&) {
    dismissScreen();
}

void ZVABPersonActionController::popEidtPerson(const ABRecordRef& chosen) {
    if (!chosen) return;
    auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    // The chosen record is looked up again by id in this thread's book, so the change is made to
    // that book's own record. A person no longer found there ends the action.
    auto person = book ? book->personWithRecordID(chosen->recordID()) : nullptr;
    if (!person || isEmpty(addingNumber_)) return;
    // The phone property is replaced as a whole, so the old entries are copied with their labels
    // before the new one is added. A person with a mobile and a home number ends up with three
    // entries, the last labelled "other".
    ab::MultiValue phones;
    if (auto old = person->multiValue(ab::kPersonPhoneProperty))
        for (const auto& entry : old->entries()) phones.add(entry.value, entry.label);
    phones.add(platform::Value(*addingNumber_), std::string(ab::kLabelOther));
    // Changes the record before the editor opens, so the user sees the new number there. It is
    // stored when the editor completes, while Cancel reverts the book.
    person->setMultiValue(ab::kPersonPhoneProperty, phones);
    editPersonByRecordPresentedBy(person, presentingViewController_.lock());
}

void ZVABPersonActionController::editPersonByIdPresentedBy(int32_t personId, const Page& page) {
    if (contactAccessRefused()) return;
    // Id 0 stands for no person; an id that no longer exists is ignored as well.
    if (personId == 0 || !Person::isExistsPerson(personId)) return;
    editPersonByRecordPresentedBy(Person::recordRefByPersonID(personId), page);
}

// Edits through the same editor class as a new contact, with an existing record displayed. The
// access check is left to the callers, which have made it before they get here.
void ZVABPersonActionController::editPersonByRecordPresentedBy(const ABRecordRef& record, const Page& page) {
    if (!record) return;
    auto editor = std::make_shared<platform::NewPersonViewController>();
    editor->setNewPersonViewDelegate(weak_from_this());
    editor->setDisplayedPerson(record);
    std::weak_ptr<ZVABPersonActionController> weak = weak_from_this();
    // Gives the editor its own Cancel, which goes to cancelPressed instead of the completion
    // callback.
    editor->setLeftButton(platform::L("Cancel"), [weak] {
        if (auto self = weak.lock()) self->cancelPressed();
    });
    editor->setTitle(platform::L("Edit contact"));
    editor->setAddressBook(ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread());
    present(std::make_shared<platform::NavigationController>(editor), page);
}

void ZVABPersonActionController::newPersonViewControllerDidCompleteWithNewPerson(
    platform::NewPersonViewController& editor, const std::shared_ptr<ab::Person>& person) {
    // A null person means the editor was cancelled. Testing it here lets a cancel go on to the
    // dismissal even when no address book was available to revert.
    if (!refreshAfterCreatingOrEditingPerson(person) && person) {
        // Nothing was stored (a full disk, a read-only folder): the person hears so and the
        // editor stays with what was typed, for another Done or Cancel.
        DefaultUIAlertViewHandler::showAlertView(platform::L("Failed to save the contact"), std::nullopt);
        editor.reopenAfterFailedSave();
        return;
    }
    // Taken out of the member before it is called, so it is told once, and a new target set during
    // the call is not wiped afterwards.
    if (auto target = std::move(target_)) {
        target_.reset();
        if (person)
            target->doAfterAction(person);
        else
            target->doAfterCancel();
    }
    dismissScreen();
}

void ZVABPersonActionController::cancelPressed() {
    refreshAfterCreatingOrEditingPerson(nullptr);
    dismissScreen();
}

// Stores the person, or reverts unsaved changes when there is none. False means that no address
// book was available or that the save failed; a revert counts as success.
bool ZVABPersonActionController::refreshAfterCreatingOrEditingPerson(const ABRecordRef& person) {
    auto book = ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread();
    if (!book) return false;
    if (!person) {
        book->revert();
        return true;
    }
    // Unlike the note editor, this also strips line breaks at both ends: " a\n" becomes "a". A
    // note with nothing but such characters is not written back.
    const std::string note = trimBlanksAndLineBreaks(person->text(ab::kPersonNoteProperty).value_or(""));
    if (!note.empty()) {
        person->setText(ab::kPersonNoteProperty, note);
        (void)book->addRecord(person);  // the save below reports the failure
    }
    // A failed save leaves the cache as it was: nothing is announced that is not stored.
    if (!book->save()) return false;
    // Comes after the save on purpose: the cache entry is rebuilt from the record once it is
    // stored.
    SyncContactInApp::editPerson(PersonDBA::contactCacheDataModelByRecord(person));
    return true;
}

void ZVABPersonActionController::chooseAddActionWithNewNumberPresentedBy(const Text& number, const Page& page) {
    chooseAddActionWithNewNumberPresentedByAfterChooseAction(number, page, nullptr);
}

void ZVABPersonActionController::chooseAddActionWithNewNumberPresentedByAfterChooseAction(const Text& number,
                                                                                          const Page& page,
                                                                                          Block block) {
    if (contactAccessRefused()) return;
    afterChooseAction_ = std::move(block);
    if (isEmpty(number)) return;
    // Posted after the checks above, so a refused or empty request leaves the phone pad as it is.
    platform::NotificationCenter::defaultCenter().post(N_HIDE_PHONE_PAD);
    auto sheet = std::make_shared<platform::ActionSheet>(
        "", weak_from_this(), platform::L("Cancel"), std::nullopt,
        std::vector<std::string>{platform::L("Create new contact"), platform::L("Add to existing contact")});
    // Both sheets report to the same delegate method, and the tag is what tells them apart there.
    sheet->setTag(kAddSheetTag);
    addingNumber_ = number;
    presentingViewController_ = page;
    sheet->showInView(page ? page->view() : nullptr);
}

void ZVABPersonActionController::chooseEditDeleteActionByIdPresentedBy(int32_t personId, const Page& page) {
    chooseEditDeleteActionByIdPresentedByAfterChooseAction(personId, page, nullptr);
}

void ZVABPersonActionController::chooseEditDeleteActionByIdPresentedByAfterChooseAction(int32_t personId,
                                                                                        const Page& page, Block block) {
    if (contactAccessRefused()) return;
    afterChooseAction_ = std::move(block);
    auto sheet = std::make_shared<platform::ActionSheet>(
        "", weak_from_this(), platform::L("Cancel"), std::nullopt,
        std::vector<std::string>{platform::L("Edit contact"), platform::L("Delete contact")});
    // Index 1 is "Delete contact" in the list above, and the click handler uses the same position.
    // Reordering the titles means changing both.
    sheet->setDestructiveButtonIndex(1);
    sheet->setTag(kEditDeleteSheetTag);
    editingDeletingPersonId_ = personId;
    presentingViewController_ = page;
    sheet->showInView(page ? page->view() : nullptr);
}

// Index 0 and 1 follow the order of the titles given to each sheet. Another index, such as that of
// Cancel, starts no action but still reaches the follow-up block at the end.
void ZVABPersonActionController::actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) {
    if (sheet.tag() == kAddSheetTag) {
        if (isEmpty(addingNumber_)) return;
        if (index == 0)
            addNewPersonWithNumberPresentedBy(addingNumber_, presentingViewController_.lock());
        else if (index == 1)
            addToExistingContactWithNewNumberPresentedBy(addingNumber_, presentingViewController_.lock());
    } else if (sheet.tag() == kEditDeleteSheetTag) {
        if (index == 0) {
            // Opens through the public entry point, which checks access and existence again, since
            // both may have changed while the sheet was up.
            editPersonByIdPresentedBy(editingDeletingPersonId_, presentingViewController_.lock());
        } else if (index == 1) {
            auto alert = std::make_shared<platform::AlertView>(platform::L("Confirm to delete?"), "", weak_from_this(),
                                                               platform::L("Cancel"),
                                                               std::vector<std::string>{platform::L("Ok")});
            // The alert carries the person it asks about.
            alert->setTag(editingDeletingPersonId_);
            alert->show();
        }
    } else {
        return;
    }
    // The follow-up block runs once per choice. For a delete that is when the confirming alert has
    // been shown, not when the person is gone. The member is cleared first, so a block that opens
    // another sheet can store its own follow-up; the explicit null is needed because a moved-from
    // function has no guaranteed state.
    if (auto block = std::move(afterChooseAction_)) {
        afterChooseAction_ = nullptr;
        block();
    }
}

void ZVABPersonActionController::alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) {
    // Button 1 is "Ok"; other buttons leave the contact untouched.
    if (index != 1) return;
    // Taken from the alert rather than from editingDeletingPersonId_, which a later sheet may have
    // overwritten.
    const int32_t personId = alert.tag();
    // Captures the id alone and runs from the main queue, after this callback has returned.
    // Systems below 7.0 wait a further 10 milliseconds.
    auto remove = [personId] {
        if (!Person::deletePersonByRecordID(personId)) {
            DefaultUIAlertViewHandler::showAlertView(platform::L("Failed to delete the contact"), std::nullopt);
            // A failed deletion stops here, so the group change is announced just for a person
            // that was really removed.
            return;
        }
        platform::NotificationCenter::defaultCenter().post(N_PERSON_GROUP_CHANGE);
    };
    if (systemVersion() < 7.0)
        platform::Queue::main()->after(std::chrono::milliseconds(10), remove);
    else
        platform::Queue::main()->async(remove);
}
