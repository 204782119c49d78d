#pragma once
// The picker's search-result list: one section of picker rows, one per hit, each showing
// the tick its owner keeps. Rows report ticks to this list, which forwards them unchanged
// to its owner. In single-check mode the rows report with themselves attached and the owner
// is asked with the row. Reused by other pickers with their own rows. Main thread.
#include <memory>
#include <string>

#include "app/contactlist/ui/SelectModel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class SearchItemModel;
class SearchResultModel;

class SelectSearchResultView : public platform::View,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public SelectViewProtocalDelegate {
public:
    static constexpr double kRowHeight = 56;
    static constexpr const char* kCellIdentifier = "cell_search_select";

    explicit SelectSearchResultView(const platform::Rect& frame);
    ~SelectSearchResultView() override;
    std::string className() const override { return "SelectSearchResultView"; }
    static std::shared_ptr<SelectSearchResultView> initWithArrayAndFrame(std::shared_ptr<SearchResultModel> result,
                                                                         const platform::Rect& frame);

    // Shows the result (nil: no rows).
    void refreshMyResult(std::shared_ptr<SearchResultModel> result);
    void refreshView();

    // Towards the rows.
    void selectItem(const SelectModel& model) override;
    void selectItemWithObject(const SelectModel& model, SelectCellView& row) override;
    bool isSelectedPersonInSearchWithObject(int32_t personID, SelectCellView& row);

    bool implements(platform::TableOptional m) const override;
    int numberOfSections(platform::TableView&) override { return 1; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) override;
    std::optional<platform::IndexPath> willSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override;
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    void scrollViewWillBeginDragging(platform::ScrollView&) override;

    const std::shared_ptr<platform::TableView>& m_tableview() const { return table_; }
    const std::shared_ptr<SearchResultModel>& result_arr() const { return result_; }
    bool isSingleCheckMode() const { return singleCheck_; }
    void setIsSingleCheckMode(bool single) { singleCheck_ = single; }
    std::shared_ptr<SelectViewProtocalDelegate> select_delegate() const { return delegate_.lock(); }
    void setSelect_delegate(std::weak_ptr<SelectViewProtocalDelegate> d) { delegate_ = std::move(d); }

    // The hit of a row, or null.
    std::shared_ptr<SearchItemModel> hitAt(int row) const;

protected:
    // Derived lists make their own rows (reused under kCellIdentifier).
    virtual std::shared_ptr<SelectCellView> makeRow();

private:
    void build();
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<SearchResultModel> result_;
    bool singleCheck_ = false;
    std::weak_ptr<SelectViewProtocalDelegate> delegate_;
};
