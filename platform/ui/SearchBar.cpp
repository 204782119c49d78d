/*
 * Combines a text field and a Cancel button into one bar and turns their events into search
 * messages. The constructor builds the parts, so text and styling can be set early; attachParts
 * later adds them as subviews and connects the events. The bar is the field's delegate and passes
 * its questions on to its own delegate.
 */
#include "platform/ui/SearchBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

namespace platform {

SearchBar::SearchBar(const Rect& frame) : View(frame) {
    background_ = std::make_shared<ImageView>(nullptr);
    background_->setBackgroundColor(Color::rgba(201 / 255.0, 201 / 255.0, 206 / 255.0, 1));
    border_ = std::make_shared<View>(Rect{});
    border_->setBackgroundColor(Color::white(0.7));
    field_ = std::make_shared<TextField>(Rect{});
    field_->setBackgroundColor(Color::whiteColor());
    field_->setCornerRadius(5);
    field_->setFont(Font::systemFont(14));
    field_->setReturnKeyType(ReturnKeyType::Search);
    cancel_ = std::make_shared<Button>(Rect{});
    cancel_->setTitle(std::string("Cancel"), ControlState::Normal);
    cancel_->setHidden(true);
}

SearchBar::~SearchBar() = default;

void SearchBar::attachParts() {
    // A bar can move between superviews many times; adding the handlers again would report each
    // event more than once.
    if (attached_) return;
    attached_ = true;
    addSubview(background_);
    addSubview(border_);
    addSubview(field_);
    addSubview(cancel_);
    // The field and button belong to the bar, so their handlers hold it weakly to avoid an
    // ownership cycle.
    std::weak_ptr<SearchBar> weak = std::static_pointer_cast<SearchBar>(shared_from_this());
    field_->setDelegate(std::weak_ptr<TextFieldDelegate>(std::static_pointer_cast<SearchBar>(shared_from_this())));
    field_->addEditingChangedHandler([weak](TextField& f) {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate()) d->searchBarTextDidChange(*self, f.text());
    });
    cancel_->addAction(
        [weak](Control&, const Event*) {
            auto self = weak.lock();
            if (!self) return;
            if (auto d = self->delegate()) d->searchBarCancelButtonClicked(*self);
        },
        ControlEvents::TouchUpInside);
    layoutSubviews();
}

// The delegate is told of changes made in code too, so a text-did-change handler that calls this
// without a condition would recurse without end.
void SearchBar::setText(const std::string& t) {
    field_->setText(t);
    if (auto d = delegate()) d->searchBarTextDidChange(*this, t);
}

void SearchBar::setShowsCancelButton(bool s, bool) {
    showsCancel_ = s;
    cancel_->setHidden(!s);
    // Laid out at once, since the field's width depends on whether the button shows.
    layoutSubviews();
}

void SearchBar::layoutSubviews() {
    Rect b = bounds();
    background_->setFrame(b);
    border_->setFrame({0, b.size.height - 1, b.size.width, 1});
    double cancelWidth = showsCancel_ ? 60 : 0;
    // In a 320 by 44 bar the field sits at 8, 8 and is 304 wide, or 244 with Cancel, which then
    // starts at 260, 8 points past the field's end.
    field_->setFrame({8, (b.size.height - 28) / 2, b.size.width - 16 - cancelWidth, 28});
    cancel_->setFrame({b.size.width - cancelWidth, 0, cancelWidth, b.size.height});
}

bool SearchBar::textFieldShouldBeginEditing(TextField&) {
    auto d = delegate();
    // Without a delegate editing is allowed; the same holds for text changes below.
    return !d || d->searchBarShouldBeginEditing(*this);
}

void SearchBar::textFieldDidBeginEditing(TextField&) {
    if (auto d = delegate()) d->searchBarTextDidBeginEditing(*this);
}

void SearchBar::textFieldDidEndEditing(TextField&) {
    if (auto d = delegate()) d->searchBarTextDidEndEditing(*this);
}

bool SearchBar::textFieldShouldChangeCharactersInRange(TextField&, text::Range r, const std::string& s) {
    auto d = delegate();
    return !d || d->searchBarShouldChangeTextInRange(*this, r, s);
}

bool SearchBar::textFieldShouldReturn(TextField&) {
    if (auto d = delegate()) d->searchBarSearchButtonClicked(*this);
    return true;
}

}  // namespace platform
