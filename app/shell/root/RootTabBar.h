#pragma once
// The root page's tab bar: one button per tab, sized by the tabs' weights, a selection
// indicator, the dial button's fold/unfold look, a badge counting the contacts who use the
// product, and page-view timing of the tab pages and of the root page as a whole. It moves
// the paging view itself, then tells its delegate. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/voip/ZuviMembersManager.h"
#include "platform/ui/View.h"

class RootScrollView;
class RootTabBar;
class ZVUIButton;
namespace platform {
class ImageView;
class Label;
class ViewController;
}  // namespace platform

// One tab of the root page.
struct RootTab {
    std::string text_for_tab;  // localised title
    std::string style;         // skin style of its button
    std::shared_ptr<platform::ViewController> viewController;
    int weight = 1;  // share of the bar's width
};

class RootTabBarDelegate {
public:
    virtual ~RootTabBarDelegate() = default;
    virtual RootTab attrForTabAtIndex(unsigned index) = 0;
    virtual int getSelectedControllerIndex() = 0;
    virtual void customTabBarClickedButtonAtIndex(RootTabBar& bar, unsigned index) = 0;
};

class RootTabBar : public platform::View, public ZuvisChangeDelegate {
public:
    // Seconds the bar ignores touches after the dial pad's delete key emptied the input.
    static constexpr double kDisableSeconds = 0.5;

    // Observers registered (the bar must be owned by a shared_ptr).
    static std::shared_ptr<RootTabBar> initWithFrame(const platform::Rect& frame);
    explicit RootTabBar(const platform::Rect& frame);
    ~RootTabBar() override;
    std::string className() const override { return "RootTabBar"; }

    void loadItemWithCount(unsigned count);
    std::shared_ptr<ZVUIButton> buttonAtIndex(unsigned index);
    void setButtonEdgeInsets(ZVUIButton& button);
    void addAlertLabel();

    void touchDownAction(ZVUIButton& button);
    void touchUpInsideAction(ZVUIButton& button);
    void otherTouchesAction(ZVUIButton& button);

    void selectButtonAtIndex(int index);
    void firstSelectButtonAtIndex(int index);
    // As a touch-down on that button.
    void selectTabAtIndex(int index);
    void setButtonSelect();
    void setButtonUnSelect() {}
    void dimAllButtonsExcept(const ZVUIButton* button);

    // 0 dial pad shown, 1 dial pad hidden, 2 another tab chosen.
    int dialButtonState() const { return dialButtonState_; }
    void setDialButtonState(int state, bool force = false);
    void doWhenPhonePadShow() { setDialButtonState(0); }
    void doWhenPhonePadHide() { setDialButtonState(1); }
    // The tab index string of a jump broadcast; anything but "0", "1" or "2" is ignored.
    void goToIndexPage(const std::string& index);
    void disableForAWhile();
    void enableClick() { disable_ = false; }
    bool isDisabled() const { return disable_; }

    void refreshVoipOn();
    // The badge's text for a product-user count ("999" from 1000 on) and its font size.
    static std::string badgeText(int32_t count);
    static double badgeFontSize(const std::string& text);
    void onZuviChanges() override { refreshVoipOn(); }
    void onSkinChange();
    void refreshEnterForeground();
    void refreshEnterBackground();

    void rootViewAppear();
    void rootViewDisappear();
    void setIndexInTime(int index);
    void setIndexRecord(int index);
    void setTotalInTime();
    void setTotalIndexRecord();
    // The page name of the page-view records of a tab ("" outside 0–2).
    static std::string pageName(int index);

    void drawRect(const platform::Rect& rect) override;

    const std::vector<std::shared_ptr<ZVUIButton>>& buttons() const { return buttons_; }
    std::shared_ptr<platform::Label> contactNumberLabel() const { return contactNumberLabel_; }
    std::shared_ptr<platform::ImageView> shadowImageView() const { return shadowImageView_; }
    int userSelectedChannelID() const { return userSelectedChannelID_; }
    std::shared_ptr<RootTabBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<RootTabBarDelegate> d) { delegate_ = std::move(d); }
    int scrollViewSelectedChannelID() const { return scrollViewSelectedChannelID_; }
    void setScrollViewSelectedChannelID(int id) { scrollViewSelectedChannelID_ = id; }
    std::shared_ptr<RootScrollView> rootScrollView() const { return rootScrollView_.lock(); }
    void setRootScrollView(std::weak_ptr<RootScrollView> v) { rootScrollView_ = std::move(v); }

private:
    void observe();
    int indexOf(const ZVUIButton& button) const;
    void select(int index, bool first);

    int userSelectedChannelID_ = 1;
    bool shouldRespondTo_ = false;
    std::vector<std::shared_ptr<ZVUIButton>> buttons_;
    std::shared_ptr<platform::Label> contactNumberLabel_;
    std::shared_ptr<platform::ImageView> shadowImageView_;
    int sumWeight_ = 0;
    int dialButtonState_ = 2;
    bool disable_ = false;
    std::array<int32_t, 3> pvTimeArray_{};
    int32_t totalPVTime_ = 0;
    std::weak_ptr<RootTabBarDelegate> delegate_;
    int scrollViewSelectedChannelID_ = 0;
    std::weak_ptr<RootScrollView> rootScrollView_;
    std::vector<std::string> tabTitles_;
};
