#pragma once
// The personal centre: the head for the account state, an optional market banner under it
// and the function rows, which alone scroll. Scrolling collapses the banner first, then
// shrinks the head, whose figures fade into the rows. The page asks the account store for
// fresh minutes, data bonus and photo while it is built and shows what the store tells;
// it rebuilds itself when the account state changes and records how long it was on screen.
#include <memory>
#include <string>

#include "app/account/ui/centre/CenterOperateManager.h"
#include "app/account/ui/centre/HeadViewMarketIcon.h"
#include "app/account/ui/centre/PCHeadViewDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ScrollView.h"
#include "app/uikit/pages/FennickViewController.h"

class HeadViewFactory;
class MarketViewFactory;

class PersonalCenterController : public FennickViewController,
                                 public PCHeadViewDelegate,
                                 public HeadViewMarketDelegate,
                                 public CenterOperateManagerDelegate,
                                 public platform::ScrollViewDelegate {
public:
    PersonalCenterController();
    ~PersonalCenterController() override;
    std::string className() const override { return "PersonalCenterController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void refreshView();
    void forceToChangeHeadView() override { refreshView(); }
    void adjustHeight();
    void checkVoipDataOnline();
    void skinChanged();
    void goBack() override;
    void jumpToMarketAction() override;
    void setInTime();
    void setIndexRecord();

    void scrollViewDidScroll(platform::ScrollView& scroll) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scroll) override;
    void scrollViewDidEndDragging(platform::ScrollView& scroll, bool willDecelerate) override;

    const std::shared_ptr<platform::ScrollView>& rootScroll() const { return rootScroll_; }
    const std::shared_ptr<platform::View>& marketFrame() const { return marketFrame_; }
    const std::shared_ptr<CenterOperateManager>& operateManager() const { return centerOperateManager_; }
    HeadViewFactory& headViewFactory() const { return *headViewFactory_; }
    MarketViewFactory& marketViewFactory() const { return *marketViewFactory_; }
    double standardYoffset() const { return standardYoffset_; }

private:
    std::shared_ptr<PersonalCenterController> self();
    // Shows what a refresh of the account store brought.
    void accountChanged(const platform::Notification& note);

    std::unique_ptr<HeadViewFactory> headViewFactory_;
    std::unique_ptr<MarketViewFactory> marketViewFactory_;
    std::shared_ptr<CenterOperateManager> centerOperateManager_;
    int32_t pvInTime_ = 0;
    std::shared_ptr<platform::View> marketFrame_, settingFrame_;
    std::shared_ptr<platform::ScrollView> rootScroll_;
    double standardYoffset_ = 0;
    double marketYoffset_ = 0;
    std::vector<platform::NotificationCenter::Token> observers_;
};
