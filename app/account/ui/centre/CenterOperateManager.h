#pragma once
// The personal centre's function rows under its head: free calls, data wallet, coupons,
// activity centre; skins and help; and, logged in, logout with the account number. The
// sections stack 30 points apart in one background view; a row's press runs its action
// (most through the login contract), reports the row's guide point clicked and clears its
// badge. The pages above this folder (help, gesture settings, dialling assistant, main
// settings) open through their routes; a route without a page opens nothing.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/account/ui/centre/CenterOperateSectionAction.h"

namespace platform {
class ViewController;
}

class CenterOperateManagerDelegate {
public:
    virtual ~CenterOperateManagerDelegate() = default;
    // After a logout: rebuild the page for the new account state.
    virtual void forceToChangeHeadView() = 0;
};

enum CenterOperateType {
    kOperateFreeCall = 0,
    kOperateDataPack = 1,
    kOperateCoupon = 2,
    kOperateActivity = 3,
    kOperateThemes = 4,
    kOperateHelp = 5,
    kOperateLogout = 6,
};

class CenterOperateManager : public CenterOperateDelegate, public std::enable_shared_from_this<CenterOperateManager> {
public:
    static std::shared_ptr<CenterOperateManager> initWithHostView(platform::View& host, const platform::Rect& area);

    void generateSection();
    void adjustHeight();
    static double getSectionOriginY(int y, int height);
    void refreshSettingData();
    void refreshPelhamPush();
    void setSubTitle(const std::string& subtitle, int type);
    void setSubTitleAlpha(double alpha, int type);
    void setDotType(int dotType, int num, int type);
    void setOperateHidden(bool hidden, int type);
    void clearHighlightState();
    void setSkinChange();
    void onOperatePress(int type) override;

    void jumpToVOIP();
    void jumpToFlow();
    void grace();
    void jumpToMarket();
    void skin();
    void help();
    void logout();
    void gestureDial();
    void dialAssistant();
    void setting();

    // The minutes sub-title: the number, or "9999+" from 10000.
    static std::string minutesText(int minutes);
    // The bonus sub-title ("%dMB"), empty when the row has none.
    static std::string bonusText();
    // The last 11 characters of the registered account name (all of a shorter one).
    static std::string accountText();

    const std::shared_ptr<platform::View>& bgView() const { return bgView_; }
    void setDelegate(std::weak_ptr<CenterOperateManagerDelegate> d) { delegate_ = std::move(d); }
    double contentHeight() const { return contentHeight_; }
    const std::vector<std::unique_ptr<CenterOperateSectionAction>>& sectionArray() const { return sectionArray_; }

private:
    void addFirstSection();
    void addSecondSection();
    void addThirdSection();
    void addSection(const std::vector<CenterOperateInfo>& infos);
    CenterOperateInfo info(int type, const char* glyph, const char* font, const std::string& title,
                           const char* guidePoint, const char* color) const;
    CenterOperateSectionAction& sectionFor(int type);
    static void push(const std::shared_ptr<platform::ViewController>& page);

    std::vector<std::unique_ptr<CenterOperateSectionAction>> sectionArray_;
    std::map<int, size_t> typeDic_;
    platform::Rect originFrame_;
    double contentHeight_ = 0;
    std::shared_ptr<platform::View> bgView_;
    std::weak_ptr<CenterOperateManagerDelegate> delegate_;
};
