/*
 * Builds the contact form and carries its text between the text fields, the held strings and the
 * person. loadView copies the person's values into the held strings and entry lists, then
 * reloadRows draws fields from them. While the user types, the fields hold the newest text, so
 * code that changes the lists or rebuilds the rows after typing first needs takeTypedText to copy
 * it back. The person stays untouched until done writes to it, and finish then tells the delegate.
 * One shared weak reference names the editor on screen, and the static tap functions act through
 * it.
 */
#include "platform/addressbookui/NewPersonViewController.h"

#include <algorithm>

#include "platform/addressbook/ABPerson.h"
#include "platform/base/Utf.h"
#include "platform/ui/SystemTexts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace platform {

namespace {
// Held weakly, so being registered does not keep an editor alive: once it is destroyed, lock()
// gives null. The reference returned lets callers assign or reset the slot directly.
std::weak_ptr<NewPersonViewController>& shownEditor() {
    static std::weak_ptr<NewPersonViewController> shown;
    return shown;
}

const Color kTint = Color::rgba(0, 0.48, 1);
const Color kSeparator = Color::white(0.85);

// The labels offered for a phone number and for an e-mail address, in the sheet's order.
const std::vector<std::string> kPhoneLabels = {ab::kPhoneMobileLabel,  ab::kPhoneIPhoneLabel, ab::kLabelHome,
                                               ab::kLabelWork,         ab::kPhoneMainLabel,   ab::kPhoneHomeFaxLabel,
                                               ab::kPhoneWorkFaxLabel, ab::kPhonePagerLabel,  ab::kLabelOther};
// The order matters beyond display: the sheet reports a button's index, and
// actionSheetClickedButtonAtIndex uses it to look up the token here. Index 3 is the work label for
// a phone, while for an e-mail address work is index 1.
const std::vector<std::string> kEmailLabels = {ab::kLabelHome, ab::kLabelWork, ab::kLabelOther};

// Wraps a plain action in the handler form that controls expect. The button then owns the action,
// so an action that refers to the editor should capture it weakly: the editor holds the button
// through its views.
std::shared_ptr<Button> barButton(const Rect& frame, const std::string& title, std::function<void()> action) {
    auto button = std::make_shared<Button>(frame);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(kTint, ControlState::Normal);
    button->addAction([action = std::move(action)](Control&, const Event*) { action(); }, ControlEvents::TouchUpInside);
    return button;
}

std::shared_ptr<TextField> field(const Rect& frame, const std::string& placeholder, const std::string& text) {
    auto f = std::make_shared<TextField>(frame);
    f->setPlaceholder(placeholder);
    f->setText(text);
    f->setFont(Font::systemFont(17));
    f->setTextColor(Color::blackColor());
    return f;
}

// Cuts blanks from both ends and keeps those inside. For "  Bo " first is 2 and the last non-blank
// is at 3, so the length is 3 - 2 + 1 = 2, giving "Bo". Text of blanks alone returns early,
// because substr would throw when started at npos. Only the four characters listed count as
// blanks.
std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
}  // namespace

NewPersonViewController::~NewPersonViewController() = default;

// The title is read once, when loadView builds the bar, so it has to be set before the view loads.
// The action is read at the moment of the tap. An empty title shows the usual Cancel, and an empty
// action leaves the usual cancelling in place.
void NewPersonViewController::setLeftButton(const std::string& title, std::function<void()> action) {
    leftTitle_ = title;
    leftAction_ = std::move(action);
}

