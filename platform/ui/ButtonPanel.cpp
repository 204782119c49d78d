/*
 * Runs panels of buttons in one shared alert window, made on first use and then reused. A button's
 * title and view sit at the same index in two lists, and a tap passes that index to the subclass
 * through buttonTapped. The list of shown panels runs back to front: presenting appends to it and
 * brings up the window for the first panel, removal erases from it and hides the window after the
 * last. Buttons may be added before or after presenting, as adopt skips them while the panel has
 * no owner and present tries them again.
 */
#include "platform/ui/ButtonPanel.h"

#include <algorithm>

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

namespace platform {

// One titled button of a panel; reports a tap that ends inside it.
class PanelButton : public View {
public:
    PanelButton(ButtonPanel* panel, int index, const std::string& title) : panel_(panel), index_(index) {
        label_ = std::make_shared<Label>();
        label_->setText(title);
        label_->setTextAlignment(TextAlignment::Center);
        label_->setTextColor(Color::rgba(0, 0.48, 1));
        label_->setFont(Font::systemFont(17));
        label_->setBackgroundColor(std::nullopt);
        setBackgroundColor(Color::white(0.97));
    }
    std::string className() const override { return "AlertButton"; }
    std::string describeContent() const override { return "title=\"" + label_->text() + "\""; }
    void layoutSubviews() override { label_->setFrame(bounds()); }
    void didMoveToSuperview() override {
        // The label joins here, not in the constructor, where no shared_ptr owns the button yet;
        // the check keeps a second move from adding it again.
        if (!label_->superview()) addSubview(label_);
        label_->setFrame(bounds());
    }
    void touchesBegan(const TouchList&, const Event&) override { setBackgroundColor(Color::white(0.85)); }
    void touchesCancelled(const TouchList&, const Event&) override { setBackgroundColor(Color::white(0.97)); }
    void touchesEnded(const TouchList& touches, const Event& event) override {
        setBackgroundColor(Color::white(0.97));
        if (touches.empty() || !pointInside(touches.front()->locationInView(this), &event)) return;
        // The panel may go away in the call.
        auto keep = std::static_pointer_cast<View>(panel_->shared_from_this());
        panel_->buttonTapped(index_);
    }
    std::shared_ptr<Label> label_;

private:
    ButtonPanel* panel_;  // the panel owns this button
    int index_;
};

namespace {
// The alert window and the panels it shows; main thread only.
std::shared_ptr<Window>& alertWindow() {
    static std::shared_ptr<Window> w;
    return w;
}
std::vector<std::shared_ptr<ButtonPanel>>& shown() {
    static std::vector<std::shared_ptr<ButtonPanel>> v;
    return v;
}
}  // namespace

ButtonPanel::ButtonPanel() = default;
ButtonPanel::~ButtonPanel() = default;

int ButtonPanel::addButtonWithTitle(const std::string& title) {
    // Taken before the push, so the first button gets 0; entries are never removed, so an index
    // stays valid for the panel's life.
    int index = int(titles_.size());
    titles_.push_back(title);
    auto b = std::make_shared<PanelButton>(this, index, title);
    buttons_.push_back(b);
    adopt(b);
    if (visible_) layoutPanel();
    return index;
}

std::string ButtonPanel::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= int(titles_.size())) return "";
    return titles_[size_t(index)];
}

std::shared_ptr<View> ButtonPanel::buttonViewWithTitle(const std::string& title) const {
    for (size_t i = 0; i < titles_.size(); ++i)
        if (titles_[i] == title) return buttons_[i];
    return nullptr;
}

void ButtonPanel::adopt(const std::shared_ptr<View>& v) {
    // Views made in a constructor are added once the panel is owned.
    if (!weak_from_this().expired() && v->superview().get() != this) addSubview(v);
}

void ButtonPanel::present() {
    if (visible_) return;
    for (auto& b : buttons_) adopt(b);
    auto& w = alertWindow();
    if (!w) {
        w = std::make_shared<Window>(Screen::mainScreen().bounds());
        w->setWindowLevel(Window::kLevelAlert);
        w->setBackgroundColor(Color::white(0, 0.4));
    }
    // Set on each presentation, since the window outlives its panels and the screen's bounds may
    // differ from when it was made.
    w->setFrame(Screen::mainScreen().bounds());
    auto self = std::static_pointer_cast<ButtonPanel>(shared_from_this());
    shown().push_back(self);
    visible_ = true;
    w->addSubview(self);
    layoutPanel();
    // For a second panel the count is 2 and the window is already up, so it is not made key again.
    if (shown().size() == 1) w->makeKeyAndVisible();
}

void ButtonPanel::removeFromScreen() {
    if (!visible_) return;
    // Cleared before the view leaves the window, so a nested call made from there returns at once.
    visible_ = false;
    auto self = std::static_pointer_cast<ButtonPanel>(shared_from_this());  // lives through the call
    removeFromSuperview();
    auto& s = shown();
    std::erase(s, self);
    // Closing one of two panels leaves the window up for the other.
    if (s.empty() && alertWindow()) {
        alertWindow()->setHidden(true);
        // Give the keyboard-taking window back its key status.
        auto windows = Window::visibleWindows();
        if (!windows.empty()) windows.back()->makeKeyWindow();
    }
}

std::shared_ptr<ButtonPanel> ButtonPanel::frontmost() { return shown().empty() ? nullptr : shown().back(); }

std::vector<std::shared_ptr<ButtonPanel>> ButtonPanel::visiblePanels() { return shown(); }

void ButtonPanel::dismissAllWithoutCallbacks() {
    // A copy, because removeFromScreen erases from the list that would be walked.
    auto all = shown();
    for (auto& p : all) p->removeFromScreen();
}

}  // namespace platform
