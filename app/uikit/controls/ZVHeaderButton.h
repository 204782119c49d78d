#pragma once
// A header button: made at (x, y) it sits headerBarTopOffset lower, below the status bar;
// its content flashes and fades back in when tapped; it styles itself from its style's
// "font", "imageForStateNormal" and "imageForSelectedState" and the header button colours.
#include <memory>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "app/uikit/controls/ZVUIButton.h"

class ZVHeaderButton : public ZVUIButton, public SelfSkinChangeProtocol {
public:
    static constexpr double kFadeDuration = 0.5;

    explicit ZVHeaderButton(const platform::Rect& frame);
    // The same button; the names tell the side it is made for.
    static std::shared_ptr<ZVHeaderButton> initLeftBtnWithFrame(const platform::Rect& frame);
    static std::shared_ptr<ZVHeaderButton> initRightBtnWithFrame(const platform::Rect& frame);
    std::string className() const override { return "ZVHeaderButton"; }

    void touchBtn();
    void showBtn();
    void hideBtn();
    bool ifHighlight() const { return ifHighlight_; }
    void setIfHighlight(bool h) { ifHighlight_ = h; }

    bool selfSkinChange(const std::string& style) override;

private:
    bool ifHighlight_ = false;
};
