#pragma once
// The picker's contact row: face, name, in search results the formatted number with the
// matched characters coloured, and a tick mark at the right. A tap (setCheckImage) turns
// the mark over and reports the new state to the row's delegate, which keeps the real check
// state. In single-check mode the mark keeps its colour and the report carries the row.
// Main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/calllog/ui/BaseContactCell.h"

class ContactCacheDataModel;
class SearchItemModel;
class SelectViewProtocalDelegate;

class SelectCellView : public BaseContactCell {
public:
    using BaseContactCell::BaseContactCell;
    std::string className() const override { return "SelectCellView"; }
    std::string describeContent() const override;

    static std::shared_ptr<SelectCellView> initWithStyle(platform::TableViewCellStyle style,
                                                         const std::optional<std::string>& reuseIdentifier);

    // Fills the row from a contact of the picker list (no number line).
    void refreshDefault(const std::shared_ptr<ContactCacheDataModel>& contact, bool isCheck);
    // Derived rows may draw the contact their own way.
    virtual void refreshDefault(const std::shared_ptr<ContactCacheDataModel>& contact, bool isCheck, bool isShowNumber);
    // Fills the row from a search hit, with the number line.
    void refreshSearchData(const std::shared_ptr<SearchItemModel>& hit, bool isCheck);
    void loadPersonData(const std::shared_ptr<platform::Image>& face, platform::text::Range numberRange,
                        const std::vector<int32_t>* nameRange, bool showNumber);

    // Turns the tick over and reports it.
    void setCheckImage();
    void hideBottomLine();
    void showBottomLine();
    void setSelected(bool selected, bool animated = false) override { TableViewCell::setSelected(selected, animated); }
    void layoutSubviews() override;

    int32_t personID() const { return personID_; }
    bool isChecked() const { return isChecked_; }
    const std::string& fullName() const { return fullName_; }
    const std::string& attrName() const { return attrName_; }
    const std::string& m_main_number() const { return mainNumber_; }
    bool needShowNumber() const { return needShowNumber_; }
    bool isSingleCheckMode() const { return isSingleCheckMode_; }
    void setIsSingleCheckMode(bool single) { isSingleCheckMode_ = single; }
    std::shared_ptr<SelectViewProtocalDelegate> select_delegate() const { return delegate_.lock(); }
    void setSelect_delegate(std::weak_ptr<SelectViewProtocalDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<platform::Label>& select_image_view() const { return mark_; }
    const std::shared_ptr<platform::Label>& rowBottomLine() const { return line_; }

protected:
    void setPersonID(int32_t id) { personID_ = id; }
    void setIsChecked(bool checked) { isChecked_ = checked; }
    void setFullName(std::string name) { fullName_ = std::move(name); }
    void setAttrName(std::string text) { attrName_ = std::move(text); }
    void setM_main_number(std::string number) { mainNumber_ = std::move(number); }
    // Lays out the row's own views (after making it).
    void build();

private:
    void colourMark();

    int32_t personID_ = 0;
    bool isChecked_ = false;
    std::string fullName_, attrName_, mainNumber_;
    std::weak_ptr<SelectViewProtocalDelegate> delegate_;
    std::shared_ptr<platform::Label> mark_;
    bool needShowNumber_ = false;
    bool isSingleCheckMode_ = false;
    std::shared_ptr<platform::Label> line_;
};
