#pragma once
// One row of a contact page: the value in large type (wrapping), its label under it and,
// on phone rows, a message button and a call pictogram at the right; the FaceTime row
// shows its mark, which a tap passes to the row. Lays itself out for its text's height.
// Main thread only.
#include <cstdint>
#include <memory>

#include "platform/ui/TableViewCell.h"

class ContactInfoCellModel;
class ScrollViewButton;
namespace platform {
class Label;
}

class ContactInfoCellProtocol {
public:
    virtual ~ContactInfoCellProtocol() = default;
    virtual void onCellRightButtonPressed(const std::shared_ptr<ContactInfoCellModel>& model) = 0;
};

class ContactInfoCell : public platform::TableViewCell {
public:
    static constexpr double kLeastRowHeight = 66;
    static constexpr double kGreatestTextHeight = 100;

    // The person colour is taken once, from personId (the page's contact; negative on a
    // number's page).
    static std::shared_ptr<ContactInfoCell> initWithStyleReuseIdentifierContactInfoCellModelPersonId(
        platform::TableViewCellStyle style, const std::string& reuseIdentifier,
        std::shared_ptr<ContactInfoCellModel> model, int32_t personId);
    using platform::TableViewCell::TableViewCell;
    std::string className() const override { return "ContactInfoCell"; }

    // The height a row of other kinds than the number and FaceTime rows takes for its text.
    static double rowHeightForText(const std::string& text);
    // The value's height for a measured text height: at most 100, rounded up, at least 20.
    static double textHeightForMeasured(double measured);

    void refreshView(std::shared_ptr<ContactInfoCellModel> model);
    void showButton();
    void adjustHeight();
    void showBottomLine();
    void hideBottomLine();
    void onCellRightButtonPressed();

    std::shared_ptr<ContactInfoCellProtocol> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ContactInfoCellProtocol> d) { delegate_ = std::move(d); }

    const std::shared_ptr<ContactInfoCellModel>& model() const { return model_; }
    const std::shared_ptr<platform::Label>& mainLabel() const { return mainLabel_; }
    const std::shared_ptr<platform::Label>& subLabel() const { return subLabel_; }
    const std::shared_ptr<ScrollViewButton>& rightButton() const { return rightButton_; }
    const std::shared_ptr<platform::Label>& rightMiddleIcon() const { return rightMiddleIcon_; }
    const std::shared_ptr<platform::View>& bottomLine() const { return bottomLine_; }

private:
    void build(int32_t personId);

    std::shared_ptr<ContactInfoCellModel> model_;
    std::shared_ptr<platform::Label> mainLabel_;
    std::shared_ptr<platform::Label> subLabel_;
    std::shared_ptr<ScrollViewButton> rightButton_;
    std::shared_ptr<platform::Label> rightMiddleIcon_;
    std::shared_ptr<platform::View> bottomLine_;
    std::weak_ptr<ContactInfoCellProtocol> delegate_;
};