// The person has to exist before loadFromPerson, which uses it without a check, and the held
// values have to be read before reloadRows draws them.
void NewPersonViewController::loadView() {
    if (!person_) person_ = ab::Person::create();
    // Read once per editor: if the view is loaded again, the held values stay and are not replaced
    // by the person's.
    if (!loaded_) loadFromPerson();
    const Rect screen = Screen::mainScreen().bounds();
    auto root = std::make_shared<View>(Rect{0, 0, screen.size.width, screen.size.height});
    root->setBackgroundColor(Color::white(0.94));
    auto bar = std::make_shared<View>(Rect{0, 0, screen.size.width, kBarHeight});
    bar->setBackgroundColor(Color::white(0.97));
    // Only picks between the two standard headings; a title set by the caller wins over both.
    const bool isNew = person_->recordID() == ab::kInvalidRecordID;
    auto heading = std::make_shared<Label>(Rect{80, 20, screen.size.width - 160, 44});
    heading->setText(!title().empty() ? title()
                     : isNew          ? systemSays("New Contact", "新建联系人")
                                      : systemSays("Edit", "编辑"));
    heading->setTextAlignment(TextAlignment::Center);
    heading->setFont(Font::boldSystemFont(17));
    heading->setTextColor(Color::blackColor());
    bar->addSubview(heading);
    // Weak, because the buttons keep these closures and the editor keeps the buttons: a strong
    // pointer would form a cycle and the editor would not be freed. shared_from_this also means
    // that the editor must already be owned by a shared_ptr when its view loads.
    std::weak_ptr<NewPersonViewController> weak = std::static_pointer_cast<NewPersonViewController>(shared_from_this());
    bar->addSubview(barButton({0, 20, 80, 44}, leftTitle_.empty() ? systemSays("Cancel", "取消") : leftTitle_, [weak] {
        if (auto self = weak.lock()) self->cancel();
    }));
    doneButton_ = barButton({screen.size.width - 80, 20, 80, 44}, systemSays("Done", "完成"), [weak] {
        if (auto self = weak.lock()) self->done();
    });
    doneButton_->titleLabel()->setFont(Font::boldSystemFont(17));
    // This colour is what makes Done look dimmed once updateDoneButton disables it.
    doneButton_->setTitleColor(Color::lightGrayColor(), ControlState::Disabled);
    bar->addSubview(doneButton_);
    auto line = std::make_shared<View>(Rect{0, kBarHeight - 0.5, screen.size.width, 0.5});
    line->setBackgroundColor(kSeparator);
    bar->addSubview(line);
    root->addSubview(bar);
    // The rows scroll beneath a bar that stays put. On a screen 480 high they get 480 - 64 = 416.
    rows_ = std::make_shared<ScrollView>(Rect{0, kBarHeight, screen.size.width, screen.size.height - kBarHeight});
    root->addSubview(rows_);
    setView(root);
    reloadRows();
}

// Makes this the editor that presented() returns, replacing one shown earlier. A finished editor
// that appears again is not registered, so the static taps do not reach it.
void NewPersonViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!finished_) shownEditor() = std::static_pointer_cast<NewPersonViewController>(shared_from_this());
}

// Copies the person into the held values, where a missing property and an empty one look alike.
// Needs person_ to be set.
void NewPersonViewController::loadFromPerson() {
    loaded_ = true;
    lastName_ = person_->text(ab::kPersonLastNameProperty).value_or("");
    firstName_ = person_->text(ab::kPersonFirstNameProperty).value_or("");
    company_ = person_->text(ab::kPersonOrganizationProperty).value_or("");
    // A blank note (written by some callers to make the field exist) shows empty.
    note_ = trimmed(person_->text(ab::kPersonNoteProperty).value_or(""));
    // A missing property gives an empty list. An entry without a label takes the fallback, and
    // Done will write it back with that label.
    auto load = [](const std::optional<ab::MultiValue>& values, const char* fallback) {
        std::vector<Entry> out;
        if (values)
            for (const auto& e : values->entries()) out.push_back({e.label.value_or(fallback), e.value.stringValue()});
        return out;
    };
    phones_ = load(person_->multiValue(ab::kPersonPhoneProperty), ab::kPhoneMobileLabel);
    emails_ = load(person_->multiValue(ab::kPersonEmailProperty), ab::kLabelHome);
}

