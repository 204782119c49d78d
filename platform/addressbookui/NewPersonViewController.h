#pragma once
// The address book's person editor: a new person, or an existing one when the caller
// gives that record. It shows the person's name and labelled phones under a bar with
// Cancel and Done. Done adds the displayed person to the given address-book reference
// (nothing is saved: the delegate decides) and tells the delegate with the person; Cancel
// tells it with no person, unless the caller replaced Cancel by its own action. The
// person of the phone (the device side) finishes the editor on screen. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/addressbook/AddressBook.h"
#include "platform/ui/ViewController.h"

namespace platform {

class Button;
class NewPersonViewController;

class NewPersonViewControllerDelegate {
public:
    virtual ~NewPersonViewControllerDelegate() = default;
    // person: the completed person, or null when the user cancelled.
    virtual void newPersonViewControllerDidCompleteWithNewPerson(NewPersonViewController& editor,
                                                                 const std::shared_ptr<ab::Person>& person) = 0;
};

class NewPersonViewController : public ViewController {
public:
    static constexpr double kBarHeight = 64;
    static constexpr double kRowHeight = 44;

    NewPersonViewController() = default;
    ~NewPersonViewController() override;
    std::string className() const override { return "NewPersonViewController"; }

    // Referred to, not owned.
    void setNewPersonViewDelegate(std::weak_ptr<NewPersonViewControllerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<NewPersonViewControllerDelegate> newPersonViewDelegate() const { return delegate_.lock(); }
    void setAddressBook(std::shared_ptr<ab::AddressBook> book) { book_ = std::move(book); }
    const std::shared_ptr<ab::AddressBook>& addressBook() const { return book_; }
    // The person shown; a new, empty one when none was given before the view loads.
    void setDisplayedPerson(std::shared_ptr<ab::Person> person) { person_ = std::move(person); }
    const std::shared_ptr<ab::Person>& displayedPerson() const { return person_; }
    // Replaces what the bar's left button does (its title too).
    void setLeftButton(const std::string& title, std::function<void()> action);
    const std::string& leftButtonTitle() const { return leftTitle_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // What the buttons do.
    void done();
    void cancel();

    // Device side: the editor on screen (the last one shown and not yet finished).
    static std::shared_ptr<NewPersonViewController> presented();
    // Taps Done or Cancel (the left button) of the editor on screen; false when none shows.
    static bool tapDone();
    static bool tapCancel();

private:
    void reloadRows();
    void finish(const std::shared_ptr<ab::Person>& person);

    std::weak_ptr<NewPersonViewControllerDelegate> delegate_;
    std::shared_ptr<ab::AddressBook> book_;
    std::shared_ptr<ab::Person> person_;
    std::string leftTitle_ = "Cancel";
    std::function<void()> leftAction_;
    std::shared_ptr<View> rows_;
    bool finished_ = false;
};

}  // namespace platform
