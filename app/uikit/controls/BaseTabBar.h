#pragma once
// A row of equally wide text buttons of which one is selected, told to a delegate. The
// selected button is the disabled one, so a second tap on it does nothing. Buttons are
// (W − p) / n wide, whole points, with gaps of p / (n − 1) (none for a single button).
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

class ZVUIButton;

class BaseTabBarDelegate {
public:
    virtual ~BaseTabBarDelegate() = default;
    virtual void onClickAtIndexBar(int index) = 0;
};

class BaseTabBar : public platform::View {
public:
    using View::View;
    std::string className() const override { return "BaseTabBar"; }

    // Null for a count below 1 (a bar needs a button).
    static std::shared_ptr<BaseTabBar> initWithFrame(const platform::Rect& frame, int buttonCount,
                                                     double widthPadding = 0, int fontSize = 16);

    // Title i for button i, for as many titles as there are buttons.
    virtual void tabBarTitle(const std::vector<std::string>& titles);
    void clickItem(platform::View& button);
    // Selects tab k: every other button enabled, k as isEnableButtonAfterClick says; the
    // delegate hears k (also for an index outside the buttons).
    virtual void clickTabIndex(int index);
    virtual bool isEnableButtonAfterClick() const { return false; }

    const std::vector<std::shared_ptr<ZVUIButton>>& buttonArray() const { return buttons_; }
    void setButtonArray(std::vector<std::shared_ptr<ZVUIButton>> b) { buttons_ = std::move(b); }
    std::shared_ptr<BaseTabBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BaseTabBarDelegate> d) { delegate_ = std::move(d); }

protected:
    // Builds the buttons (the bar must be owned by a shared_ptr).
    bool build(int buttonCount, double widthPadding, int fontSize);

private:
    std::vector<std::shared_ptr<ZVUIButton>> buttons_;
    std::weak_ptr<BaseTabBarDelegate> delegate_;
};
