#pragma once
// A tab bar with skin pictures for its first, middle and last buttons and skin colours
// for the titles: the contact filter's expandable mode and the skin page's mode recolour
// the titles on every click.
#include <memory>
#include <optional>

#include "app/uikit/controls/BaseTabBar.h"
#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/foundation/Value.h"

class HeadTabBar : public BaseTabBar, public SelfSkinChangeProtocol {
public:
    using BaseTabBar::BaseTabBar;
    std::string className() const override { return "HeadTabBar"; }

    static std::shared_ptr<HeadTabBar> initWithFrame(const platform::Rect& frame, int buttonCount);

    void clickTabIndex(int index) override;
    bool selfSkinChange(const std::string& style) override;
    // A line 1 high under the button (at button width × index + 1).
    void drawBottomLineAtButton(const platform::View& button, int index, const platform::Color& color);

    bool expandableHeadTabBar() const { return expandable_; }
    void setExpandableHeadTabBar(bool e) { expandable_ = e; }
    bool changeSkinHeadTabBar() const { return changeSkin_; }
    void setChangeSkinHeadTabBar(bool c) { changeSkin_ = c; }
    const platform::Value::Dictionary& operDic() const { return operDic_; }

private:
    platform::Color colorOf(const char* key);
    bool expandable_ = false, changeSkin_ = false;
    platform::Value::Dictionary operDic_;
};
