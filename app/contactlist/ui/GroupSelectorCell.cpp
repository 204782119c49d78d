/*
 * Lays out a selector row and switches its check box between two pictures. The inherited setUp
 * runs first, then the name label, the image view and the two backgrounds are added on top of its
 * result. The image view gets no picture there, so setSelectorImage has to be called to show
 * either state.
 */
#include "app/contactlist/ui/GroupSelectorCell.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<GroupSelectorCell> GroupSelectorCell::initWithStyle(platform::TableViewCellStyle style,
                                                                    const std::optional<std::string>& reuseIdentifier) {
    return make<GroupSelectorCell>(style, reuseIdentifier);
}

void GroupSelectorCell::setUp(bool useDefaultSelectedBackgroundColor) {
    FennickTableViewCell::setUp(useDefaultSelectedBackgroundColor);
    auto& resources = ZVDialerResourceManager::sharedManager();
    const double width = screenWidth();
    groupNameLabel_ = std::make_shared<platform::Label>(platform::Rect{15, 0, width - 75, 50});
    groupNameLabel_->setTextColor(resources.getUIColorFromNumberString(std::string("zv_color_grey_800")));
    groupNameLabel_->setBackgroundColor(platform::Color::clearColor());
    groupNameLabel_->setFont(platform::Font::systemFont(16));
    addSubview(groupNameLabel_);

    // The box ends 12.5 points from the right edge and is centred in a 50-point row. At width 320
    // it spans 282.5 to 307.5, clear of the label, which ends at 260.
    selectorImageview_ = std::make_shared<platform::ImageView>(platform::Rect{width - 45 + 7.5, 12.5, 25, 25});
    addSubview(selectorImageview_);

    auto background = std::make_shared<platform::View>(frame());
    background->setBackgroundColor(platform::Color::clearColor());
    setBackgroundView(background);
    auto selected = std::make_shared<platform::View>(frame());
    selected->setBackgroundColor(resources.getUIColorFromNumberString(std::string("zv_color_grey_400")));
    setSelectedBackgroundView(selected);
}

void GroupSelectorCell::setSelectorImage(bool ticked) {
    // The flag is stored even when there is no image view to draw it.
    hightLight_ = ticked;
    if (selectorImageview_)
        selectorImageview_->setImage(ZVDialerResourceManager::sharedManager().getImageByName(
            ticked ? "login_checked@2x.png" : "login_uncheck@2x.png"));
}
