#pragma once
// A settings row of the hand-laid-out settings pages: a switch, a number field of at most
// six characters, an operation button or a check button, each reporting what the user
// does to an observer together with the row's key. Main thread.
#include <memory>
#include <string>

#include "app/uikit/rows/FennickTableViewCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"

namespace platform {
class Label;
class Switch;
}  // namespace platform

class CustomTextField;
class ZVUIButton;

inline constexpr const char* N_HIDE_KEYBOARD_TEXTFIELD = "N_HIDE_KEYBOARD_TEXTFIELD";
inline constexpr const char* N_SHOW_KEYBOARD_TEXTFIELD = "N_SHOW_KEYBOARD_TEXTFIELD";

// Every report is optional: an observer hears only what it overrides.
class SettingCellDelegate {
public:
    virtual ~SettingCellDelegate() = default;
    virtual void changeSwitchWithKey(bool on, const std::string& key) {
        (void)on;
        (void)key;
    }
    virtual void textChangedWithKey(const std::string& text, const std::string& key) {
        (void)text;
        (void)key;
    }
    // The text trimmed of white space and line ends at both ends.
    virtual void textDidEndEditingWithKey(const std::string& text, const std::string& key) {
        (void)text;
        (void)key;
    }
    virtual void touchOperationButton(const std::string& key) { (void)key; }
    virtual void touchCheckButtonWithKey(bool checked, const std::string& key) {
        (void)checked;
        (void)key;
    }
};

class SettingCellView : public FennickTableViewCell, public platform::TextFieldDelegate {
public:
    enum CellType : int { kSwitch = 1, kNumberField = 2, kOperationButton = 3, kCheckButton = 4 };
    static constexpr int kCheckButtonTag = 100;
    static constexpr size_t kMaxNumberLength = 6;

    using FennickTableViewCell::FennickTableViewCell;
    ~SettingCellView() override;
    std::string className() const override { return "SettingCellView"; }

    static std::shared_ptr<SettingCellView> initWithStyleReuseIdentifierWithCellTypeCellPosition(
        platform::TableViewCellStyle style, const std::optional<std::string>& reuseIdentifier, int cellType,
        int position);
    // In the single position.
    static std::shared_ptr<SettingCellView> initWithStyleReuseIdentifierWithCellType(
        platform::TableViewCellStyle style, const std::optional<std::string>& reuseIdentifier, int cellType);

    // Sets the check button without telling the observer.
    void setCheckedForCheckButtonTypeCell(bool checked);
    bool isChecked() const;
    // Ends editing of the number field (also on N_HIDE_KEYBOARD_TEXTFIELD).
    void hideKeyBoard();

    // The row's own labels (not the platform cell's); the detail label only in the
    // subtitle style.
    const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<platform::Label>& detailTextLabel() const { return detailTextLabel_; }
    const std::shared_ptr<CustomTextField>& rightTextField() const { return rightTextField_; }
    const std::shared_ptr<platform::Switch>& rightSwitch() const { return rightSwitch_; }
    const std::shared_ptr<ZVUIButton>& operationButton() const { return operationButton_; }
    const std::shared_ptr<ZVUIButton>& checkButton() const { return checkButton_; }
    std::shared_ptr<SettingCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SettingCellDelegate> d) { delegate_ = std::move(d); }
    const std::string& cellKey() const { return cellKey_; }
    void setCellKey(const std::string& key) { cellKey_ = key; }

    // Keeps the number field as high as the row, so that its text sits in the row's middle,
    // and right of the main label.
    void layoutSubviews() override;

    // Control targets.
    void setSwitch(platform::Switch& sw);
    void touchOperationButton();
    void touchCheckButton();

    // The number field's observer.
    void textFieldDidBeginEditing(platform::TextField& field) override;
    bool textFieldShouldChangeCharactersInRange(platform::TextField& field, platform::text::Range range,
                                                const std::string& replacement) override;
    void textFieldDidEndEditing(platform::TextField& field) override;

private:
    void initWithCellType(platform::TableViewCellStyle style, int cellType, int position);

    std::shared_ptr<platform::Label> textLabel_, detailTextLabel_;
    std::shared_ptr<CustomTextField> rightTextField_;
    std::shared_ptr<platform::Switch> rightSwitch_;
    std::shared_ptr<ZVUIButton> operationButton_, checkButton_;
    std::weak_ptr<SettingCellDelegate> delegate_;
    std::string cellKey_;
    platform::NotificationCenter::Token hideObserver_ = 0;
};