// Copies the fields' text into the held values. Fields and entries are paired by index, so this
// has to run before a list changes. With rows A and B, erasing A first would put the text of field
// 0, A, into the entry that holds B. Before the view loads there are no fields, and the held
// values stand as they are.
void NewPersonViewController::takeTypedText() {
    if (lastField_) lastName_ = lastField_->text();
    if (firstField_) firstName_ = firstField_->text();
    if (companyField_) company_ = companyField_->text();
    if (noteField_) note_ = noteField_->text();
    for (size_t i = 0; i < phoneFields_.size() && i < phones_.size(); ++i) phones_[i].value = phoneFields_[i]->text();
    for (size_t i = 0; i < emailFields_.size() && i < emails_.size(); ++i) emails_[i].value = emailFields_[i]->text();
}

// Replaces the person's values with the form's, taking the newest typed text first. Blanks around
// a value are cut, and what is then empty is removed from the person, not stored as an empty
// string.
void NewPersonViewController::writeToPerson() {
    takeTypedText();
    auto setOrRemove = [this](ab::PropertyID property, const std::string& value) {
        const std::string text = trimmed(value);
        if (text.empty()) {
            // Removes only what the person really has, so a field that was empty all along causes
            // no change.
            if (person_->text(property)) person_->removeValue(property);
        } else {
            person_->setText(property, text);
        }
    };
    setOrRemove(ab::kPersonLastNameProperty, lastName_);
    setOrRemove(ab::kPersonFirstNameProperty, firstName_);
    setOrRemove(ab::kPersonOrganizationProperty, company_);
    setOrRemove(ab::kPersonNoteProperty, note_);
    // Builds the list afresh in row order and leaves out blank rows. Rows holding "10086" and "  "
    // are stored as one number; if all rows are blank, the whole property goes.
    auto writeList = [this](ab::PropertyID property, const std::vector<Entry>& list) {
        ab::MultiValue values;
        for (const auto& e : list)
            if (!trimmed(e.value).empty()) values.add(Value(trimmed(e.value)), e.label);
        if (values.empty()) {
            if (person_->multiValue(property)) person_->removeValue(property);
        } else {
            person_->setMultiValue(property, values);
        }
    };
    writeList(ab::kPersonPhoneProperty, phones_);
    writeList(ab::kPersonEmailProperty, emails_);
}

