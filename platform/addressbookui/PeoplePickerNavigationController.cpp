/*
 * Lists the people of an address book as tappable rows and hands the chosen one to the delegate.
 * setAddressBook starts it all: it stores the book, registers the picker as the one shown and
 * builds the list page. Taps on rows and calls from the device side both end in selectPerson, and
 * both ways of cancelling end in cancel. The picker does not dismiss itself in either case.
 */
#include "platform/addressbookui/PeoplePickerNavigationController.h"

#include <algorithm>
#include <cstdlib>

#include "platform/addressbook/ABPerson.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SystemTexts.h"
#include "platform/ui/View.h"

namespace platform {

namespace {
// Weak, so the registration does not keep a picker alive after its owners let go of it.
std::weak_ptr<PeoplePickerNavigationController>& shownPicker() {
    static std::weak_ptr<PeoplePickerNavigationController> shown;
    return shown;
}

// Adds nothing but a class name of its own for the list page.
class PickerListPage : public ViewController {
public:
    std::string className() const override { return "PeoplePickerListPage"; }
};
}  // namespace

// The page is handed to the base class first and fetched back afterwards, because listPage_ does
// not exist yet while the base is being built. The rows have to wait for setAddressBook:
// shared_from_this cannot be used inside a constructor.
PeoplePickerNavigationController::PeoplePickerNavigationController()
    : NavigationController(std::make_shared<PickerListPage>()) {
    listPage_ = viewControllers().front();
    listPage_->setTitle(systemSays("All Contacts", "所有联系人"));
}

PeoplePickerNavigationController::~PeoplePickerNavigationController() = default;

// Needs a picker already owned by a shared_ptr. It registers the picker even before it is
// presented, which presented() allows for.
void PeoplePickerNavigationController::setAddressBook(std::shared_ptr<ab::AddressBook> book) {
    book_ = std::move(book);
    shownPicker() = std::static_pointer_cast<PeoplePickerNavigationController>(shared_from_this());
    reloadList();
}

// Clears the page and builds it again from the book as it is now. People added later appear only
// after another setAddressBook.
void PeoplePickerNavigationController::reloadList() {
    auto root = listPage_->view();
    while (!root->subviews().empty()) root->subviews().back()->removeFromSuperview();
    root->setBackgroundColor(Color::whiteColor());
    const double width = Screen::mainScreen().bounds().size.width;
    auto title = std::make_shared<Label>(Rect{70, 20, width - 140, 44});
    title->setText(systemSays("All Contacts", "所有联系人"));
    title->setTextAlignment(TextAlignment::Center);
    title->setFont(Font::boldSystemFont(17));
    root->addSubview(title);
    auto cancelButton = std::make_shared<Button>(Rect{width - 80, 20, 80, 44});
    cancelButton->setTitle(systemSays("Cancel", "取消"), ControlState::Normal);
    cancelButton->setTitleColor(Color::rgba(0, 0.48, 1), ControlState::Normal);
    std::weak_ptr<PeoplePickerNavigationController> weak =
        std::static_pointer_cast<PeoplePickerNavigationController>(shared_from_this());
    cancelButton->addAction(
        [weak](Control&, const Event*) {
            if (auto self = weak.lock()) self->cancel();
        },
        ControlEvents::TouchUpInside);
    root->addSubview(cancelButton);
    // Without a book the page still has its title and a working Cancel.
    if (!book_) return;
    const double height = root->bounds().size.height;
    // A page lower than the 64 high bar gets a list of height 0, not a negative one.
    auto list = std::make_shared<ScrollView>(Rect{0, 64, width, std::max(0.0, height - 64)});
    root->addSubview(list);
    double y = 0;
    for (const auto& person : book_->allPeople(ab::SortOrdering::ByFirstName)) {
        auto row = std::make_shared<Button>(Rect{0, y, width, kRowHeight});
        row->setTitle(person->compositeName().value_or("No Name"), ControlState::Normal);
        row->setTitleColor(Color::blackColor(), ControlState::Normal);
        // The row keeps the id, not the person, and selectPerson looks it up in the book when
        // tapped.
        const ab::RecordID id = person->recordID();
        row->addAction(
            [weak, id](Control&, const Event*) {
                if (auto self = weak.lock()) self->selectPerson(id);
            },
            ControlEvents::TouchUpInside);
        list->addSubview(row);
        y += kRowHeight;
    }
    list->setContentSize({width, y});
}

// The result says whether the person was found, so it is true even when no delegate is there to
// hear of it.
bool PeoplePickerNavigationController::selectPerson(ab::RecordID id) {
    auto person = book_ ? book_->personWithRecordID(id) : nullptr;
    if (!person) return false;
    auto delegate = delegate_.lock();
    if (!delegate) return true;
    // Compared as a number: "7.1.2" reads as 7.1 and "10.0" as 10, whereas as text "10.0" would
    // sort before "8.0".
    const bool eightOrLater = std::atof(Device::systemVersion().c_str()) >= 8.0;
    if (eightOrLater && delegate->implementsDidSelectPerson()) {
        delegate->peoplePickerDidSelectPerson(*this, person);
    } else {
        // Going on would show the person's details; the picker has none to show here.
        delegate->peoplePickerShouldContinueAfterSelectingPerson(*this, person);
    }
    return true;
}

void PeoplePickerNavigationController::cancel() {
    if (auto delegate = delegate_.lock()) delegate->peoplePickerNavigationControllerDidCancel(*this);
}

// Registering happens before presenting and is not undone on dismissal, so the slot alone does not
// prove that a picker is on screen.
std::shared_ptr<PeoplePickerNavigationController> PeoplePickerNavigationController::presented() {
    auto picker = shownPicker().lock();
    // Only a picker that is still presented counts.
    if (picker && !picker->presentingViewController()) return nullptr;
    return picker;
}

// False both when no picker is on screen and when its book does not know the id.
bool PeoplePickerNavigationController::choosePerson(ab::RecordID id) {
    auto picker = presented();
    return picker && picker->selectPerson(id);
}

bool PeoplePickerNavigationController::tapCancel() {
    auto picker = presented();
    if (!picker) return false;
    picker->cancel();
    return true;
}

}  // namespace platform
