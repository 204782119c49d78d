#pragma once
// An object that stands between a table and the data source and delegate it had: once
// installed it is the table's data source and delegate, answers what a subclass handles
// itself (claimed through handles()), and hands every other message to the previous data
// source or delegate, which keep answering as before. implements() is true when it, the
// previous data source or the previous delegate implements a message, so the table asks
// for nothing that no one answers. Removal gives the table both back. Main thread only.
#include <memory>

#include "platform/ui/TableView.h"

namespace platform {

class TableInterposer : public TableViewDataSource, public TableViewDelegate {
public:
    ~TableInterposer() override = default;

    // Becomes the table's data source and then its delegate, remembering the previous ones
    // (referred to, not owned). The interposer must be owned by `self`.
    static void interpose(const std::shared_ptr<TableInterposer>& self, const std::shared_ptr<TableView>& table);
    // Gives the table back its previous data source, then its previous delegate, where the
    // table still has this one; then forgets the table.
    void removeInterposer();

    std::shared_ptr<TableView> interposedTable() const { return table_.lock(); }
    std::shared_ptr<TableViewDataSource> previousDataSource() const { return previousSource_.lock(); }
    std::shared_ptr<TableViewDelegate> previousDelegate() const { return previousDelegate_.lock(); }

    bool implements(TableOptional m) const override;

    // Data source.
    int numberOfRowsInSection(TableView& t, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath ip) override;
    int numberOfSections(TableView& t) override;
    std::optional<std::string> titleForHeaderInSection(TableView& t, int section) override;
    std::optional<std::string> titleForFooterInSection(TableView& t, int section) override;
    std::vector<std::string> sectionIndexTitles(TableView& t) override;
    int sectionForSectionIndexTitle(TableView& t, const std::string& title, int index) override;
    bool canEditRowAtIndexPath(TableView& t, IndexPath ip) override;
    void commitEditingStyle(TableView& t, TableViewCellEditingStyle style, IndexPath ip) override;
    bool canMoveRowAtIndexPath(TableView& t, IndexPath ip) override;
    void moveRow(TableView& t, IndexPath from, IndexPath to) override;

    // Delegate.
    double heightForRowAtIndexPath(TableView& t, IndexPath ip) override;
    double heightForHeaderInSection(TableView& t, int section) override;
    double heightForFooterInSection(TableView& t, int section) override;
    std::shared_ptr<View> viewForHeaderInSection(TableView& t, int section) override;
    std::shared_ptr<View> viewForFooterInSection(TableView& t, int section) override;
    void willDisplayCell(TableView& t, TableViewCell& cell, IndexPath ip) override;
    bool shouldHighlightRowAtIndexPath(TableView& t, IndexPath ip) override;
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView& t, IndexPath ip) override;
    void didSelectRowAtIndexPath(TableView& t, IndexPath ip) override;
    std::optional<IndexPath> willDeselectRowAtIndexPath(TableView& t, IndexPath ip) override;
    void didDeselectRowAtIndexPath(TableView& t, IndexPath ip) override;
    TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& t, IndexPath ip) override;
    std::string titleForDeleteConfirmationButton(TableView& t, IndexPath ip) override;
    void accessoryButtonTappedForRowWithIndexPath(TableView& t, IndexPath ip) override;
    void didTouchBackground(TableView& t, Point p) override;

    // Scroll view delegate: always handed on to the previous delegate.
    void scrollViewDidScroll(ScrollView& s) override;
    void scrollViewWillBeginDragging(ScrollView& s) override;
    void scrollViewWillEndDragging(ScrollView& s, Point velocity, Point* targetContentOffset) override;
    void scrollViewDidEndDragging(ScrollView& s, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(ScrollView& s) override;
    void scrollViewDidEndDecelerating(ScrollView& s) override;
    void scrollViewDidEndScrollingAnimation(ScrollView& s) override;

protected:
    // The optional messages a subclass answers itself (its override may still call the
    // forwarding form of this class).
    virtual bool handles(TableOptional) const { return false; }

private:
    // The previous data source when it implements the message.
    std::shared_ptr<TableViewDataSource> source(TableOptional m) const;
    std::shared_ptr<TableViewDelegate> delegate(TableOptional m) const;

    std::weak_ptr<TableView> table_;
    std::weak_ptr<TableViewDataSource> previousSource_;
    std::weak_ptr<TableViewDelegate> previousDelegate_;
};

}  // namespace platform
