#pragma once
// A scrolling table of rows in sections, built from a data source and shaped by a delegate.
// Optional methods of both are called only when their implements() answers yes, so one
// object can stand between a table and its real source and answer as that source does.
// Only the rows in view have cells: cells leaving the view go to a pool by reuse
// identifier and come back through dequeueReusableCellWithIdentifier. A touch that ends on
// a row selects it (unless a pan took the touch or the cell keeps it); one that ends below
// the rows or on no row is a background touch, told to the delegate.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/ScrollView.h"

namespace platform {

class TableView;
class TableViewCell;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

struct IndexPath {
    int section = 0;
    int row = 0;
    bool operator==(const IndexPath&) const = default;
    auto operator<=>(const IndexPath&) const = default;
};

// The optional methods of a data source and a delegate.
enum class TableOptional {
    // Data source.
    NumberOfSections,
    TitleForHeaderInSection,
    TitleForFooterInSection,
    SectionIndexTitles,
    SectionForSectionIndexTitle,
    CanEditRow,
    CommitEditingStyle,
    CanMoveRow,
    MoveRow,
    // Delegate.
    HeightForRow,
    HeightForHeaderInSection,
    HeightForFooterInSection,
    ViewForHeaderInSection,
    ViewForFooterInSection,
    WillDisplayCell,
    ShouldHighlightRow,
    WillSelectRow,
    DidSelectRow,
    WillDeselectRow,
    DidDeselectRow,
    EditingStyleForRow,
    TitleForDeleteConfirmationButton,
    AccessoryButtonTapped,
    DidTouchBackground,
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // Which optional methods this object answers; none by default.
    virtual bool implements(TableOptional) const { return false; }

    virtual int numberOfRowsInSection(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) = 0;

    virtual int numberOfSections(TableView&) { return 1; }
    virtual std::optional<std::string> titleForHeaderInSection(TableView&, int) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooterInSection(TableView&, int) { return std::nullopt; }
    virtual std::vector<std::string> sectionIndexTitles(TableView&) { return {}; }
    virtual int sectionForSectionIndexTitle(TableView&, const std::string&, int index) { return index; }
    virtual bool canEditRowAtIndexPath(TableView&, IndexPath) { return true; }
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath) {}
    virtual bool canMoveRowAtIndexPath(TableView&, IndexPath) { return false; }
    virtual void moveRow(TableView&, IndexPath from, IndexPath to) {
        (void)from;
        (void)to;
    }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // Which optional methods this object answers; none by default.
    virtual bool implements(TableOptional) const { return false; }

    virtual double heightForRowAtIndexPath(TableView&, IndexPath) { return 44; }
    virtual double heightForHeaderInSection(TableView&, int) { return 0; }
    virtual double heightForFooterInSection(TableView&, int) { return 0; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
    virtual bool shouldHighlightRowAtIndexPath(TableView&, IndexPath) { return true; }
    // Another row to select instead, or nothing to select none.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath ip) { return ip; }
    virtual void didSelectRowAtIndexPath(TableView&, IndexPath) {}
    virtual std::optional<IndexPath> willDeselectRowAtIndexPath(TableView&, IndexPath ip) { return ip; }
    virtual void didDeselectRowAtIndexPath(TableView&, IndexPath) {}
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, IndexPath) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButton(TableView&, IndexPath) { return "Delete"; }
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView&, IndexPath) {}
    // A touch ended on the table's background (no row under it).
    virtual void didTouchBackground(TableView&, Point) {}
};

class TableView : public ScrollView {
public:
    explicit TableView(TableViewStyle style = TableViewStyle::Plain);
    TableView(const Rect& frame, TableViewStyle style);
    ~TableView() override;
    std::string className() const override { return "TableView"; }