// Throws all rows away and draws them again from the held values, so text that was typed but not
// yet taken would be lost. Does nothing before the view is loaded.
void NewPersonViewController::reloadRows() {
    if (!rows_) return;
    while (!rows_->subviews().empty()) rows_->subviews().back()->removeFromSuperview();
    // The list fields are appended below, so the old ones must go first or the indices would no
    // longer match the entries. The single fields are simply assigned anew.
    phoneFields_.clear();
    emailFields_.clear();
    const double width = rows_->frame().size.width;
    std::weak_ptr<NewPersonViewController> weak = std::static_pointer_cast<NewPersonViewController>(shared_from_this());
    // The top of the next row. The helpers below capture it by reference: plainRow and list move
    // it down, while background and separator draw at its current value.
    double y = 20;
    // Called before the rows it lies behind, with their total height, since y does not move here.
    auto background = [&](double height) {
        auto group = std::make_shared<View>(Rect{0, y, width, height});
        group->setBackgroundColor(Color::whiteColor());
        rows_->addSubview(group);
    };
    // Drawn after a row has moved y on, so y - 0.5 is that row's lower edge. After the first row y
    // is 20 + 44 = 64 and the line stands at 63.5.
    auto separator = [&](double x) {
        auto line = std::make_shared<View>(Rect{x, y - 0.5, width - x, 0.5});
        line->setBackgroundColor(kSeparator);
        rows_->addSubview(line);
    };
    auto plainRow = [&](const std::string& placeholder, const std::string& text, KeyboardType keyboard) {
        auto f = field({15, y, width - 30, kRowHeight}, placeholder, text);
        f->setKeyboardType(keyboard);
        rows_->addSubview(f);
        y += kRowHeight;
        return f;
    };

    // Names and company.
    background(3 * kRowHeight);
    lastField_ = plainRow(systemSays("Last", "姓氏"), lastName_, KeyboardType::Default);
    separator(15);
    firstField_ = plainRow(systemSays("First", "名字"), firstName_, KeyboardType::Default);
    separator(15);
    companyField_ = plainRow(systemSays("Company", "公司"), company_, KeyboardType::Default);
    y += 20;

    // A list: a row per entry (remove, label, value), then the add row.
    auto list = [&](List which, const std::string& placeholder, const std::string& addTitle, KeyboardType keyboard,
                    std::vector<std::shared_ptr<TextField>>& fields) {
        const auto& held = entries(which);
        // One row more than the entries, for the add row: two numbers give 3 * 44 = 132.
        background((held.size() + 1) * kRowHeight);
        for (size_t i = 0; i < held.size(); ++i) {
            // A 30 by 30 button in a 44 high row leaves 7 above and below, and the corner radius
            // of 15 makes it a circle.
            auto remove = std::make_shared<Button>(Rect{8, y + 7, 30, 30});
            remove->setTitle("-", ControlState::Normal);
            remove->setTitleColor(Color::whiteColor(), ControlState::Normal);
            remove->setBackgroundColor(Color::rgba(1, 0.23, 0.19));
            remove->setCornerRadius(15);
            remove->setClipsToBounds(true);
            // The row's index is copied into the handler and holds for this set of rows only. That
            // works because addEntry and removeEntry rebuild the rows after changing a list, which
            // gives every button a fresh index.
            remove->addAction(
                [weak, which, i](Control&, const Event*) {
                    if (auto self = weak.lock()) self->removeEntry(which, i);
                },
                ControlEvents::TouchUpInside);
            rows_->addSubview(remove);
            auto label = std::make_shared<Button>(Rect{44, y, 86, kRowHeight});
            label->setTitle(ab::AddressBook::localizedLabel(held[i].label) + " ›", ControlState::Normal);
            label->setTitleColor(kTint, ControlState::Normal);
            label->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
            label->addAction(
                [weak, which, i](Control&, const Event*) {
                    if (auto self = weak.lock()) self->chooseLabel(which, i);
                },
                ControlEvents::TouchUpInside);
            rows_->addSubview(label);
            // Starts at 134 and ends 15 short of the right edge: at a width of 320 it is 320 - 149
            // = 171 wide.
            auto f = field({134, y, width - 149, kRowHeight}, placeholder, held[i].value);
            f->setKeyboardType(keyboard);
            rows_->addSubview(f);
            // Pushed in row order, so fields[i] edits held[i]; takeTypedText and hasContent rely
            // on this.
            fields.push_back(f);
            y += kRowHeight;
            separator(44);
        }
        // The plus and the title beside it are two buttons with the same action, so a tap on
        // either adds a row.
        auto plus = std::make_shared<Button>(Rect{8, y + 7, 30, 30});
        plus->setTitle("+", ControlState::Normal);
        plus->setTitleColor(Color::whiteColor(), ControlState::Normal);
        plus->setBackgroundColor(Color::rgba(0.16, 0.6, 0.25));
        plus->setCornerRadius(15);
        plus->setClipsToBounds(true);
        plus->addAction(
            [weak, which](Control&, const Event*) {
                if (auto self = weak.lock()) self->addEntry(which);
            },
            ControlEvents::TouchUpInside);
        rows_->addSubview(plus);
        auto add = std::make_shared<Button>(Rect{44, y, width - 44, kRowHeight});
        add->setTitle(addTitle, ControlState::Normal);
        add->setTitleColor(Color::blackColor(), ControlState::Normal);
        add->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
        add->addAction(
            [weak, which](Control&, const Event*) {
                if (auto self = weak.lock()) self->addEntry(which);
            },
            ControlEvents::TouchUpInside);
        rows_->addSubview(add);
        y += kRowHeight + 20;
    };
    list(List::Phones, systemSays("Phone", "电话"), systemSays("add phone", "添加电话"), KeyboardType::PhonePad,
         phoneFields_);
    list(List::Emails, systemSays("Email", "电子邮件"), systemSays("add email", "添加电子邮件"),
         KeyboardType::EmailAddress, emailFields_);

    // The note.
    background(kRowHeight);
    noteField_ = plainRow(systemSays("Notes", "备注"), note_, KeyboardType::Default);
    y += 20;
    // y now stands below the last row. With both lists empty that is 20 + 132 + 20 + 64 + 64 + 64
    // = 364.
    rows_->setContentSize({width, y});

    // Done follows what the fields hold as they are typed into.
    std::vector<std::shared_ptr<TextField>> watched = {lastField_, firstField_, companyField_, noteField_};
    watched.insert(watched.end(), phoneFields_.begin(), phoneFields_.end());
    watched.insert(watched.end(), emailFields_.begin(), emailFields_.end());
    // The fields are new after each rebuild, so the handlers have to be attached again each time.
    for (const auto& f : watched)
        f->addEditingChangedHandler([weak](TextField&) {
            if (auto self = weak.lock()) self->updateDoneButton();
        });
    // A rebuild can change the content without any typing, as when the only filled row is removed.
    updateDoneButton();
}

