#pragma once
// A row of the group selector: the group's name and a check box at the right.
#include <memory>
#include <optional>
#include <string>

#include "app/uikit/rows/FennickTableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class GroupSelectorCell : public FennickTableViewCell {
public:
    using FennickTableViewCell::FennickTableViewCell;
    std::string className() const override { return "GroupSelectorCell"; }
    static std::shared_ptr<GroupSelectorCell> initWithStyle(platform::TableViewCellStyle style,
                                                            const std::optional<std::string>& reuseIdentifier);

    // The check box shows ticked or not.
    void setSelectorImage(bool ticked);
    bool hightLight() const { return hightLight_; }
    const std::shared_ptr<platform::Label>& groupNameLabel() const { return groupNameLabel_; }
    const std::shared_ptr<platform::ImageView>& selectorImageview() const { return selectorImageview_; }

protected:
    void setUp(bool useDefaultSelectedBackgroundColor) override;

private:
    std::shared_ptr<platform::ImageView> selectorImageview_;
    std::shared_ptr<platform::Label> groupNameLabel_;
    bool hightLight_ = false;
};
