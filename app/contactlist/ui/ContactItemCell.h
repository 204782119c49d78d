#pragma once
// The row of one cached contact in the contact lists that are not search results: the
// base contact row's face and name, a second line chosen by the display type (0 and any
// other value nothing, 1 the note, 2 the creation time), the free-call user badge for a
// contact with a product-user number, a partial bottom separator, and taps handed to a
// delegate (each tap flips the contact's check flag in the cache). Main thread.
#include <memory>
#include <optional>
#include <string>

#include "app/calllog/ui/BaseContactCell.h"

class ContactCacheDataModel;
class ContactItemCell;

class ContactItemCellProtocol {
public:
    virtual ~ContactItemCellProtocol() = default;
    virtual void clickCell(ContactItemCell& cell) = 0;
};

class ContactItemCell : public BaseContactCell {
public:
    using BaseContactCell::BaseContactCell;
    std::string className() const override { return "ContactItemCell"; }

    // The person id is not kept, and the check flag is off in every list; the delegate
    // is held weakly; size is the row's (width, height).
    static std::shared_ptr<ContactItemCell> initWithStyle(platform::TableViewCellStyle style,
                                                          const std::optional<std::string>& reuseIdentifier,
                                                          int32_t personId, bool isRequiredCheck,
                                                          const std::shared_ptr<ContactItemCellProtocol>& delegate,
                                                          platform::Size size);

    // What the lists call: the contact becomes the row's record, then the row is filled.
    void setMemberCellDataWithCacheItemData(const std::shared_ptr<ContactCacheDataModel>& contact, int displayType);
    void setMemberCellData(const std::shared_ptr<ContactCacheDataModel>& contact, int displayType);
    // Name and number end 30 points before the screen edge (no badge).
    void resetFrame();
    // "Creation date: yyyy-MM-dd HH:mm" for a contact made over a year ago, else
    // "Creation date: MM-dd HH:mm"; empty without a readable creation date.
    std::string timeString() const;
    void updateCheckStatus(bool checked) { isChecked_ = checked; }
    bool isChecked() const { return isChecked_; }
    void showPartBLine();
    void hidePartBLine();
    void clickCell();
    bool selfSkinChange(const std::string& style) override;
    // A touch on a control inside the row (a list's photo-area button) is that control's.
    bool keepsTouchFromSelection(const platform::Touch& touch) const override;
    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;

    const std::shared_ptr<ContactCacheDataModel>& personData() const { return personData_; }
    const std::shared_ptr<platform::Label>& partBLine() const { return partBLine_; }
    platform::Rect frameSingle() const { return frameSingle_; }
    platform::Rect frameDouble() const { return frameDouble_; }

private:
    std::weak_ptr<ContactItemCellProtocol> delegate_;
    std::shared_ptr<ContactCacheDataModel> personData_;
    bool isChecked_ = false;
    std::shared_ptr<platform::Label> partBLine_;
    platform::Rect frameSingle_, frameDouble_;
};