// Asks the fields first, because the held strings lag behind while the user types; a held value
// counts only where no field exists. Blanks are not content, and neither is an added row left
// empty.
bool NewPersonViewController::hasContent() const {
    auto typed = [](const std::shared_ptr<TextField>& f, const std::string& held) {
        return !trimmed(f ? f->text() : held).empty();
    };
    if (typed(lastField_, lastName_) || typed(firstField_, firstName_) || typed(companyField_, company_) ||
        typed(noteField_, note_))
        return true;
    auto anyEntry = [&typed](const std::vector<Entry>& held, const std::vector<std::shared_ptr<TextField>>& fields) {
        for (size_t i = 0; i < held.size(); ++i)
            if (typed(i < fields.size() ? fields[i] : nullptr, held[i].value)) return true;
        return false;
    };
    return anyEntry(phones_, phoneFields_) || anyEntry(emails_, emailFields_);
}

// Does nothing until loadView has made the button.
void NewPersonViewController::updateDoneButton() {
    if (doneButton_) doneButton_->setEnabled(hasContent());
}

// Keeps the typed text, appends an empty entry and redraws. A new phone row starts as mobile and a
// new e-mail row as home.
void NewPersonViewController::addEntry(List list) {
    takeTypedText();
    entries(list).push_back({list == List::Phones ? ab::kPhoneMobileLabel : ab::kLabelHome, ""});
    reloadRows();
    // The new row's field takes the keyboard, as the phone's editor does.
    auto& fields = list == List::Phones ? phoneFields_ : emailFields_;
    // The new entry was pushed last, so its field is the last one. Without a loaded view there are
    // no fields, and the focus step is skipped.
    if (!fields.empty()) fields.back()->becomeFirstResponder();
}

// The text is taken while fields and entries still match, and only then is the entry erased. An
// index past the end changes nothing in the list.
void NewPersonViewController::removeEntry(List list, size_t index) {
    takeTypedText();
    auto& held = entries(list);
    if (index >= held.size()) return;
    held.erase(held.begin() + static_cast<std::ptrdiff_t>(index));
    reloadRows();
}

void NewPersonViewController::chooseLabel(List list, size_t index) {
    if (index >= entries(list).size()) return;
    // The sheet's answer redraws the rows from the held values, so what has been typed is taken
    // now.
    takeTypedText();
    // The sheet's answer carries only a button index, so the row it is meant for is remembered
    // here.
    labelList_ = list;
    labelIndex_ = index;
    std::vector<std::string> titles;
    for (const auto& token : list == List::Phones ? kPhoneLabels : kEmailLabels)
        titles.push_back(ab::AddressBook::localizedLabel(token));
    std::weak_ptr<ActionSheetDelegate> delegate = std::static_pointer_cast<NewPersonViewController>(shared_from_this());
    auto sheet = std::make_shared<ActionSheet>(systemSays("Label", "标签"), delegate, systemSays("Cancel", "取消"),
                                               std::nullopt, titles);
    sheet->showInView(view());
}