    TableViewStyle style() const { return style_; }

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle s) {
        separatorStyle_ = s;
        setNeedsDisplay();
    }
    // The colour of the lines between rows; the default grey until set.
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& c) {
        separatorColor_ = c;
        setNeedsDisplay();
    }

    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kDefaultSectionHeaderHeight = 22;
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h);
    // Used for sections with a header (footer) title or view when the delegate gives no height.
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double h) { sectionHeaderHeight_ = h; }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double h) { sectionFooterHeight_ = h; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> d);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setTableDelegate(std::weak_ptr<TableViewDelegate> d);

    // Views above the first and below the last section (their heights are kept).
    std::shared_ptr<View> tableHeaderView() const { return tableHeader_; }
    void setTableHeaderView(std::shared_ptr<View> v);
    std::shared_ptr<View> tableFooterView() const { return tableFooter_; }
    void setTableFooterView(std::shared_ptr<View> v);
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v);

    // Asks the data source again for everything; the offset stays where it can.
    void reloadData();
    int numberOfSections() const { return int(sections_.size()); }
    int numberOfRowsInSection(int section) const;
    int numberOfRows() const;

    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Cells made by data sources so far that have not been destroyed (diagnostics).
    size_t pooledCellCount() const;

    // Geometry, in content coordinates.
    Rect rectForSection(int section) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;
    Rect rectForRowAtIndexPath(IndexPath ip) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point p) const;
    // No row lies under the point (headers, footers, the space below the rows).
    bool isBackgroundPoint(Point p) const { return !indexPathForRowAtPoint(p); }
    std::vector<IndexPath> indexPathsForRowsInRect(const Rect& r) const;

    // Cells in view.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath ip) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::shared_ptr<View> headerViewForSection(int section) const;

    void scrollToRowAtIndexPath(IndexPath ip, TableViewScrollPosition position, bool animated);

    // Selection from code tells the delegate nothing.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool allowsMultipleSelection() const { return allowsMultiple_; }
    void setAllowsMultipleSelection(bool a) { allowsMultiple_ = a; }
    bool allowsSelectionDuringEditing() const { return allowsDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool a) { allowsDuringEditing_ = a; }
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    void selectRowAtIndexPath(std::optional<IndexPath> ip, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath ip, bool animated);

    // Editing.
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);
    bool canEditRow(IndexPath ip);
    TableViewCellEditingStyle editingStyleForRow(IndexPath ip);
    // Puts the table's edit mode and the row's delete control on a cell it shows.
    void showEditing(TableViewCell& cell, IndexPath ip);
    // Hands a row's change (its editing style) to the source.
    void commitEditingForRow(IndexPath ip);
    // The row whose delete confirmation button shows: after a tap on its delete control in
    // edit mode, or a left swipe on a row the source lets delete. A tap on the button
    // commits the deletion; a touch anywhere else on the table only hides it.
    std::optional<IndexPath> deleteConfirmationRow() const { return confirmRow_; }
    void showDeleteConfirmation(IndexPath ip);
    void hideDeleteConfirmation();

    // Changes the source has made; the table catches up at once (row animations are not
    // drawn). Between beginUpdates and endUpdates it catches up once at the end.
    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& ips, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& ips, TableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& ips, TableViewRowAnimation animation);
    void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);

    // Section index.
    std::vector<std::string> sectionIndexTitles() const { return indexTitles_; }
    // A touch on index title i: scrolls to the section the source names for it.
    void touchSectionIndexTitle(int index);

    void layoutSubviews() override;
    std::shared_ptr<View> hitTest(Point point, const Event* event) override;
    void didMoveToSuperview() override;
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void touchesCancelled(const TouchList& touches, const Event& event) override;

protected:
    void contentOffsetDidChange() override;

private:
    class RowSwipe;
    struct Section {
        int rows = 0;
        double top = 0, headerHeight = 0, footerHeight = 0;
        std::vector<double> rowTops;  // one more than rows: the end of the last row
        std::optional<std::string> headerTitle, footerTitle;
    };
    bool sourceImplements(TableOptional m) const;
    bool delegateImplements(TableOptional m) const;
    void computeGeometry();
    void layoutCells();
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void showSelectionState(const std::shared_ptr<TableViewCell>& cell, IndexPath ip);
    void afterChange(std::optional<int> section, int fromRow);
    std::shared_ptr<TableViewCell> cellUnderTouch(const Touch& touch) const;
    void selectByTouch(IndexPath ip);
    bool swipeDeletes(IndexPath ip);
    std::string deleteConfirmationTitle(IndexPath ip);
    void commitDeleteConfirmation();
    bool valid(IndexPath ip) const;
    double contentHeight() const;

    TableViewStyle style_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgba(200 / 255.0, 199 / 255.0, 204 / 255.0, 1);
    double rowHeight_ = kDefaultRowHeight;
    double sectionHeaderHeight_ = kDefaultSectionHeaderHeight, sectionFooterHeight_ = kDefaultSectionHeaderHeight;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    std::shared_ptr<View> tableHeader_, tableFooter_, backgroundView_;

    std::vector<Section> sections_;
    bool loaded_ = false;
    int updateDepth_ = 0;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
    std::map<int, std::shared_ptr<View>> headers_, footers_;
    std::vector<IndexPath> selected_;
    std::vector<std::string> indexTitles_;
    bool allowsSelection_ = true, allowsMultiple_ = false, allowsDuringEditing_ = false, editing_ = false;
    // The touch being followed for selection.
    std::optional<IndexPath> touchRow_;
    bool touchOnBackground_ = false;
    Point touchPoint_;
    std::optional<IndexPath> confirmRow_;
    // The touch that hid a delete confirmation selects nothing.
    bool touchHidConfirmation_ = false;
    std::shared_ptr<RowSwipe> rowSwipe_;
};

}  // namespace platform
