#include "platform/addressbookui/NewPersonViewController.h"

#include "platform/addressbook/ABPerson.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace platform {

namespace {
std::weak_ptr<NewPersonViewController>& shownEditor() {
    static std::weak_ptr<NewPersonViewController> shown;
    return shown;
}

std::shared_ptr<Label> rowLabel(const Rect& frame, const std::string& text, double size = 17) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(size));
    label->setTextColor(Color::blackColor());
    return label;
}

std::shared_ptr<Button> barButton(const Rect& frame, const std::string& title, std::function<void()> action) {
    auto button = std::make_shared<Button>(frame);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(Color::rgba(0, 0.48, 1), ControlState::Normal);
    button->addAction([action = std::move(action)](Control&, const Event*) { action(); }, ControlEvents::TouchUpInside);
    return button;
}
}  // namespace

NewPersonViewController::~NewPersonViewController() = default;

void NewPersonViewController::setLeftButton(const std::string& title, std::function<void()> action) {
    leftTitle_ = title;
    leftAction_ = std::move(action);
}

void NewPersonViewController::loadView() {
    if (!person_) person_ = ab::Person::create();
    const Rect screen = Screen::mainScreen().bounds();
    auto root = std::make_shared<View>(Rect{0, 0, screen.size.width, screen.size.height});
    root->setBackgroundColor(Color::whiteColor());
    auto bar = std::make_shared<View>(Rect{0, 0, screen.size.width, kBarHeight});
    bar->setBackgroundColor(Color::white(0.97));
    auto heading = rowLabel({70, 20, screen.size.width - 140, 44}, title().empty() ? "New Contact" : title());
    heading->setTextAlignment(TextAlignment::Center);
    bar->addSubview(heading);
    std::weak_ptr<NewPersonViewController> weak = std::static_pointer_cast<NewPersonViewController>(shared_from_this());
    bar->addSubview(barButton({0, 20, 70, 44}, leftTitle_, [weak] {
        if (auto self = weak.lock()) self->cancel();
    }));
    bar->addSubview(barButton({screen.size.width - 70, 20, 70, 44}, "Done", [weak] {
        if (auto self = weak.lock()) self->done();
    }));
    root->addSubview(bar);
    rows_ = std::make_shared<View>(Rect{0, kBarHeight, screen.size.width, screen.size.height - kBarHeight});
    root->addSubview(rows_);
    setView(root);
}

void NewPersonViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    reloadRows();
    if (!finished_) shownEditor() = std::static_pointer_cast<NewPersonViewController>(shared_from_this());
}

void NewPersonViewController::reloadRows() {
    if (!rows_) return;
    while (!rows_->subviews().empty()) rows_->subviews().back()->removeFromSuperview();
    const double width = rows_->frame().size.width;
    double y = 0;
    auto addRow = [&](const std::string& text, bool placeholder = false) {
        auto label = rowLabel({15, y, width - 30, kRowHeight}, text);
        if (placeholder) label->setTextColor(Color::grayColor());
        rows_->addSubview(label);
        y += kRowHeight;
    };
    std::string name = person_->compositeName().value_or("");
    addRow(name.empty() ? "First" : name, name.empty());
    if (auto phones = person_->multiValue(ab::kPersonPhoneProperty)) {
        for (const auto& entry : phones->entries()) {
            std::string label = entry.label ? ab::AddressBook::localizedLabel(*entry.label) : std::string();
            addRow(label + "  " + entry.value.stringValue());
        }
    }
    addRow("add phone", true);
}

void NewPersonViewController::finish(const std::shared_ptr<ab::Person>& person) {
    if (finished_) return;
    finished_ = true;
    auto self = std::static_pointer_cast<NewPersonViewController>(shared_from_this());
    if (shownEditor().lock() == self) shownEditor().reset();
    if (auto d = delegate_.lock()) d->newPersonViewControllerDidCompleteWithNewPerson(*self, person);
}

void NewPersonViewController::done() {
    if (finished_) return;
    if (!person_) person_ = ab::Person::create();
    // A person not yet in the book joins it; an existing one is already there.
    if (book_ && person_->recordID() == ab::kInvalidRecordID && !person_->book()) book_->addRecord(person_);
    finish(person_);
}

void NewPersonViewController::cancel() {
    if (finished_) return;
    if (leftAction_) {
        finished_ = true;
        auto self = std::static_pointer_cast<NewPersonViewController>(shared_from_this());
        if (shownEditor().lock() == self) shownEditor().reset();
        auto action = leftAction_;
        action();
        return;
    }
    finish(nullptr);
}

std::shared_ptr<NewPersonViewController> NewPersonViewController::presented() { return shownEditor().lock(); }

bool NewPersonViewController::tapDone() {
    auto editor = presented();
    if (!editor) return false;
    editor->done();
    return true;
}

bool NewPersonViewController::tapCancel() {
    auto editor = presented();
    if (!editor) return false;
    editor->cancel();
    return true;
}

}  // namespace platform
