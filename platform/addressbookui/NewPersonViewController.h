#pragma once
// The address book's person editor: a new person, or an existing one when the caller
// gives that record. Under a bar with Cancel and Done it edits the family and given
// names, the company, labelled phone numbers and e-mail addresses (each added and removed
// row by row, a label chosen from the standard ones) and the note. Done writes what was
// typed into the displayed person, adds a new person to the given address-book reference
// (nothing is saved: the delegate decides) and tells the delegate with the person; it is
// off (drawn dimmed, a tap does nothing) while the form holds no name, company, number,
// e-mail address or note. Cancel
// writes nothing to the person and tells the delegate with no person, unless the caller
// replaced Cancel by its own action. Texts follow the device's language. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/addressbook/AddressBook.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ViewController.h"

namespace platform {

class Button;
class ScrollView;
class TextField;
class NewPersonViewController;

class NewPersonViewControllerDelegate {
public:
    virtual ~NewPersonViewControllerDelegate() = default;
    // person: the completed person, or null when the user cancelled.
    virtual void newPersonViewControllerDidCompleteWithNewPerson(NewPersonViewController& editor,
                                                                 const std::shared_ptr<ab::Person>& person) = 0;
};

class NewPersonViewController : public ViewController, public ActionSheetDelegate {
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
    // The delegate could not keep what Done handed it: the editor stays on screen with what
    // was typed, for another Done or Cancel.
    void reopenAfterFailedSave();
    // Whether the form holds anything to keep (what Done needs).
    bool hasContent() const;

    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) override;

    // Device side: the editor on screen (the last one shown and not yet finished).
    static std::shared_ptr<NewPersonViewController> presented();
    // Taps Done or Cancel (the left button) of the editor on screen; false when none shows.
    static bool tapDone();
    static bool tapCancel();

private:
    // One labelled row of a list (a phone number or an e-mail address).
    struct Entry {
        std::string label;  // a label token or the user's own text
        std::string value;
    };
    enum class List { Phones, Emails };

    void loadFromPerson();
    void takeTypedText();
    void writeToPerson();
    void reloadRows();
    std::vector<Entry>& entries(List list) { return list == List::Phones ? phones_ : emails_; }
    void addEntry(List list);
    void removeEntry(List list, size_t index);
    void chooseLabel(List list, size_t index);
    void finish(const std::shared_ptr<ab::Person>& person);
    void updateDoneButton();

    std::weak_ptr<NewPersonViewControllerDelegate> delegate_;
    std::shared_ptr<ab::AddressBook> book_;
    std::shared_ptr<ab::Person> person_;
    std::string leftTitle_;
    std::function<void()> leftAction_;
    std::shared_ptr<ScrollView> rows_;
    std::shared_ptr<Button> doneButton_;
    bool finished_ = false;
    bool loaded_ = false;

    // What the editor holds until Done, and the fields that edit it (in row order).
    std::string lastName_, firstName_, company_, note_;
    std::vector<Entry> phones_, emails_;
    std::shared_ptr<TextField> lastField_, firstField_, companyField_, noteField_;
    std::vector<std::shared_ptr<TextField>> phoneFields_, emailFields_;
    // The row whose label the label sheet chooses.
    List labelList_ = List::Phones;
    size_t labelIndex_ = 0;
};

}  // namespace platform
