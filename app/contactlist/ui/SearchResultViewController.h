#pragma once
// The contact search results shown over the all-contacts list while a search is typed:
// one plain section of search rows in the order of the hits. A tap on a row opens the
// contact's page; a long press on a row, or a tap on its photo area, opens the row's
// operation strip (the long-press mode for contact search results); dragging hides the
// keyboard. When any contact changes (from any thread) the owner is asked, on the main
// thread, to run the search again. Main thread otherwise.
#include <memory>
#include <optional>
#include <string>

#include "app/dialer/ui/operation/LongGestureStatusChangeDelegate.h"
#include "app/uikit/pages/FennickViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

class ContactSearchResultCell;
class LongGestureController;
class SearchResultModel;
// The owner of the results page (the all-contacts list).
class SearchResultViewDelegate {
public:
    virtual ~SearchResultViewDelegate() = default;
    virtual void resignKeyboard() = 0;
    // Runs the current search again; its result comes back through refreshMyResult.
    virtual void research() = 0;
    virtual void saveSearchText() {}
};

class SearchResultViewController : public FennickViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public LongGestureStatusChangeDelegate {
public:
    static constexpr double kRowHeight = 56;
    static constexpr double kOpenRowHeight = 112;
    // The long-press mode's type for contact search results.
    static constexpr int kLongGestureType = 4;

    SearchResultViewController();
    ~SearchResultViewController() override;
    std::string className() const override { return "SearchResultViewController"; }

    void viewDidLoad() override;
    void viewDidUnload() override;

    // Shows the result (nil: no rows), leaving the long-press mode.
    void refreshMyResult(std::shared_ptr<SearchResultModel> result);
    void refreshView();

    // Table source and delegate (the long-press controller stands between).
    bool implements(platform::TableOptional m) const override;
    int numberOfSections(platform::TableView&) override { return 1; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    // A touch on the table outside every row leaves the mode.
    void didTouchBackground(platform::TableView&, platform::Point) override { tapGestureHandler(); }
    void tapGestureHandler();

    // The row's photo-area button: opens that row's strip, or closes the open one. The
    // button carries its row as "section:row".
    void showOperView(const std::string& rowTitle);

    void enterLongGestureMode() override;
    void exitLongGestureMode() override;

    void registerPersonDataChangeNotification();
    void unregisterPersonDataChangeNotification();
    void doWhenPersonChangedOnMainThread();

    const std::shared_ptr<platform::TableView>& m_tableview() const { return tableView_; }
    const std::shared_ptr<SearchResultModel>& result_arr() const { return result_; }
    std::shared_ptr<SearchResultViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchResultViewDelegate> d) { delegate_ = std::move(d); }
    // Empty: rows are not reused.
    const std::optional<std::string>& CellIdentifier() const { return cellIdentifier_; }
    void setCellIdentifier(std::optional<std::string> id) { cellIdentifier_ = std::move(id); }
    // Null until the view is set up.
    const std::shared_ptr<LongGestureController>& longGestureController() const { return longGestureController_; }
    const std::shared_ptr<ContactSearchResultCell>& longModeCell() const { return longModeCell_; }

private:
    bool inLongMode() const;
    size_t hitCount() const;
    std::shared_ptr<SearchResultViewController> self();

    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<SearchResultModel> result_;
    std::weak_ptr<SearchResultViewDelegate> delegate_;
    std::optional<std::string> cellIdentifier_;
    std::shared_ptr<LongGestureController> longGestureController_;
    std::shared_ptr<ContactSearchResultCell> longModeCell_;
    std::optional<platform::NotificationCenter::Token> personObserver_;
};
