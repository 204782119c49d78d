#pragma once
// The common ground of alerts and action sheets: a panel of titled buttons shown in the
// alert window (above every other window, over a dimmed backdrop), kept alive by that
// window while it shows. A tap on a button reports its index; closing from code reports
// nothing here (subclasses tell their delegates). Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class Label;

class ButtonPanel : public View {
public:
    ButtonPanel();
    ~ButtonPanel() override;

    // Returns the new button's index.
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return int(titles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    // The view of the button of that title (the first one), or nullptr.
    std::shared_ptr<View> buttonViewWithTitle(const std::string& title) const;

    bool isVisible() const { return visible_; }

    // The frontmost panel showing, or nullptr.
    static std::shared_ptr<ButtonPanel> frontmost();
    // Panels showing, back to front.
    static std::vector<std::shared_ptr<ButtonPanel>> visiblePanels();
    // Closes every panel without callbacks (tests).
    static void dismissAllWithoutCallbacks();

protected:
    // Puts the panel in the alert window / takes it out; both are idempotent.
    void present();
    void removeFromScreen();
    // Button i was tapped.
    virtual void buttonTapped(int index) = 0;
    // Lays out buttons; called after present and on changes.
    virtual void layoutPanel() = 0;
    const std::vector<std::shared_ptr<View>>& buttonViews() const { return buttons_; }
    const std::vector<std::string>& titles() const { return titles_; }
    // Adds a subview made before the panel had an owner, when it has one now.
    void adopt(const std::shared_ptr<View>& v);

private:
    friend class PanelButton;
    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<View>> buttons_;
    bool visible_ = false;
};

}  // namespace platform
