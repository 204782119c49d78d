/*
 * Builds a full-width panel of stacked buttons at the bottom edge of the screen and reports its
 * closing to a weakly held delegate. The constructor's order of adding buttons fixes the indexes
 * that the delegate later receives. Both a tap and a dismissal from code end in close(), and only
 * the tap announces a click first.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/dispatch/SequenceChecker.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace platform {

ActionSheet::ActionSheet(const std::string& title, std::weak_ptr<ActionSheetDelegate> delegate,
                         const std::optional<std::string>& cancelButtonTitle,
                         const std::optional<std::string>& destructiveButtonTitle,
                         const std::vector<std::string>& otherButtonTitles)
    : title_(title), delegate_(std::move(delegate)) {
    setBackgroundColor(Color::white(0.9));
    auto label = std::make_shared<Label>();
    label->setText(title);
    label->setFont(Font::systemFont(13));
    label->setTextColor(Color::grayColor());
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(std::nullopt);
    titleLabel_ = label;
    if (destructiveButtonTitle) {
        // Added before the others so that it gets index 0. With a destructive title, two others
        // and a cancel title the indexes are 0, 1 and 2, and 3.
        destructiveIndex_ = addButtonWithTitle(*destructiveButtonTitle);
        for (auto& v : buttonViews()[size_t(destructiveIndex_)]->subviews())
            if (auto l = std::dynamic_pointer_cast<Label>(v)) l->setTextColor(Color::redColor());
    }
    for (auto& t : otherButtonTitles) addButtonWithTitle(t);
    if (cancelButtonTitle) cancelIndex_ = addButtonWithTitle(*cancelButtonTitle);
}

// An index outside the existing buttons is ignored, so the button must have been added first. Only
// the mark and the colour change; the button keeps its index and place.
void ActionSheet::setDestructiveButtonIndex(int index) {
    auto& buttons = buttonViews();
    if (index < 0 || size_t(index) >= buttons.size()) return;
    destructiveIndex_ = index;
    for (auto& v : buttons[size_t(index)]->subviews())
        if (auto l = std::dynamic_pointer_cast<Label>(v)) l->setTextColor(Color::redColor());
}

void ActionSheet::layoutPanel() {
    adopt(titleLabel_);
    Rect screen = Screen::mainScreen().bounds();
    double y = 0;
    // Without a title the label takes no room and the buttons start at the top of the panel.
    if (!title_.empty()) {
        titleLabel_->setFrame({0, 0, screen.size.width, 44});
        y = 44;
    }
    auto& b = buttonViews();
    for (size_t i = 0; i < b.size(); ++i) {
        // Sets the cancel button apart by 8 points more than the 1 point left after each button.
        if (int(i) == cancelIndex_) y += 8;
        b[i]->setFrame({0, y, screen.size.width, kButtonHeight});
        y += kButtonHeight + 1;
    }
    // The summed height places the panel against the bottom edge. A title and three buttons, the
    // last one cancel, give 44 + 3 * 45 + 8 = 187.
    setFrame({0, screen.size.height - y, screen.size.width, y});
}

void ActionSheet::showInView(const std::shared_ptr<View>&) {
    checkOnMainThread("ActionSheet::showInView");
    present();
}

void ActionSheet::close(int index) {
    if (!isVisible()) return;
    // Holds a reference until the end, since leaving the screen or a delegate callback may drop
    // the last other one.
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    if (auto d = delegate()) d->actionSheetWillDismissWithButtonIndex(*this, index);
    removeFromScreen();
    // The delegate is locked afresh, because it may have been replaced or destroyed during
    // willDismiss.
    if (auto d = delegate()) d->actionSheetDidDismissWithButtonIndex(*this, index);
}

void ActionSheet::buttonTapped(int index) {
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, index);
    // If the click callback already dismissed the sheet, the visibility check in close() keeps the
    // dismissal from being reported twice.
    close(index);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool) {
    checkOnMainThread("ActionSheet::dismissWithClickedButtonIndex");
    close(index);
}

}  // namespace platform
