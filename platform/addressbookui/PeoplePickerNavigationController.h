#pragma once
// The address book's people picker: a list of the people of the given reference, shown
// modally as a navigation controller of its own. Choosing a person asks the delegate
// whether to go on to the person's details (system versions below 8) or tells it the
// person (8 and later, when the delegate answers didSelectPerson); Cancel tells the
// delegate. The device side chooses or cancels on the picker on screen. Main thread only.
#include <memory>
#include <string>

#include "platform/addressbook/AddressBook.h"
#include "platform/ui/NavigationController.h"

namespace platform {

class PeoplePickerNavigationController;

class PeoplePickerNavigationControllerDelegate {
public:
    virtual ~PeoplePickerNavigationControllerDelegate() = default;
    virtual bool peoplePickerShouldContinueAfterSelectingPerson(PeoplePickerNavigationController&,
                                                                const std::shared_ptr<ab::Person>&) {
        return true;
    }
    // Whether the delegate answers didSelectPerson (it is then asked instead, from 8.0 on).
    virtual bool implementsDidSelectPerson() const { return false; }
    virtual void peoplePickerDidSelectPerson(PeoplePickerNavigationController&, const std::shared_ptr<ab::Person>&) {}
    virtual void peoplePickerNavigationControllerDidCancel(PeoplePickerNavigationController&) = 0;
};

class PeoplePickerNavigationController : public NavigationController {
public:
    static constexpr double kRowHeight = 44;

    PeoplePickerNavigationController();
    ~PeoplePickerNavigationController() override;
    std::string className() const override { return "PeoplePickerNavigationController"; }

    // Referred to, not owned.
    void setPeoplePickerDelegate(std::weak_ptr<PeoplePickerNavigationControllerDelegate> d) {
        delegate_ = std::move(d);
    }
    std::shared_ptr<PeoplePickerNavigationControllerDelegate> peoplePickerDelegate() const { return delegate_.lock(); }
    void setAddressBook(std::shared_ptr<ab::AddressBook> book);
    const std::shared_ptr<ab::AddressBook>& addressBook() const { return book_; }

    // What a tap on a person's row and on Cancel do. False for an unknown id.
    bool selectPerson(ab::RecordID id);
    void cancel();

    // Device side: the picker on screen, and the user's choice on it.
    static std::shared_ptr<PeoplePickerNavigationController> presented();
    static bool choosePerson(ab::RecordID id);
    static bool tapCancel();

private:
    void reloadList();
    std::weak_ptr<PeoplePickerNavigationControllerDelegate> delegate_;
    std::shared_ptr<ab::AddressBook> book_;
    std::shared_ptr<ViewController> listPage_;
};

}  // namespace platform
