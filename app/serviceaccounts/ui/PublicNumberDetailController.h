#pragma once
// The page of one service account: its messages as cards, oldest at the top, under a
// header with the account's name and above its menu bar. It opens on the newest 20 stored
// messages; a pull down brings 20 older ones from the store and, where the store has run
// out, asks the service for the ones before the page's oldest message, stores them and
// shows them. Main thread; the service request runs on a global queue.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/serviceaccounts/PublicNumberMessage.h"
#include "app/serviceaccounts/PublicNumberModel.h"
#include "app/uikit/pages/FennickViewController.h"
#include "platform/ui/TableView.h"

namespace platform {
class ActivityIndicatorView;
}  // namespace platform

class ZVBottomBar;

// The pull-down indicator over the top of a table.
class PublicNumberRefreshControl : public platform::View {
public:
    static constexpr double kPullDistance = 60;
    explicit PublicNumberRefreshControl(const platform::Rect& frame) : platform::View(frame) {}
    static std::shared_ptr<PublicNumberRefreshControl> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "PublicNumberRefreshControl"; }
    void beginRefreshing();
    void endRefreshing();
    bool isRefreshing() const { return refreshing_; }

private:
    std::shared_ptr<platform::ActivityIndicatorView> spinner_;
    bool refreshing_ = false;
};

class PublicNumberDetailController : public FennickViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
public:
    static constexpr int kPageSize = 20;
    static constexpr const char* kCellId = "fuwuhao_detail";

    PublicNumberDetailController() = default;
    std::string className() const override { return "PublicNumberDetailController"; }

    // Set before the view is loaded.
    void setModel(const PublicNumberModel& model);
    const PublicNumberModel& model() const { return model_; }

    void loadView() override;
    // The pull-down's action: older messages from the store, else from the service.
    void refresh();
    // The back button's action (the header's back button runs it): pops the page, animated.
    void gobackBtnPressed();
    void gotoBack() override { gobackBtnPressed(); }
    // Deletion mode: keeps the shown list without the chosen messages and marks those
    // deleted; or shows the full list again.
    void confirmDelete();
    void backNormalMode();
    // Deletion mode's state: the list shown, the full list and the chosen messages.
    void setDeletionState(std::vector<PublicNumberMessage> shown, std::vector<PublicNumberMessage> full,
                          std::vector<PublicNumberMessage> chosen);

    const std::vector<PublicNumberMessage>& publicNumberMesssages() const { return messages_; }
    bool moreData() const { return moreData_; }
    const std::optional<PublicNumberMessage>& firstMsg() const { return firstMsg_; }
    const std::shared_ptr<platform::TableView>& displayTableView() const { return table_; }
    const std::shared_ptr<PublicNumberRefreshControl>& refreshControl() const { return refreshControl_; }
    const std::shared_ptr<ZVBottomBar>& bottomBar() const { return bottomBar_; }

    // Table.
    bool implements(platform::TableOptional option) const override;
    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                   platform::IndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath indexPath) override;
    // A drag released past the pull distance starts the refresh.
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;

private:
    void requestMessagesFromNetwork();
    void storedFromNetwork();
    // Reads the page before `firstMsg` into loadMoreMessages; puts them in front and
    // reloads. Returns how many came.
    size_t prependOlder();

    PublicNumberModel model_;
    bool moreData_ = true;
    std::vector<PublicNumberMessage> loadMoreMessages_;
    std::vector<PublicNumberMessage> tempMessages_;
    std::vector<PublicNumberMessage> deleteMessages_;
    std::optional<PublicNumberMessage> firstMsg_;
    std::vector<PublicNumberMessage> messages_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<PublicNumberRefreshControl> refreshControl_;
    std::shared_ptr<ZVBottomBar> bottomBar_;
    std::shared_ptr<platform::View> cancelButton_;
    std::shared_ptr<platform::View> confirmButton_;
};
