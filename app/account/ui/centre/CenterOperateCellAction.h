#pragma once
// A function row, 56 points high: icon glyph, title, badge, right-aligned subtitle and
// arrow on a list button whose highlight stays until cleared. A press goes to the
// delegate with the row's type.
#include <memory>
#include <string>

#include "app/account/ui/centre/CenterOperateInfo.h"
#include "platform/ui/Geometry.h"

namespace platform {
class Label;
class View;
}  // namespace platform
class ScrollViewButton;

class CenterOperateCellAction : public std::enable_shared_from_this<CenterOperateCellAction> {
public:
    static constexpr double kRowHeight = 56;

    static std::shared_ptr<CenterOperateCellAction> initWithHostView(platform::View& host, const platform::Rect& area,
                                                                     const CenterOperateInfo& info);

    void setOriginY(double y);
    void setBottomLineHidden(bool hidden);
    void setViewHidden(bool hidden);
    void onButtonPressAction();
    // Kind 0 (or 3 with 0) hides the badge; 1 "NEW", 2 a dot, 3 the number in a circle.
    void setDotType(int type, int num);
    void setTitle(const std::string& title);
    void setSubTitle(const std::string& subtitle);
    void setSubTitleAlpha(double alpha);
    void clearHighlightState();
    void setSkinChange();

    bool ifHidden() const { return ifHidden_; }
    int type() const { return type_; }
    const std::string& guidePointId() const { return guidePointId_; }
    void setDelegate(std::weak_ptr<CenterOperateDelegate> d) { delegate_ = std::move(d); }

    const std::shared_ptr<ScrollViewButton>& bgButton() const { return bgButton_; }
    const std::shared_ptr<platform::Label>& iconLabel() const { return iconLabel_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& subtitleLabel() const { return subtitleLabel_; }
    const std::shared_ptr<platform::Label>& dotLabel() const { return dotLabel_; }
    const std::shared_ptr<platform::View>& bottomLine() const { return bottomLine_; }

private:
    void applyIconColor();

    std::shared_ptr<ScrollViewButton> bgButton_;
    std::shared_ptr<platform::Label> iconLabel_, titleLabel_, subtitleLabel_, dotLabel_, arrowLabel_;
    std::shared_ptr<platform::View> bottomLine_;
    std::string colorName_;
    bool ifHidden_ = false;
    int type_ = 0;
    std::string guidePointId_;
    std::weak_ptr<CenterOperateDelegate> delegate_;
};