// Turns the chosen button into a label token for the remembered row. Cancel and any index outside
// the tokens leave the label alone, and so does a row that no longer exists.
void NewPersonViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
    const auto& tokens = labelList_ == List::Phones ? kPhoneLabels : kEmailLabels;
    if (index == sheet.cancelButtonIndex() || index < 0 || static_cast<size_t>(index) >= tokens.size()) return;
    auto& held = entries(labelList_);
    if (labelIndex_ >= held.size()) return;
    // The token is stored, not the translated title that the sheet showed.
    held[labelIndex_].label = tokens[static_cast<size_t>(index)];
    reloadRows();
}

// Closes the editor and reports once. finished_ is set before the delegate is called, so a done()
// or cancel() made from inside that call returns at once, while reopenAfterFailedSave can already
// undo the finish there. The local strong pointer keeps the editor alive until the delegate
// returns.
void NewPersonViewController::finish(const std::shared_ptr<ab::Person>& person) {
    if (finished_) return;
    finished_ = true;
    auto self = std::static_pointer_cast<NewPersonViewController>(shared_from_this());
    // Clears the slot only if it names this editor; another one shown later keeps its place.
    if (shownEditor().lock() == self) shownEditor().reset();
    if (auto d = delegate_.lock()) d->newPersonViewControllerDidCompleteWithNewPerson(*self, person);
}

// Can be called without the button and even before the view loads, so it prepares the person and
// the held values itself and checks the content again.
void NewPersonViewController::done() {
    if (finished_) return;
    if (!person_) person_ = ab::Person::create();
    if (!loaded_) loadFromPerson();
    // An empty form keeps nothing: Done is off until something is typed.
    if (!hasContent()) return;
    writeToPerson();
    // A person not yet in the book joins it; an existing one is already there.
    // Refused only without access, which the book's save reports as well.
    if (book_ && person_->recordID() == ab::kInvalidRecordID && !person_->book()) (void)book_->addRecord(person_);
    // Comes last, so the delegate receives a person that is already filled in and can save the
    // book straight away.
    finish(person_);
}

// Undoes the closing only: Done and Cancel work again and presented() finds the editor. The fields
// and held values were not cleared by finishing, so the form still shows them. An editor that has
// not finished is left as it is.
void NewPersonViewController::reopenAfterFailedSave() {
    if (!finished_) return;
    finished_ = false;
    shownEditor() = std::static_pointer_cast<NewPersonViewController>(shared_from_this());
}

// With an action of the caller's own, the editor is closed here and not through finish, because
// finish would also tell the delegate.
void NewPersonViewController::cancel() {
    if (finished_) return;
    if (leftAction_) {
        finished_ = true;
        auto self = std::static_pointer_cast<NewPersonViewController>(shared_from_this());
        if (shownEditor().lock() == self) shownEditor().reset();
        // A copy is run, so the action stays whole even if it calls setLeftButton and replaces the
        // stored one.
        auto action = leftAction_;
        action();
        return;
    }
    finish(nullptr);
}

std::shared_ptr<NewPersonViewController> NewPersonViewController::presented() { return shownEditor().lock(); }

// True means that an editor was there, not that it finished: with an empty form done() returns
// without effect and this still gives true.
bool NewPersonViewController::tapDone() {
    auto editor = presented();
    if (!editor) return false;
    editor->done();
    return true;
}

// Goes through cancel(), so an action given to setLeftButton runs here too.
bool NewPersonViewController::tapCancel() {
    auto editor = presented();
    if (!editor) return false;
    editor->cancel();
    return true;
}

}  // namespace platform
