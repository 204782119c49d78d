/*
 * Lays out a fixed-width alert from top to bottom and reports its closing to a weakly held
 * delegate. Title, message, text fields, accessory view and buttons each advance a running height,
 * which finally gives the panel its size and position. Changing the style or accessory while the
 * alert shows runs the layout again. Taps and dismissals from code meet in close(), which does
 * nothing unless the alert is visible.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/SequenceChecker.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasurer.h"

namespace platform {

AlertView::AlertView(const std::string& title, const std::string& message, std::weak_ptr<AlertViewDelegate> delegate,
                     const std::optional<std::string>& cancelButtonTitle,
                     const std::vector<std::string>& otherButtonTitles)
    : title_(title), message_(message), delegate_(std::move(delegate)) {
    setBackgroundColor(Color::white(0.97));
    setCornerRadius(7);
    setClipsToBounds(true);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setText(title);
    titleLabel_->setFont(Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setBackgroundColor(std::nullopt);
    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setText(message);
    messageLabel_->setFont(Font::systemFont(13));
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setBackgroundColor(std::nullopt);
    // The cancel button is added first and so takes index 0. Without one, the other buttons start
    // at 0 and cancelIndex_ stays -1.
    if (cancelButtonTitle) cancelIndex_ = addButtonWithTitle(*cancelButtonTitle);
    for (auto& t : otherButtonTitles) addButtonWithTitle(t);
}

AlertView::~AlertView() = default;

std::string AlertView::describeContent() const { return "title=\"" + title_ + "\" message=\"" + message_ + "\""; }

// Replaces the fields even when the style is unchanged, so text typed so far is lost and pointers
// from textFieldAtIndex() no longer refer to the alert's fields.
void AlertView::setAlertViewStyle(AlertViewStyle s) {
    style_ = s;
    for (auto& f : fields_) f->removeFromSuperview();
    fields_.clear();
    // No field for the default style, two for login and password, one for either single-input
    // style.
    int n = s == AlertViewStyle::Default ? 0 : s == AlertViewStyle::LoginAndPasswordInput ? 2 : 1;
    for (int i = 0; i < n; ++i) {
        auto f = std::make_shared<TextField>(Rect{0, 0, kWidth - 30, 28});
        f->setBorderStyle(TextFieldBorderStyle::Line);
        f->setBackgroundColor(Color::whiteColor());
        f->setFont(Font::systemFont(13));
        // The second field exists only in the login style, where it is the password; the login
        // field at index 0 stays readable.
        f->setSecureTextEntry(s == AlertViewStyle::SecureTextInput || i == 1);
        fields_.push_back(f);
        adopt(f);
    }
    if (isVisible()) layoutPanel();
}

void AlertView::setAccessoryView(std::shared_ptr<View> view) {
    // The old view has to leave the panel before its pointer is overwritten, or it would stay on
    // show beside the new one.
    if (accessory_) accessory_->removeFromSuperview();
    accessory_ = std::move(view);
    if (accessory_) adopt(accessory_);
    if (isVisible()) layoutPanel();
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const {
    if (index < 0 || index >= int(fields_.size())) return nullptr;
    return fields_[size_t(index)];
}

void AlertView::layoutPanel() {
    adopt(titleLabel_);
    adopt(messageLabel_);
    for (auto& f : fields_) adopt(f);
    double y = 19;
    double inner = kWidth - 32;
    auto& tm = TextMeasurer::shared();
    if (!title_.empty()) {
        // Measured at the label's own width of 270 - 32 = 238 points and rounded up, so that a
        // fractional height does not cut off the last line.
        double h = std::ceil(tm.sizeOfText(title_, titleLabel_->font(), inner).height);
        // Zero lifts the line limit, so the label can use the whole measured height.
        titleLabel_->setNumberOfLines(0);
        titleLabel_->setFrame({16, y, inner, h});
        y += h + 4;
    }
    if (!message_.empty()) {
        double h = std::ceil(tm.sizeOfText(message_, messageLabel_->font(), inner).height);
        messageLabel_->setNumberOfLines(0);
        messageLabel_->setFrame({16, y, inner, h});
        y += h;
    }
    for (auto& f : fields_) {
        // Each field takes 36 points of height, a gap of 8 and the field's 28.
        y += 8;
        f->setFrame({15, y, kWidth - 30, 28});
        y += 28;
    }
    if (accessory_) {
        adopt(accessory_);
        // The accessory keeps the size it came with and only its position is set, so it needs a
        // size beforehand. One 37 points wide lands at x = (270 - 37) / 2 = 116.5.
        const Size size = accessory_->frame().size;
        y += 8;
        accessory_->setFrame({(kWidth - size.width) / 2, y, size.width, size.height});
        y += size.height;
    }
    y += 19;
    auto& b = buttonViews();
    // Exactly two buttons share a row, 135 points each. Any other number is stacked at full width
    // in index order.
    if (b.size() == 2) {
        b[0]->setFrame({0, y, kWidth / 2, kButtonHeight});
        b[1]->setFrame({kWidth / 2, y, kWidth / 2, kButtonHeight});
        y += kButtonHeight;
    } else {
        for (auto& v : b) {
            v->setFrame({0, y, kWidth, kButtonHeight});
            y += kButtonHeight;
        }
    }
    // Above the keyboard while it shows.
    Rect screen = Screen::mainScreen().bounds();
    double bottom = Keyboard::shared().isVisible() ? screen.size.height - Keyboard::kHeight : screen.size.height;
    // Centred in the free height but never closer than 20 points to the top. With 568 points free
    // and a height of 150 the top is at 209; with 180 free the result would be 15 and is raised to
    // 20.
    setFrame({(screen.size.width - kWidth) / 2, std::max(20.0, (bottom - y) / 2), kWidth, y});
}

void AlertView::show() {
    checkOnMainThread("AlertView::show");
    present();
    if (!fields_.empty()) {
        fields_.front()->becomeFirstResponder();
        // Focusing the field can bring up the keyboard, and the panel's position depends on it, so
        // the layout is done again afterwards.
        layoutPanel();
    }
}

void AlertView::close(int index) {
    if (!isVisible()) return;
    // Keeps the alert alive to the end of the method, as removal from the screen or a callback may
    // release the last other reference.
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // Focus is given up while the fields are still on screen and before the delegate hears
    // anything.
    for (auto& f : fields_)
        if (f->isFirstResponder()) f->resignFirstResponder();
    if (auto d = delegate()) d->alertViewWillDismissWithButtonIndex(*this, index);
    removeFromScreen();
    // Locked a second time because willDismiss may have cleared or replaced the delegate.
    if (auto d = delegate()) d->alertViewDidDismissWithButtonIndex(*this, index);
}

void AlertView::buttonTapped(int index) {
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
    // When the click callback has already closed the alert, this call returns early and the
    // delegate hears of one dismissal only.
    close(index);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated) {
    checkOnMainThread("AlertView::dismissWithClickedButtonIndex");
    (void)animated;
    close(index);
}

// Other kinds of panel, such as action sheets, fail the cast and are left out; the alerts keep the
// order of visiblePanels().
std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() {
    std::vector<std::shared_ptr<AlertView>> out;
    for (auto& p : visiblePanels())
        if (auto a = std::dynamic_pointer_cast<AlertView>(p)) out.push_back(a);
    return out;
}

}  // namespace platform
