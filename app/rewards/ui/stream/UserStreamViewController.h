#pragma once
// The bonus history of one bonus type (1 data traffic, 2 free-call minutes): a header bar
// with a refresh button, the newest 100 stored events, newest first, and an empty-state
// view. A refresh asks the server for what is new on the service-request queue and shows
// the stored list again when something arrived.
#include <memory>
#include <string>

#include "app/account/ui/topsection/VoipTopSectionHeaderBar.h"
#include "app/foundation/history/ZuviHistoryManager.h"
#include "platform/ui/Color.h"
#include "platform/ui/TableView.h"
#include "app/uikit/pages/FennickViewController.h"

class UserStreamViewController : public FennickViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public VoipTopSectionHeaderBarProtocol {
public:
    static constexpr int kMaxRows = 100;
    static constexpr double kRowHeight = 72;
    static constexpr double kHeaderHeight = 45;

    // Keeps the three values and loads the stored events of the type at once.
    static std::shared_ptr<UserStreamViewController> initWithBonusTypeAndHeaderTitleBgColor(
        int bonusType, const std::string& headerTitle, const platform::Color& bgColor);
    UserStreamViewController(int bonusType, std::string headerTitle, const platform::Color& bgColor);
    std::string className() const override { return "UserStreamViewController"; }

    void loadView() override;
    void viewDidLoad() override;

    int bonusType() const { return bonusType_; }
    void setBonusType(int type) { bonusType_ = type; }
    const std::string& headerTitle() const { return headerTitle_; }
    const platform::Color& bgColor() const { return bgColor_; }
    const ZuviHistoryManager& manager() const { return manager_; }

    // Refresh: the server's new events of the type, then the stored list again.
    void getHistory();

    void gotoBack() override;
    void headerButtonAction() override { getHistory(); }

    bool implements(platform::TableOptional option) const override;
    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                   platform::IndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath indexPath) override;

    const std::shared_ptr<VoipTopSectionHeaderBar>& headBar() const { return headBar_; }
    const std::shared_ptr<platform::TableView>& streamTableView() const { return streamTableView_; }
    const std::shared_ptr<platform::View>& noThingsView() const { return noThingsView_; }

private:
    void showList(std::vector<C2CHistoryInfo> events);

    int bonusType_;
    std::string headerTitle_;
    platform::Color bgColor_;
    ZuviHistoryManager manager_;
    std::shared_ptr<VoipTopSectionHeaderBar> headBar_;
    std::shared_ptr<platform::TableView> streamTableView_;
    std::shared_ptr<platform::View> noThingsView_;
};
