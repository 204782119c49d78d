/*
 * Forwards a table's questions and events to the data source and delegate it had before. Optional
 * messages go through source() or delegate(), which give the previous object only if it is alive
 * and implements the message; otherwise a fallback answers. The fallbacks matter because
 * implements() gives one answer for both roles, so the table may ask this object's delegate side
 * for something that only the previous source claims. The previous objects are held weakly and may
 * vanish at any time.
 */
#include "platform/ui/TableInterposer.h"

#include "platform/ui/TableViewCell.h"

namespace platform {

using M = TableOptional;

// The previous pair is read before either setter runs, since afterwards the table would name this
// object. The table drops its cached geometry when its source is set, so the delegate change that
// follows causes no reload of its own; the next layout asks for everything anew.
void TableInterposer::interpose(const std::shared_ptr<TableInterposer>& self, const std::shared_ptr<TableView>& table) {
    if (!self || !table) return;
    self->table_ = table;
    self->previousSource_ = table->dataSource();
    self->previousDelegate_ = table->tableDelegate();
    // The aliasing constructor makes a pointer to the base part that shares self's ownership, so
    // the table's weak reference expires together with self.
    table->setDataSource(std::weak_ptr<TableViewDataSource>(std::shared_ptr<TableViewDataSource>(self, self.get())));
    table->setTableDelegate(std::weak_ptr<TableViewDelegate>(std::shared_ptr<TableViewDelegate>(self, self.get())));
}

// Each role is given back only if the table still points at this object, so an object installed
// later stays in place. The table is forgotten first, which makes a second call do nothing.
void TableInterposer::removeInterposer() {
    auto table = table_.lock();
    table_.reset();
    if (!table) return;
    if (table->dataSource().get() == static_cast<TableViewDataSource*>(this)) table->setDataSource(previousSource_);
    if (table->tableDelegate().get() == static_cast<TableViewDelegate*>(this))
        table->setTableDelegate(previousDelegate_);
}

// Returns an owning pointer, which keeps the previous source alive for the length of the forwarded
// call.
std::shared_ptr<TableViewDataSource> TableInterposer::source(TableOptional m) const {
    auto previous = previousSource_.lock();
    return previous && previous->implements(m) ? previous : nullptr;
}

std::shared_ptr<TableViewDelegate> TableInterposer::delegate(TableOptional m) const {
    auto previous = previousDelegate_.lock();
    return previous && previous->implements(m) ? previous : nullptr;
}

// A subclass's own claim comes first, then either previous object will do. The table skips a
// message when this is false, so a subclass that overrides an optional message must also claim it
// in handles().
bool TableInterposer::implements(TableOptional m) const {
    if (handles(m)) return true;
    auto s = previousSource_.lock();
    if (s && s->implements(m)) return true;
    auto d = previousDelegate_.lock();
    return d && d->implements(m);
}

// ---- data source ----

int TableInterposer::numberOfRowsInSection(TableView& t, int section) {
    // Row counts and cells are forwarded without an implements() check; only a source that has
    // gone leads to the empty answer. Zero rows then keep the table from asking for cells.
    auto previous = previousSource_.lock();
    return previous ? previous->numberOfRowsInSection(t, section) : 0;
}

std::shared_ptr<TableViewCell> TableInterposer::cellForRowAtIndexPath(TableView& t, IndexPath ip) {
    auto previous = previousSource_.lock();
    return previous ? previous->cellForRowAtIndexPath(t, ip) : nullptr;
}

int TableInterposer::numberOfSections(TableView& t) {
    auto s = source(M::NumberOfSections);
    // Calls the base class's version by name, because an unqualified call would come back to this
    // override and recurse.
    return s ? s->numberOfSections(t) : TableViewDataSource::numberOfSections(t);
}

std::optional<std::string> TableInterposer::titleForHeaderInSection(TableView& t, int section) {
    auto s = source(M::TitleForHeaderInSection);
    return s ? s->titleForHeaderInSection(t, section) : std::nullopt;
}

std::optional<std::string> TableInterposer::titleForFooterInSection(TableView& t, int section) {
    auto s = source(M::TitleForFooterInSection);
    return s ? s->titleForFooterInSection(t, section) : std::nullopt;
}

std::vector<std::string> TableInterposer::sectionIndexTitles(TableView& t) {
    auto s = source(M::SectionIndexTitles);
    return s ? s->sectionIndexTitles(t) : std::vector<std::string>{};
}

int TableInterposer::sectionForSectionIndexTitle(TableView& t, const std::string& title, int index) {
    auto s = source(M::SectionForSectionIndexTitle);
    // Falls back to the title's own position, the same mapping the table uses when its source does
    // not implement the message.
    return s ? s->sectionForSectionIndexTitle(t, title, index) : index;
}

bool TableInterposer::canEditRowAtIndexPath(TableView& t, IndexPath ip) {
    auto s = source(M::CanEditRow);
    return s ? s->canEditRowAtIndexPath(t, ip) : TableViewDataSource::canEditRowAtIndexPath(t, ip);
}

void TableInterposer::commitEditingStyle(TableView& t, TableViewCellEditingStyle style, IndexPath ip) {
    // Without a previous source that implements it, the edit is dropped and nothing is changed.
    if (auto s = source(M::CommitEditingStyle)) s->commitEditingStyle(t, style, ip);
}

bool TableInterposer::canMoveRowAtIndexPath(TableView& t, IndexPath ip) {
    auto s = source(M::CanMoveRow);
    return s ? s->canMoveRowAtIndexPath(t, ip) : TableViewDataSource::canMoveRowAtIndexPath(t, ip);
}

void TableInterposer::moveRow(TableView& t, IndexPath from, IndexPath to) {
    if (auto s = source(M::MoveRow)) s->moveRow(t, from, to);
}

// ---- delegate ----

double TableInterposer::heightForRowAtIndexPath(TableView& t, IndexPath ip) {
    auto d = delegate(M::HeightForRow);
    // Falls back to the table's uniform row height, so a table whose previous delegate gives no
    // heights keeps its rowHeight.
    return d ? d->heightForRowAtIndexPath(t, ip) : t.rowHeight();
}

double TableInterposer::heightForHeaderInSection(TableView& t, int section) {
    auto d = delegate(M::HeightForHeaderInSection);
    return d ? d->heightForHeaderInSection(t, section) : TableViewDelegate::heightForHeaderInSection(t, section);
}

double TableInterposer::heightForFooterInSection(TableView& t, int section) {
    auto d = delegate(M::HeightForFooterInSection);
    return d ? d->heightForFooterInSection(t, section) : TableViewDelegate::heightForFooterInSection(t, section);
}

std::shared_ptr<View> TableInterposer::viewForHeaderInSection(TableView& t, int section) {
    auto d = delegate(M::ViewForHeaderInSection);
    // A null view lets the table make a label from the section's title, if it has one.
    return d ? d->viewForHeaderInSection(t, section) : nullptr;
}

std::shared_ptr<View> TableInterposer::viewForFooterInSection(TableView& t, int section) {
    auto d = delegate(M::ViewForFooterInSection);
    return d ? d->viewForFooterInSection(t, section) : nullptr;
}

void TableInterposer::willDisplayCell(TableView& t, TableViewCell& cell, IndexPath ip) {
    if (auto d = delegate(M::WillDisplayCell)) d->willDisplayCell(t, cell, ip);
}

bool TableInterposer::shouldHighlightRowAtIndexPath(TableView& t, IndexPath ip) {
    auto d = delegate(M::ShouldHighlightRow);
    // Allows the highlight, as the table does for a delegate that does not implement this.
    return d ? d->shouldHighlightRowAtIndexPath(t, ip) : true;
}

std::optional<IndexPath> TableInterposer::willSelectRowAtIndexPath(TableView& t, IndexPath ip) {
    auto d = delegate(M::WillSelectRow);
    // Returning the same row lets the selection go ahead; an empty result would refuse it.
    return d ? d->willSelectRowAtIndexPath(t, ip) : std::optional<IndexPath>(ip);
}

void TableInterposer::didSelectRowAtIndexPath(TableView& t, IndexPath ip) {
    if (auto d = delegate(M::DidSelectRow)) d->didSelectRowAtIndexPath(t, ip);
}

std::optional<IndexPath> TableInterposer::willDeselectRowAtIndexPath(TableView& t, IndexPath ip) {
    auto d = delegate(M::WillDeselectRow);
    // As with selection, the row itself is the permissive answer and an empty one would keep it
    // selected.
    return d ? d->willDeselectRowAtIndexPath(t, ip) : std::optional<IndexPath>(ip);
}

void TableInterposer::didDeselectRowAtIndexPath(TableView& t, IndexPath ip) {
    if (auto d = delegate(M::DidDeselectRow)) d->didDeselectRowAtIndexPath(t, ip);
}

TableViewCellEditingStyle TableInterposer::editingStyleForRowAtIndexPath(TableView& t, IndexPath ip) {
    auto d = delegate(M::EditingStyleForRow);
    return d ? d->editingStyleForRowAtIndexPath(t, ip) : TableViewDelegate::editingStyleForRowAtIndexPath(t, ip);
}

std::string TableInterposer::titleForDeleteConfirmationButton(TableView& t, IndexPath ip) {
    auto d = delegate(M::TitleForDeleteConfirmationButton);
    return d ? d->titleForDeleteConfirmationButton(t, ip) : TableViewDelegate::titleForDeleteConfirmationButton(t, ip);
}

void TableInterposer::accessoryButtonTappedForRowWithIndexPath(TableView& t, IndexPath ip) {
    if (auto d = delegate(M::AccessoryButtonTapped)) d->accessoryButtonTappedForRowWithIndexPath(t, ip);
}

void TableInterposer::didTouchBackground(TableView& t, Point p) {
    if (auto d = delegate(M::DidTouchBackground)) d->didTouchBackground(t, p);
}

// ---- scroll view delegate ----

void TableInterposer::scrollViewDidScroll(ScrollView& s) {
    // Scroll messages need only a living previous delegate; implements() is not asked. The table
    // sets its delegate as the scroll view's delegate too, so these would otherwise stop at this
    // object.
    if (auto d = previousDelegate_.lock()) d->scrollViewDidScroll(s);
}

void TableInterposer::scrollViewWillBeginDragging(ScrollView& s) {
    if (auto d = previousDelegate_.lock()) d->scrollViewWillBeginDragging(s);
}

void TableInterposer::scrollViewWillEndDragging(ScrollView& s, Point velocity, Point* targetContentOffset) {
    // The target pointer is passed on untouched, so whatever the previous delegate writes there
    // reaches the caller.
    if (auto d = previousDelegate_.lock()) d->scrollViewWillEndDragging(s, velocity, targetContentOffset);
}

void TableInterposer::scrollViewDidEndDragging(ScrollView& s, bool willDecelerate) {
    if (auto d = previousDelegate_.lock()) d->scrollViewDidEndDragging(s, willDecelerate);
}

void TableInterposer::scrollViewWillBeginDecelerating(ScrollView& s) {
    if (auto d = previousDelegate_.lock()) d->scrollViewWillBeginDecelerating(s);
}

void TableInterposer::scrollViewDidEndDecelerating(ScrollView& s) {
    if (auto d = previousDelegate_.lock()) d->scrollViewDidEndDecelerating(s);
}

void TableInterposer::scrollViewDidEndScrollingAnimation(ScrollView& s) {
    if (auto d = previousDelegate_.lock()) d->scrollViewDidEndScrollingAnimation(s);
}

}  // namespace platform
