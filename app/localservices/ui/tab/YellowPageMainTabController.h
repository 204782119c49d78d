#pragma once
// The local-services tab: the header (title, personal-centre icon, service-account
// button), the list whose sections, rows and cells all come from the home-page data
// manager, the pull-up footer that asks for further coupon pages, and a dimming layer over
// the list while the search bar is edited. It decides when the index is loaded: the local
// index file and the cached network index when the tab is first chosen, a network refresh
// (activity data, the downloadable index file, the first coupon page) at most every 600 s
// or at once after a city change, further coupon pages on a pull-up. The local-services
// store fetches and parses on background queues; the page only publishes and reloads. A second kind of instance
// (`setNotHome(true)` before its view is built) shows a back button and no service-account
// button, and leaves the search bar's dimming layer to the tab.
#include <functional>
#include <memory>
#include <string>

#include "app/account/ui/centre/base/EntranceIcon.h"
#include "app/localservices/ui/LoadMoreTableFooterView.h"
#include "app/localservices/ui/SearchCellView.h"
#include "platform/ui/TableView.h"
#include "app/uikit/pages/FennickViewController.h"

class HeaderBar;
class IndexData;
class PublicNumberCenterView;
class ZVHeaderButton;
namespace platform {
class Button;
class Label;
class TapGestureRecognizer;
}  // namespace platform

// Posted when the local-services tab is chosen: the tab's first load waits for it.
inline constexpr const char* N_SELECTED_YELLOWPAGE = "N_SELECTED_YELLOWPAGE";

class YellowPageMainTabController : public FennickViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public LoadMoreTableFooterDelegate,
                                    public EntranceIconDelegate,
                                    public YPAccessoryControl {
public:
    // Seconds between two network refreshes of the tab.
    static constexpr int32_t kReloadGateSeconds = 600;
    static constexpr double kCouponWaitSeconds = 0.5;

    YellowPageMainTabController() : FennickViewController(PageView::Own) {}
    ~YellowPageMainTabController() override;
    std::string className() const override { return "YellowPageMainTabController"; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

    bool notHome() const { return notHome_; }
    void setNotHome(bool notHome) { notHome_ = notHome; }

    // Notification handlers.
    void initLoad();
    void loadData();
    void loadIndexData();
    void loadIndexDataFailed();
    void cityChanged();
    void loadCouponData();
    void loadCouponDataFailed();
    void updateYPRedHint();
    void getPelhamToast();
    void onNotiBecomeActive() { getPelhamToast(); }

    void addUITableView();
    void controlAccessoryView(double alpha) override;
    void hideKeyboard();
    void onEntranceClick() override;
    void gobackBtnPressed();
    void reloadTableViewDataSource();
    void doneLoadingTableViewData();

    // Table.
    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    bool implements(platform::TableOptional option) const override;
    void scrollViewDidScroll(platform::ScrollView&) override;
    void scrollViewDidEndDragging(platform::ScrollView&, bool willDecelerate) override;

    // Footer.
    void loadMoreTableFooterDidTriggerRefresh(LoadMoreTableFooterView&) override { reloadTableViewDataSource(); }
    bool loadMoreTableFooterDataSourceIsLoading(LoadMoreTableFooterView&) override { return reloading_; }

    const std::shared_ptr<EntranceIcon>& personalCenterButton() const { return personalCenterButton_; }
    const std::shared_ptr<PublicNumberCenterView>& pnCenter() const { return pnCenter_; }
    const std::shared_ptr<ZVHeaderButton>& backButton() const { return backButton_; }
    const std::shared_ptr<platform::TableView>& all_content_view() const { return allContentView_; }
    const std::shared_ptr<LoadMoreTableFooterView>& load_more_foot_view() const { return loadMoreFootView_; }
    const std::shared_ptr<platform::Button>& accessoryView() const { return accessoryView_; }
    const std::shared_ptr<IndexData>& localData() const { return localData_; }
    bool displayed() const { return displayed_; }
    int32_t loadTime() const { return loadTime_; }
    platform::Rect savedFrame() const { return savedFrame_; }
    bool reloading() const { return reloading_; }

private:
    std::weak_ptr<YellowPageMainTabController> weakSelf();
    void observe();
    // Runs the page's operation on the main thread with the page still there.
    void onMain(void (YellowPageMainTabController::*op)());
    void finishCouponPage(bool added);

    std::shared_ptr<EntranceIcon> personalCenterButton_;
    std::shared_ptr<PublicNumberCenterView> pnCenter_;
    std::shared_ptr<ZVHeaderButton> backButton_;
    std::shared_ptr<platform::TableView> allContentView_;
    std::shared_ptr<LoadMoreTableFooterView> loadMoreFootView_;
    std::shared_ptr<platform::Button> accessoryView_;
    std::shared_ptr<platform::TapGestureRecognizer> keyboardTap_;
    std::shared_ptr<IndexData> localData_;
    bool notHome_ = false;
    bool displayed_ = false;
    int32_t loadTime_ = -1;
    platform::Rect savedFrame_;
    bool reloading_ = false;
    // What the last coupon answer left the footer showing (NoMore or Failed; Normal when
    // none). The index is laid out on its own queue and may make the footer after the
    // answer came: the new footer starts in this state.
    int couponFooterState_ = LoadMoreTableFooterView::Normal;
};
