#pragma once
// The one way the application shows the address book's screens for a single person: the
// new-person editor (optionally with a number and a first name), the people picker that
// adds a number to an existing contact, the edit screen, the two choice sheets that lead
// to them ("Create new contact" / "Add to existing contact", "Edit contact" / "Delete
// contact") and the deletion after a confirmation. It applies what an editor completed
// with to the address book and the contact cache.
//
// One shared instance keeps the last flow's number, person and presenting page. Work
// that runs later (the deletion after "Ok") uses what was captured when the user
// confirmed, so a flow started meanwhile cannot change its target. Every flow that
// writes asks for the live address-book authorisation. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/contacts/AddressBookTypes.h"
#include "platform/addressbookui/NewPersonViewController.h"
#include "platform/addressbookui/PeoplePickerNavigationController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"

// Posted (no object, no payload) before the add sheet shows: the dial pad hides its keys.
inline constexpr const char* N_HIDE_PHONE_PAD = "N_HIDE_PHONE_PAD";

class ZVABPersonActionDelegate {
public:
    virtual ~ZVABPersonActionDelegate() = default;
    virtual void doAfterAction(const ABRecordRef& person) { (void)person; }
    virtual void doAfterCancel() {}
};

class ZVABPersonActionController : public platform::NewPersonViewControllerDelegate,
                                   public platform::PeoplePickerNavigationControllerDelegate,
                                   public platform::ActionSheetDelegate,
                                   public platform::AlertViewDelegate,
                                   public std::enable_shared_from_this<ZVABPersonActionController> {
public:
    using Page = std::shared_ptr<platform::ViewController>;
    using Block = std::function<void()>;
    using Text = std::optional<std::string>;
    static constexpr int kAddSheetTag = 4749301;
    static constexpr int kEditDeleteSheetTag = 4749302;

    static std::shared_ptr<ZVABPersonActionController> controller();

    void addNewPersonPresentedBy(const Page& page);
    void addNewPersonWithNumberPresentedBy(const Text& number, const Page& page);
    void addNewPersonWithNumberNamePresentedBy(const Text& number, const Text& name, const Page& page);
    void addToExistingContactWithNewNumberPresentedBy(const Text& number, const Page& page);
    void chooseAddActionWithNewNumberPresentedByAfterChooseAction(const Text& number, const Page& page, Block block);
    void chooseAddActionWithNewNumberPresentedBy(const Text& number, const Page& page);
    void chooseEditDeleteActionByIdPresentedByAfterChooseAction(int32_t personId, const Page& page, Block block);
    void chooseEditDeleteActionByIdPresentedBy(int32_t personId, const Page& page);
    void editPersonByIdPresentedBy(int32_t personId, const Page& page);
    void editPersonByRecordPresentedBy(const ABRecordRef& record, const Page& page);
    // Nil: the unsaved changes are dropped. Otherwise the note is trimmed, the address
    // book saved and, once saved, the contact cache brought up to date. False when the
    // address book could not be saved (or there is none).
    bool refreshAfterCreatingOrEditingPerson(const ABRecordRef& person);
    // Told once after the next editor completes, then forgotten.
    void setTarget(std::shared_ptr<ZVABPersonActionDelegate> target) { target_ = std::move(target); }

    // Screens, sheets and the alert.
    void newPersonViewControllerDidCompleteWithNewPerson(platform::NewPersonViewController& editor,
                                                         const std::shared_ptr<platform::ab::Person>& person) override;
    void cancelPressed();
    bool peoplePickerShouldContinueAfterSelectingPerson(platform::PeoplePickerNavigationController& picker,
                                                        const std::shared_ptr<platform::ab::Person>& person) override;
    bool implementsDidSelectPerson() const override { return true; }
    void peoplePickerDidSelectPerson(platform::PeoplePickerNavigationController& picker,
                                     const std::shared_ptr<platform::ab::Person>& person) override;
    void peoplePickerNavigationControllerDidCancel(platform::PeoplePickerNavigationController& picker) override;
    void popEidtPerson(const ABRecordRef& person);
    void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

    // The live authorisation as well as the cached flag; false after telling the user.
    static bool contactAccessRefused();

    const Text& addingNumber() const { return addingNumber_; }
    int32_t editingDeletingPersonId() const { return editingDeletingPersonId_; }

private:
    void present(const std::shared_ptr<platform::ViewController>& screen, const Page& page);
    void dismissScreen();

    std::shared_ptr<ZVABPersonActionDelegate> target_;
    Block afterChooseAction_;
    Text addingNumber_;
    int32_t editingDeletingPersonId_ = 0;
    // Not owned: the page goes with its application.
    std::weak_ptr<platform::ViewController> presentingViewController_;
};
