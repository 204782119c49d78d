#pragma once
// A section of function rows: a panel as wide as the screen with a line along its top and
// bottom, stacking its visible rows 56 points apart. The per-type operations act on the
// first row of that type and do nothing without one.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/account/ui/centre/CenterOperateCellAction.h"

class CenterOperateSectionAction {
public:
    explicit CenterOperateSectionAction(platform::View& host);

    void addOperateInfo(const CenterOperateInfo& info);
    double getSectionHeight() const;
    void clearHighlightState();
    void setOriginY(double y);
    // Lays out the visible rows and sizes the panel (hidden when none is visible).
    void adjustHeight();
    void setOperateHidden(bool hidden, int type);
    void setDotType(int dotType, int num, int type);
    void setTitle(const std::string& title, int type);
    void setSubTitle(const std::string& subtitle, int type);
    void setSubTitleAlpha(double alpha, int type);
    // Badges from the guide points, and the unread feedback count on the help row; a badge
    // is never taken away here.
    void refreshPelhamPush();
    std::optional<std::string> getGuidePointId(int type) const;
    void setSkinChange();

    const std::shared_ptr<platform::View>& bgView() const { return bgView_; }
    const std::vector<std::shared_ptr<CenterOperateCellAction>>& operateArray() const { return operateArray_; }

private:
    CenterOperateCellAction* find(int type) const;

    std::shared_ptr<platform::View> bgView_, topLine_, bottomLine_;
    std::vector<std::shared_ptr<CenterOperateCellAction>> operateArray_;
};
