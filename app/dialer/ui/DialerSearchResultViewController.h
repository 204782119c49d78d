#pragma once
// The dial pad's search-result list: while something is typed, the hits of the newest
// keyword (only as many as fit above the keypad until the user scrolls), or three action
// rows when nothing was found. Taps run the settings' list-click action, swipes the row's
// swipe actions, and a long press opens the row's operation panel. Main thread only.
#include <memory>
#include <string>

#include "app/dialer/ui/operation/LongGestureStatusChangeDelegate.h"
#include "platform/ui/TableView.h"
#include "app/uikit/pages/FennickViewController.h"

class BaseContactCell;
class LongGestureController;
class PhonePadModel;

// The dial-pad page: performs the three rows offered when the search found nothing.
class DialerSearchResultViewControllerDelegate {
public:
    virtual ~DialerSearchResultViewControllerDelegate() = default;
    virtual void sendMessage() = 0;
    virtual void addContact() = 0;
    virtual void addToExistingContact() = 0;
};

class DialerSearchResultViewController : public FennickViewController,
                                         public platform::TableViewDataSource,
                                         public platform::TableViewDelegate,
                                         public LongGestureStatusChangeDelegate {
public:
    static constexpr double kRowHeight = 56;
    static constexpr double kLongModeRowHeight = 112;
    // Rows shown with the keypad up while the list has more hits.
    static constexpr int kFewHits = 3;

    static std::shared_ptr<DialerSearchResultViewController> init();
    DialerSearchResultViewController();
    ~DialerSearchResultViewController() override;
    std::string className() const override { return "DialerSearchResultViewController"; }

    void viewDidLoad() override;

    // Table source and delegate.
    bool implements(platform::TableOptional m) const override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    // A touch on the table outside every row.
    void didTouchBackground(platform::TableView&, platform::Point) override;
    void tapGestureHandler();

    // The long-press controller's status.
    void enterLongGestureMode() override;
    void exitLongGestureMode() override;
    void exitLongGestureModeWithHintButton() override;

    // Hide the keypad saving its state; put the saved state back.
    void hideKeyBoard();
    void restoreKeyBoard();

    // The row cap while the keypad shows, by the screen's extra height: 3, 5, 6 or 7.
    static int rowCapForScreen();

    const std::shared_ptr<platform::TableView>& result_tableview() const { return tableView_; }
    void setResult_tableview(std::shared_ptr<platform::TableView> t) { tableView_ = std::move(t); }
    const std::shared_ptr<PhonePadModel>& shared_phonepadmodel() const { return model_; }
    void setShared_phonepadmodel(std::shared_ptr<PhonePadModel> m) { model_ = std::move(m); }
    std::shared_ptr<DialerSearchResultViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DialerSearchResultViewControllerDelegate> d) { delegate_ = std::move(d); }
    const std::string& CellIdentifier() const { return cellIdentifier_; }
    void setCellIdentifier(std::string id) { cellIdentifier_ = std::move(id); }
    const std::string& currentCellName() const { return currentCellName_; }
    void setCurrentCellName(std::string name) { currentCellName_ = std::move(name); }
    bool old_phone_pad_state() const { return oldPhonePadState_; }
    const std::shared_ptr<LongGestureController>& longGestureController() const { return longGestureController_; }
    void setLongGestureController(std::shared_ptr<LongGestureController> c) { longGestureController_ = std::move(c); }
    const std::shared_ptr<BaseContactCell>& longModeCell() const { return longModeCell_; }
    void setLongModeCell(std::shared_ptr<BaseContactCell> c) { longModeCell_ = std::move(c); }

private:
    bool inLongMode() const;
    size_t hitCount() const;

    std::shared_ptr<PhonePadModel> model_;
    std::shared_ptr<platform::TableView> tableView_;
    std::weak_ptr<DialerSearchResultViewControllerDelegate> delegate_;
    std::string cellIdentifier_ = "SearchResultCell";
    std::string currentCellName_ = "SearchResultCell";
    bool oldPhonePadState_ = true;
    std::shared_ptr<LongGestureController> longGestureController_;
    std::shared_ptr<BaseContactCell> longModeCell_;
};
