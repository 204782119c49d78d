#pragma once
// A column of choices rising from the bottom of the screen, shown in the alert window:
// other buttons first, then the destructive one marked red, the cancel button last and
// apart. A tap tells clickedButtonAtIndex, then willDismiss and didDismiss; closing from
// code tells only the last two. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ButtonPanel.h"

namespace platform {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet&, int index) { (void)index; }
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet&, int index) { (void)index; }
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet&, int index) { (void)index; }
};

class ActionSheet : public ButtonPanel {
public:
    static constexpr double kButtonHeight = 44;
    // Indexes: the destructive button (when given) is 0, then the others, then cancel.
    ActionSheet(const std::string& title, std::weak_ptr<ActionSheetDelegate> delegate,
                const std::optional<std::string>& cancelButtonTitle,
                const std::optional<std::string>& destructiveButtonTitle,
                const std::vector<std::string>& otherButtonTitles);
    std::string className() const override { return "ActionSheet"; }
    std::string describeContent() const override { return "title=\"" + title_ + "\""; }

    const std::string& title() const { return title_; }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> d) { delegate_ = std::move(d); }
    int cancelButtonIndex() const { return cancelIndex_; }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    // Marks an existing button as the destructive one (drawn red), where it stands.
    void setDestructiveButtonIndex(int index);

    // Shows over the screen whatever view is given.
    void showInView(const std::shared_ptr<View>& view);
    void dismissWithClickedButtonIndex(int index, bool animated);

protected:
    void buttonTapped(int index) override;
    void layoutPanel() override;

private:
    void close(int index);
    std::string title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    int cancelIndex_ = -1, destructiveIndex_ = -1;
    std::shared_ptr<View> titleLabel_;
};

}  // namespace platform
