/*
 * Holds the records for sections and items, the list view that displays them, the page around it
 * and the callback that receives the result. Each section and item carries an integer key, and a
 * tick is reported as a pair of these keys. The list view serves as data source and delegate of
 * its own table and as delegate of its cells. Page and list view should be created through their
 * static functions, which do the wiring.
 */
#pragma once
// The modal page on which the user ticks entries grouped in titled sections and confirms
// with "Done". The ticks are written into the caller's own item records as the user taps,
// so "Cancel" closes without undoing them; callers read the records in checkFinish.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/uikit/rows/CommonDataCell.h"
#include "platform/ui/TableView.h"
#include "app/uikit/pages/FennickViewController.h"

class HeaderBar;
class ZVHeaderButton;
namespace platform {
class Label;
}

// One row with its key and tick. It is handled through shared_ptr so that the caller, the page and
// the list view all work on the same record.
class MultiSelectItemData {
public:
    MultiSelectItemData(int data, std::optional<std::string> text, bool isChecked)
        : is_checked(isChecked), data(data), text(std::move(text)) {}
    static std::shared_ptr<MultiSelectItemData> initWithData(int data, std::optional<std::string> text, bool checked) {
        return std::make_shared<MultiSelectItemData>(data, std::move(text), checked);
    }
    bool is_checked = false;
    // Should be unique within a section: items with equal keys are ticked and cleared together.
    int data = 0;
    // When this and shownText are both unset, or the chosen one is empty, the row shows the
    // section's title.
    std::optional<std::string> text;
    // What the row shows when it differs from `text` (a number in the display grouping).
    std::optional<std::string> shownText;
};

class MultiSelectSectionData {
public:
    using Items = std::vector<std::shared_ptr<MultiSelectItemData>>;
    MultiSelectSectionData(int data, std::string text, Items items)
        : data(data), text(std::move(text)), items(std::move(items)) {}
    static std::shared_ptr<MultiSelectSectionData> initWithData(int data, std::string text, Items items) {
        return std::make_shared<MultiSelectSectionData>(data, std::move(text), std::move(items));
    }
    // Should be unique among the sections of a page, because a tick goes to the first section with
    // the key.
    int data = 0;
    std::string text;
    // A copy of the caller's list; the item records are shared.
    Items items;
};

using MultiSelectSections = std::vector<std::shared_ptr<MultiSelectSectionData>>;

// Must be owned by a shared_ptr, since creating a cell calls shared_from_this to register the list
// as its delegate.
class CommonMultiSelectTableView : public platform::View,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public CommonDataCellDelegate {
public:
    // Used both for the header view's frame and for the height reported to the table, so the two
    // stay equal.
    static constexpr double kSectionHeaderHeight = 23;
    static constexpr double kShowDuration = 0.2;

    static std::shared_ptr<CommonMultiSelectTableView> initWithFrame(const platform::Rect& frame,
                                                                     MultiSelectSections dataList, bool animateIn);
    // Public so that make_shared can reach it. On its own it leaves table_ null and the list
    // empty; initWithFrame does the rest.
    explicit CommonMultiSelectTableView(const platform::Rect& frame);
    std::string className() const override { return "CommonMultiSelectTableView"; }
    void animatedShow();

    const MultiSelectSections& dataList() const { return dataList_; }
    // Replaces the sections only. The table is not told, so rows already on screen stay as they
    // are until it asks again.
    void setDataList(MultiSelectSections list) { dataList_ = std::move(list); }
    const std::shared_ptr<platform::TableView>& tableView() const { return table_; }

    bool implements(platform::TableOptional option) const override;
    int numberOfSections(platform::TableView&) override { return static_cast<int>(dataList_.size()); }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    double heightForHeaderInSection(platform::TableView&, int) override { return kSectionHeaderHeight; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;

    // First section with the key wins; every item of it with the entry key takes the state.
    void checkChanged(bool checked, int mainData, int subData) override;

private:
    MultiSelectSections dataList_;
    std::shared_ptr<platform::TableView> table_;
};

class CommonMultiSelectProtocol {
public:
    virtual ~CommonMultiSelectProtocol() = default;
    // Receives every section with every item, ticked or not; the receiver picks out those with
    // is_checked set.
    virtual void checkFinish(const MultiSelectSections& sections) = 0;
};

class CommonMultiSelectTableViewController : public FennickViewController {
public:
    CommonMultiSelectTableViewController() : FennickViewController(PageView::Own) {}
    static std::shared_ptr<CommonMultiSelectTableViewController> initWithStyle(
        platform::TableViewStyle style, MultiSelectSections data, std::weak_ptr<CommonMultiSelectProtocol> delegate,
        const std::string& title, bool needAnimateOut);
    std::string className() const override { return "CommonMultiSelectTableViewController"; }

    void goToBack();
    void finishSelect();

    // Null once the delegate has been destroyed, so test the result before use.
    std::shared_ptr<CommonMultiSelectProtocol> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CommonMultiSelectProtocol> d) { delegate_ = std::move(d); }
    const MultiSelectSections& data_list() const { return data_list_; }
    // Changes what checkFinish will receive. The list view keeps the vector it was given when the
    // page was built.
    void setData_list(MultiSelectSections list) { data_list_ = std::move(list); }
    bool animateOut() const { return animateOut_; }
    const std::shared_ptr<ZVHeaderButton>& cancelButton() const { return cancel_; }
    const std::shared_ptr<ZVHeaderButton>& doneButton() const { return done_; }
    const std::shared_ptr<CommonMultiSelectTableView>& listView() const { return list_; }

private:
    void build(const std::string& title);
    MultiSelectSections data_list_;
    // Weak, so an open page does not keep its delegate alive.
    std::weak_ptr<CommonMultiSelectProtocol> delegate_;
    // Applies to both ways out, as finishSelect closes through goToBack.
    bool animateOut_ = true;
    // Null until initWithStyle has built the page, as is list_ below.
    std::shared_ptr<ZVHeaderButton> cancel_, done_;
    std::shared_ptr<CommonMultiSelectTableView> list_;
};
