/*
 * Shows a data source's rows as cells, keeping cells only for the rows in view. computeGeometry
 * asks the source and delegate for counts, titles and heights and caches them in sections_;
 * rectangles, point lookups and scrolling read that cache, valid while loaded_ is set. layoutCells
 * compares the rows in view with visible_, returns cells to the pool and asks the source for new
 * ones. Inserting and deleting end in a full reloadData, at once or at the outermost endUpdates.
 * Touches drive the selection and the delete button, which shows on one row at a time, named by
 * confirmRow_.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/SystemTexts.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Touch.h"

namespace platform {

namespace {
// Plain header and footer views made from titles.
std::shared_ptr<View> titleView(const std::string& title, TableViewStyle style, double height, double width) {
    auto v = std::make_shared<Label>(Rect{0, 0, width, height});
    v->setText(title);
    v->setFont(style == TableViewStyle::Plain ? Font::boldSystemFont(17) : Font::systemFont(14));
    v->setTextColor(style == TableViewStyle::Plain ? Color::blackColor() : Color::grayColor());
    // A plain-style title gets a background of its own; a grouped one lets the table's background
    // show through.
    v->setBackgroundColor(style == TableViewStyle::Plain ? std::optional<Color>(Color::white(0.97)) : std::nullopt);
    return v;
}
}  // namespace

// A left drag that starts on a row the source lets delete shows the row's delete button.
// It decides at the drag's first move, before the table's scrolling may start.
class TableView::RowSwipe : public GestureRecognizerDelegate {
public:
    // Weak because the table owns this object; an owning pointer would keep both alive for ever.
    std::weak_ptr<TableView> table;
    std::shared_ptr<PanGestureRecognizer> pan = std::make_shared<PanGestureRecognizer>();
    // The row the drag started on, set when the drag may begin and read by the pan's target once
    // it reports Began.
    std::optional<IndexPath> row;

    bool gestureRecognizerShouldBegin(GestureRecognizer&) override {
        row.reset();
        auto t = table.lock();
        if (!t) return false;
        Point d = pan->translationInView(t.get());
        // Only a drag that is more horizontal than vertical and goes left counts: (-12, 5) passes,
        // while (-5, 12) is left to scrolling.
        if (d.x >= 0 || std::abs(d.x) <= std::abs(d.y)) return false;
        Point now = pan->locationInView(t.get());
        // Taking the translation away from the present point gives the starting point: a finger at
        // x = 200 after moving by -30 began at 230. The row under the start counts, even if the
        // finger has drifted to another.
        auto ip = t->indexPathForRowAtPoint({now.x - d.x, now.y - d.y});
        if (!ip || !t->swipeDeletes(*ip)) return false;
        row = ip;
        return true;
    }
};

TableView::TableView(TableViewStyle style) : TableView(Rect{}, style) {}

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    if (style == TableViewStyle::Grouped)
        setBackgroundColor(Color::rgba(239 / 255.0, 239 / 255.0, 244 / 255.0, 1));
    else
        setBackgroundColor(Color::whiteColor());
    setAlwaysBounceVertical(true);
    if (style == TableViewStyle::Grouped) sectionFooterHeight_ = 10;
}

TableView::~TableView() = default;

// A loaded table must reload because the row tops are cached; before that, the first layout picks
// up the new height.
void TableView::setRowHeight(double h) {
    rowHeight_ = h;
    if (loaded_)
        reloadData();
    else
        setNeedsLayout();
}

// Clearing loaded_ puts off the questions to the new source until the next layout pass, which
// recomputes the geometry.
void TableView::setDataSource(std::weak_ptr<TableViewDataSource> d) {
    dataSource_ = std::move(d);
    loaded_ = false;
    setNeedsLayout();
}

// The same object also becomes the scroll view's delegate. Heights and header views may come from
// it, so a loaded table reloads.
void TableView::setTableDelegate(std::weak_ptr<TableViewDelegate> d) {
    tableDelegate_ = d;
    setDelegate(std::weak_ptr<ScrollViewDelegate>(d));
    if (loaded_) reloadData();
}

// False when the source is gone, so a true answer also means that the pointer taken from
// dataSource() beside it is not null.
bool TableView::sourceImplements(TableOptional m) const {
    auto s = dataSource();
    return s && s->implements(m);
}

bool TableView::delegateImplements(TableOptional m) const {
    auto d = tableDelegate();
    return d && d->implements(m);
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
    if (tableHeader_) tableHeader_->removeFromSuperview();
    tableHeader_ = std::move(v);
    if (tableHeader_) addSubview(tableHeader_);
    // The header's height shifts every section, so the geometry is recomputed before the cells are
    // laid out again.
    computeGeometry();
    layoutCells();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
    if (tableFooter_) tableFooter_->removeFromSuperview();
    tableFooter_ = std::move(v);
    if (tableFooter_) addSubview(tableFooter_);
    computeGeometry();
    layoutCells();
}

void TableView::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    // Index 0 keeps it behind everything else; layoutCells relies on this when it inserts cells at
    // index 1.
    if (backgroundView_) insertSubviewAtIndex(backgroundView_, 0);
    setNeedsLayout();
}

int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= int(sections_.size())) return 0;
    return sections_[size_t(section)].rows;
}

int TableView::numberOfRows() const {
    int n = 0;
    for (auto& s : sections_) n += s.rows;
    return n;
}

bool TableView::valid(IndexPath ip) const {
    return ip.section >= 0 && ip.section < int(sections_.size()) && ip.row >= 0 &&
           ip.row < sections_[size_t(ip.section)].rows;
}

// The table header is not added again when there are sections, because the last section's top
// already includes it.
double TableView::contentHeight() const {
    double h = tableHeader_ ? tableHeader_->frame().size.height : 0;
    if (!sections_.empty()) {
        auto& last = sections_.back();
        h = last.top + last.headerHeight + last.rowTops.back() + last.footerHeight;
    }
    if (tableFooter_) h += tableFooter_->frame().size.height;
    return h;
}

// Rebuilds the cached layout in two passes: first what each section holds, then where it starts.
// With a table header of 100 and a section with a 28 header, three rows of 44 and no footer, the
// next section starts at 100 + 28 + 132 = 260. Without a source there are no sections, and only
// the table's header and footer take up space.
void TableView::computeGeometry() {
    auto source = dataSource();
    auto del = tableDelegate();
    sections_.clear();
    indexTitles_.clear();
    if (source) {
        int n = sourceImplements(TableOptional::NumberOfSections) ? source->numberOfSections(*this) : 1;
        // A negative section count becomes none, and the loop below does not run for it.
        sections_.resize(size_t(std::max(0, n)));
        bool rowHeights = delegateImplements(TableOptional::HeightForRow);
        for (int s = 0; s < n; ++s) {
            Section& sec = sections_[size_t(s)];
            sec.rows = std::max(0, source->numberOfRowsInSection(*this, s));
            if (sourceImplements(TableOptional::TitleForHeaderInSection))
                sec.headerTitle = source->titleForHeaderInSection(*this, s);
            if (sourceImplements(TableOptional::TitleForFooterInSection))
                sec.footerTitle = source->titleForFooterInSection(*this, s);
            // The delegate's height comes first, then the standard height if there is a title or a
            // custom view, then a gap of 10 in the grouped style.
            if (delegateImplements(TableOptional::HeightForHeaderInSection))
                sec.headerHeight = std::max(0.0, del->heightForHeaderInSection(*this, s));
            else if (sec.headerTitle || delegateImplements(TableOptional::ViewForHeaderInSection))
                sec.headerHeight = sectionHeaderHeight_;
            else if (style_ == TableViewStyle::Grouped)
                sec.headerHeight = 10;
            if (delegateImplements(TableOptional::HeightForFooterInSection))
                sec.footerHeight = std::max(0.0, del->heightForFooterInSection(*this, s));
            else if (sec.footerTitle || delegateImplements(TableOptional::ViewForFooterInSection))
                sec.footerHeight = sectionFooterHeight_;
            else if (style_ == TableViewStyle::Grouped)
                sec.footerHeight = 10;
            // One entry more than there are rows: each row's top within the section, then the
            // total height. Two rows of 44 give {0, 44, 88}. So back() is valid even for a section
            // without rows, and a row's height is the next top minus its own.
            sec.rowTops.resize(size_t(sec.rows) + 1);
            double y = 0;
            for (int r = 0; r < sec.rows; ++r) {
                sec.rowTops[size_t(r)] = y;
                y += rowHeights ? std::max(0.0, del->heightForRowAtIndexPath(*this, {s, r})) : rowHeight_;
            }
            sec.rowTops[size_t(sec.rows)] = y;
        }
        if (sourceImplements(TableOptional::SectionIndexTitles)) indexTitles_ = source->sectionIndexTitles(*this);
    }
    double y = tableHeader_ ? tableHeader_->frame().size.height : 0;
    for (auto& sec : sections_) {
        sec.top = y;
        y += sec.headerHeight + sec.rowTops.back() + sec.footerHeight;
    }
    double w = bounds().size.width;
    // Only the height of these views is theirs to choose; x, y and width are set by the table.
    if (tableHeader_) tableHeader_->setFrame({0, 0, w, tableHeader_->frame().size.height});
    if (tableFooter_) tableFooter_->setFrame({0, y, w, tableFooter_->frame().size.height});
    setContentSize({w, contentHeight()});
    loaded_ = true;
}

Rect TableView::rectForSection(int section) const {
    if (section < 0 || section >= int(sections_.size())) return {};
    auto& s = sections_[size_t(section)];
    return {0, s.top, bounds().size.width, s.headerHeight + s.rowTops.back() + s.footerHeight};
}

Rect TableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= int(sections_.size())) return {};
    auto& s = sections_[size_t(section)];
    return {0, s.top, bounds().size.width, s.headerHeight};
}

Rect TableView::rectForFooterInSection(int section) const {
    if (section < 0 || section >= int(sections_.size())) return {};
    auto& s = sections_[size_t(section)];
    return {0, s.top + s.headerHeight + s.rowTops.back(), bounds().size.width, s.footerHeight};
}

// Built from the section's top, its header and the row's cached top. An invalid path gives an
// empty rectangle, not an error.
Rect TableView::rectForRowAtIndexPath(IndexPath ip) const {
    if (!valid(ip)) return {};
    auto& s = sections_[size_t(ip.section)];
    double top = s.top + s.headerHeight + s.rowTops[size_t(ip.row)];
    return {0, top, bounds().size.width, s.rowTops[size_t(ip.row) + 1] - s.rowTops[size_t(ip.row)]};
}

// Two binary searches, first for the section and then for the row. Points on a header, a footer or
// outside the rows give no path.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
    if (p.x < 0 || p.x >= bounds().size.width) return std::nullopt;
    // The last section starting at or above the point.
    auto it =
        std::upper_bound(sections_.begin(), sections_.end(), p.y, [](double y, const Section& s) { return y < s.top; });
    if (it == sections_.begin()) return std::nullopt;
    --it;
    double local = p.y - it->top - it->headerHeight;
    if (local < 0 || local >= it->rowTops.back()) return std::nullopt;
    // Finds the first top beyond the point; the row is the one before it. With tops {0, 44, 88}, a
    // local y of 50 finds index 2, so row 1. A row of zero height shares its top with the next one
    // and is passed over.
    auto r = std::upper_bound(it->rowTops.begin(), it->rowTops.end(), local);
    int row = int(r - it->rowTops.begin()) - 1;
    if (row < 0 || row >= it->rows) return std::nullopt;
    return IndexPath{int(it - sections_.begin()), row};
}

// Gives the rows that overlap the rectangle vertically, in order; x plays no part. layoutCells
// uses the result as the list of rows that need a cell.
std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) const {
    std::vector<IndexPath> out;
    double top = rect.minY(), bottom = rect.maxY();
    for (size_t si = 0; si < sections_.size(); ++si) {
        auto& s = sections_[si];
        double rowsTop = s.top + s.headerHeight;
        double rowsBottom = rowsTop + s.rowTops.back();
        if (rowsBottom <= top) continue;
        // Sections are stacked from the top down, so none after this one can reach into the
        // rectangle.
        if (rowsTop >= bottom) break;
        auto first = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), top - rowsTop);
        // Starts at the row that holds the top edge. If the rows begin at 10, a top of 60 is 50
        // within the section, and tops {0, 44, 88} give row 1. A rectangle that begins above the
        // rows gives -1, raised to 0.
        int r = std::max(0, int(first - s.rowTops.begin()) - 1);
        for (; r < s.rows && rowsTop + s.rowTops[size_t(r)] < bottom; ++r) {
            if (rowsTop + s.rowTops[size_t(r) + 1] <= top) continue;
            if (s.rowTops[size_t(r) + 1] == s.rowTops[size_t(r)]) continue;  // zero height
            out.push_back({int(si), r});
        }
    }
    return out;
}

// Starts over from the source: cells go to the pool and header and footer views are dropped, then
// geometry, selection and offset are settled before new cells are asked for. Selected rows that
// still exist stay selected, by position.
void TableView::reloadData() {
    confirmRow_.reset();  // the rows may have changed
    for (auto& [ip, cell] : visible_) enqueue(cell);
    visible_.clear();
    for (auto& [s, v] : headers_) v->removeFromSuperview();
    for (auto& [s, v] : footers_) v->removeFromSuperview();
    headers_.clear();
    footers_.clear();
    computeGeometry();
    std::erase_if(selected_, [this](IndexPath ip) { return !valid(ip); });
    Point o = contentOffset();
    Point max = maximumContentOffset();
    // Content that became shorter would leave the view past its end. During a drag the offset is
    // left to the finger.
    if (o.y > max.y && !isDragging()) setContentOffset({o.x, max.y});
    layoutCells();
}

// Takes the cell pooled last and resets it through prepareForReuse before handing it out. Null
// means the pool has none, and the source has to make a cell itself, since a row without one stays
// blank.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = pool_.find(identifier);
    if (it == pool_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

size_t TableView::pooledCellCount() const {
    size_t n = 0;
    for (auto& [id, cells] : pool_) n += cells.size();
    return n;
}

// Clears the row-specific state here so that a pooled cell does not carry its selection, highlight
// or delete button to another row. A cell without a reuse identifier is not pooled; the table just
// lets go of it.
void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    cell->setShowsDeleteConfirmation(false);
    cell->setSelected(false);
    cell->setHighlighted(false);
    if (cell->reuseIdentifier()) pool_[*cell->reuseIdentifier()].push_back(cell);
}

// Selection is kept by row in selected_, not in the cells, so a row that scrolls out and back gets
// its state from here.
void TableView::showSelectionState(const std::shared_ptr<TableViewCell>& cell, IndexPath ip) {
    bool sel = std::find(selected_.begin(), selected_.end(), ip) != selected_.end();
    if (cell->isSelected() != sel) cell->setSelected(sel);
}

void TableView::contentOffsetDidChange() {
    // Scrolling brings rows in and out at once. Before the first geometry there is nothing to
    // place.
    if (loaded_) layoutCells();
}

void TableView::layoutSubviews() {
    if (!loaded_) computeGeometry();
    if (backgroundView_) backgroundView_->setFrame(bounds());
    layoutCells();
}

// Brings visible_ in line with the rows in view: drops cells that left, moves those that stayed,
// and asks the source for the rest. Section headers and footers follow in the same way.
void TableView::layoutCells() {
    if (!loaded_) return;
    auto source = dataSource();
    Rect view = bounds();
    double w = view.size.width;
    auto wanted = indexPathsForRowsInRect(view);
    // Cells that left the view go back to the pool first, so they can be handed out again.
    std::set<IndexPath> keep(wanted.begin(), wanted.end());
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!keep.count(it->first)) {
            enqueue(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    auto del = tableDelegate();
    for (auto& ip : wanted) {
        auto found = visible_.find(ip);
        if (found != visible_.end()) {
            found->second->setFrame(rectForRowAtIndexPath(ip));
            showEditing(*found->second, ip);
            continue;
        }
        // Without a source no new cells can come, but the headers and footers below are still
        // brought up to date.
        if (!source) break;
        auto cell = source->cellForRowAtIndexPath(*this, ip);
        // A null cell leaves the row empty; it is not recorded, so the next pass asks for it
        // again.
        if (!cell) continue;
        cell->setFrame(rectForRowAtIndexPath(ip));
        // A cell handed out (again) is laid out before it shows, also when its frame stays
        // the same: its source may have moved its parts while filling it.
        cell->setNeedsLayout();
        showEditing(*cell, ip);
        showSelectionState(cell, ip);
        // Told after frame, editing and selection state are set, so changes the delegate makes to
        // the cell are not overwritten by those steps.
        if (del && delegateImplements(TableOptional::WillDisplayCell)) del->willDisplayCell(*this, *cell, ip);
        // Cells go under the headers and the table's own views.
        insertSubviewAtIndex(cell, backgroundView_ ? 1 : 0);
        visible_[ip] = cell;
    }
    // Header and footer views of the sections in view.
    std::set<int> inView;
    for (size_t s = 0; s < sections_.size(); ++s)
        if (rectForSection(int(s)).intersects(view)) inView.insert(int(s));
    // Shared by headers and footers. Views whose section left the view are removed first, then
    // each section in view gets a view once and a fresh frame on every pass.
    auto place = [&](std::map<int, std::shared_ptr<View>>& views, bool header) {
        for (auto it = views.begin(); it != views.end();) {
            if (!inView.count(it->first)) {
                it->second->removeFromSuperview();
                it = views.erase(it);
            } else {
                ++it;
            }
        }
        for (int s : inView) {
            Rect r = header ? rectForHeaderInSection(s) : rectForFooterInSection(s);
            if (r.size.height <= 0) continue;
            // This adds a null entry for a section seen for the first time; it is erased below if
            // neither the delegate nor a title supplies a view.
            auto& v = views[s];
            if (!v) {
                auto& sec = sections_[size_t(s)];
                if (header && delegateImplements(TableOptional::ViewForHeaderInSection))
                    v = del->viewForHeaderInSection(*this, s);
                else if (!header && delegateImplements(TableOptional::ViewForFooterInSection))
                    v = del->viewForFooterInSection(*this, s);
                auto& title = header ? sec.headerTitle : sec.footerTitle;
                if (!v && title) v = titleView(*title, style_, r.size.height, w);
                if (!v) {
                    views.erase(s);
                    continue;
                }
                addSubview(v);
            }
            v->setFrame(r);
        }
    };
    place(headers_, true);
    place(footers_, false);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (auto& [ip, c] : visible_) out.push_back(c);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> out;
    for (auto& [ip, c] : visible_) out.push_back(ip);
    return out;
}

// Finds a cell only while its row is in visible_; a row that is scrolled away gives null, so
// callers check for it.
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath ip) const {
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (auto& [ip, c] : visible_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const {
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

// Loads the geometry if need be, so it can be called before the first layout. Rows that do not
// exist are ignored.
void TableView::scrollToRowAtIndexPath(IndexPath ip, TableViewScrollPosition position, bool animated) {
    if (!loaded_) computeGeometry();
    if (!valid(ip)) return;
    Rect r = rectForRowAtIndexPath(ip);
    double h = bounds().size.height;
    Point o = contentOffset();
    switch (position) {
    case TableViewScrollPosition::Top: o.y = r.minY(); break;
    case TableViewScrollPosition::Middle: o.y = r.midY() - h / 2; break;
    case TableViewScrollPosition::Bottom: o.y = r.maxY() - h; break;
    case TableViewScrollPosition::None:
        // None moves only as far as needed. With offset 100 and height 400, a row from 520 to 564
        // gives 564 - 400 = 164, a row starting at 80 gives 80, and a row already in view changes
        // nothing.
        if (r.minY() < o.y)
            o.y = r.minY();
        else if (r.maxY() > o.y + h)
            o.y = r.maxY() - h;
        break;
    }
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // Rows near either end cannot always reach the asked position; the offset stops at the
    // scrolling limits.
    o.y = std::clamp(o.y, min.y, max.y);
    setContentOffset(o, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // selected_ is in the order of selection, so the first row in table order is looked for.
    return *std::min_element(selected_.begin(), selected_.end());
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    auto out = selected_;
    std::sort(out.begin(), out.end());
    return out;
}

// Selection from code: the delegate is not told, unlike in selectByTouch. No path clears the
// selection. In single selection the old rows are cleared even if the new path turns out to be
// invalid.
void TableView::selectRowAtIndexPath(std::optional<IndexPath> ip, bool animated, TableViewScrollPosition position) {
    if (!loaded_) computeGeometry();
    if (!allowsMultiple_ || !ip) {
        auto old = selected_;
        selected_.clear();
        for (auto& o : old)
            if (auto c = cellForRowAtIndexPath(o)) c->setSelected(false, animated);
    }
    if (!ip || !valid(*ip)) return;
    if (std::find(selected_.begin(), selected_.end(), *ip) == selected_.end()) selected_.push_back(*ip);
    if (auto c = cellForRowAtIndexPath(*ip)) c->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*ip, position, animated);
}

// Also quiet towards the delegate; selectByTouch sends the messages around its own calls.
void TableView::deselectRowAtIndexPath(IndexPath ip, bool animated) {
    std::erase(selected_, ip);
    if (auto c = cellForRowAtIndexPath(ip)) c->setSelected(false, animated);
}

// Gives a cell the editing state of its row and wires up its controls. layoutCells runs it for new
// and kept cells alike, so a change of mode or of the confirmed row reaches cells at the next
// layout.
void TableView::showEditing(TableViewCell& cell, IndexPath ip) {
    if (cell.isEditing() != editing_) cell.setEditing(editing_);
    cell.setShowsDeleteControl(editing_ && editingStyleForRow(ip) == TableViewCellEditingStyle::Delete);
    const bool confirming = confirmRow_ == ip;
    cell.setShowsDeleteConfirmation(confirming, confirming ? deleteConfirmationTitle(ip) : std::string());
    // The actions are stored in the cell, which the table owns, so they hold both weakly; owning
    // pointers would form a cycle.
    std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
    std::weak_ptr<TableViewCell> weakCell = std::static_pointer_cast<TableViewCell>(cell.shared_from_this());
    TableViewCell::ControlActions actions;
    actions.deleteControl = [weak, weakCell] {
        auto t = weak.lock();
        auto c = weakCell.lock();
        if (!t || !c) return;
        // The row is looked up when the control is used, not when the action is made, because the
        // cell may serve another row by then.
        if (auto row = t->indexPathForCell(*c)) t->showDeleteConfirmation(*row);
    };
    actions.deleteConfirmation = [weak] {
        if (auto t = weak.lock()) t->commitDeleteConfirmation();
    };
    actions.detailButton = [weak, weakCell] {
        auto t = weak.lock();
        auto c = weakCell.lock();
        if (!t || !c) return;
        auto row = t->indexPathForCell(*c);
        auto d = t->tableDelegate();
        if (row && d && t->delegateImplements(TableOptional::AccessoryButtonTapped))
            d->accessoryButtonTappedForRowWithIndexPath(*t, *row);
    };
    cell.setControlActions(std::move(actions));
}

// A delete button left from the other mode is hidden first; the layout pass then updates the
// visible cells through showEditing.
void TableView::setEditing(bool editing, bool) {
    editing_ = editing;
    hideDeleteConfirmation();
    setNeedsLayout();
}

// Swiping works only outside editing mode, and only if the source can carry out the deletion.
bool TableView::swipeDeletes(IndexPath ip) {
    return !editing_ && sourceImplements(TableOptional::CommitEditingStyle) &&
           editingStyleForRow(ip) == TableViewCellEditingStyle::Delete;
}

std::string TableView::deleteConfirmationTitle(IndexPath ip) {
    auto d = tableDelegate();
    if (d && delegateImplements(TableOptional::TitleForDeleteConfirmationButton))
        return d->titleForDeleteConfirmationButton(*this, ip);
    return systemText(SystemText::Delete);
}

// Replaces a button shown on another row. The row is remembered even if it has no cell now;
// showEditing puts the button up when it scrolls into view.
void TableView::showDeleteConfirmation(IndexPath ip) {
    if (!valid(ip) || editingStyleForRow(ip) != TableViewCellEditingStyle::Delete) return;
    if (confirmRow_ && *confirmRow_ != ip) hideDeleteConfirmation();
    confirmRow_ = ip;
    if (auto cell = cellForRowAtIndexPath(ip)) cell->setShowsDeleteConfirmation(true, deleteConfirmationTitle(ip));
}

void TableView::hideDeleteConfirmation() {
    if (!confirmRow_) return;
    if (auto cell = cellForRowAtIndexPath(*confirmRow_)) cell->setShowsDeleteConfirmation(false);
    confirmRow_.reset();
}

// The row is copied and the button hidden before the source is called, because hiding clears
// confirmRow_ and the source is likely to change the rows.
void TableView::commitDeleteConfirmation() {
    auto row = confirmRow_;
    if (!row) return;
    auto self = shared_from_this();  // the source may drop the table
    hideDeleteConfirmation();
    commitEditingForRow(*row);
}

// Sends touches to the table while a delete button shows, so touchesBegan can hide it and other
// controls in the cells are not triggered.
std::shared_ptr<View> TableView::hitTest(Point point, const Event* event) {
    auto hit = ScrollView::hitTest(point, event);
    if (!hit || !confirmRow_) return hit;
    // While a delete button shows, only the button takes touches; any other touch on the
    // table comes to the table, which hides the button.
    if (auto cell = cellForRowAtIndexPath(*confirmRow_))
        if (auto button = cell->deleteConfirmationButton(); button && hit->isDescendantOfView(button.get())) return hit;
    return std::static_pointer_cast<View>(shared_from_this());
}

// Sets up the swipe recognizer once, however often the table is moved. It cannot be done in the
// constructor, as shared_from_this needs an owner that does not exist yet.
void TableView::didMoveToSuperview() {
    if (!rowSwipe_) {
        rowSwipe_ = std::make_shared<RowSwipe>();
        rowSwipe_->table = std::static_pointer_cast<TableView>(shared_from_this());
        rowSwipe_->pan->setDelegate(rowSwipe_);
        // The recognizer belongs to the swipe object and keeps this action, so the action must not
        // own the swipe object in turn.
        std::weak_ptr<RowSwipe> weak = rowSwipe_;
        rowSwipe_->pan->addTarget([weak](GestureRecognizer& g) {
            auto swipe = weak.lock();
            auto t = swipe ? swipe->table.lock() : nullptr;
            if (t && g.state() == GestureRecognizerState::Began && swipe->row) t->showDeleteConfirmation(*swipe->row);
        });
        addGestureRecognizer(rowSwipe_->pan);
        // Scrolling waits until the row swipe has failed. Without this a leftward drag could
        // scroll the table as well.
        panGestureRecognizer()->requireGestureRecognizerToFail(rowSwipe_->pan);
    }
    ScrollView::didMoveToSuperview();
}

// Rows are editable unless the source implements the question and says no.
bool TableView::canEditRow(IndexPath ip) {
    auto s = dataSource();
    if (!s || !valid(ip)) return false;
    return !sourceImplements(TableOptional::CanEditRow) || s->canEditRowAtIndexPath(*this, ip);
}

// A row that cannot be edited has no style, whatever the delegate would say; an editable one
// defaults to Delete.
TableViewCellEditingStyle TableView::editingStyleForRow(IndexPath ip) {
    if (!canEditRow(ip)) return TableViewCellEditingStyle::None;
    auto d = tableDelegate();
    if (d && delegateImplements(TableOptional::EditingStyleForRow)) return d->editingStyleForRowAtIndexPath(*this, ip);
    return TableViewCellEditingStyle::Delete;
}

void TableView::commitEditingForRow(IndexPath ip) {
    auto s = dataSource();
    if (!s || !sourceImplements(TableOptional::CommitEditingStyle)) return;
    // The style is asked for again at this point, so a row that has become uneditable or no longer
    // exists is not committed.
    auto style = editingStyleForRow(ip);
    if (style == TableViewCellEditingStyle::None) return;
    s->commitEditingStyle(*this, style, ip);
}

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
    // Pairs may nest and only the outermost end reloads. An end without a begin is ignored, which
    // keeps the depth from going below zero.
    if (updateDepth_ > 0 && --updateDepth_ == 0) reloadData();
}

// Common end of the inserting and deleting calls. A change at section 1, row 2 keeps selections
// (0, 5) and (1, 1) and drops (1, 2) and (2, 0). No section means that sections themselves moved,
// and all selections go. This happens at once, while the reload waits for an open update block to
// end.
void TableView::afterChange(std::optional<int> section, int fromRow) {
    // Selections at or after a change in its section (or in any later section when
    // sections change) no longer name the same rows.
    std::erase_if(selected_, [&](IndexPath ip) {
        if (!section) return true;
        return ip.section > *section || (ip.section == *section && ip.row >= fromRow);
    });
    if (updateDepth_ == 0) reloadData();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& ips, TableViewRowAnimation) {
    if (ips.empty()) return;
    // Only the earliest row matters, because the rest of the table is read again from the source.
    auto first = *std::min_element(ips.begin(), ips.end());
    afterChange(first.section, first.row);
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& ips, TableViewRowAnimation) {
    if (ips.empty()) return;
    auto first = *std::min_element(ips.begin(), ips.end());
    afterChange(first.section, first.row);
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& ips, TableViewRowAnimation) {
    // Inside an update block there is nothing to do, as endUpdates reloads all cells.
    if (updateDepth_ > 0) return;
    // Only the cells of those rows are asked for again.
    for (auto& ip : ips) {
        auto it = visible_.find(ip);
        if (it == visible_.end()) continue;
        enqueue(it->second);
        visible_.erase(it);
    }
    // Heights may have changed along with the contents. layoutCells then finds the removed rows
    // missing from visible_ and asks the source for them; the selection is kept.
    computeGeometry();
    layoutCells();
}

void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation) {
    if (sections.empty()) return;
    afterChange(std::nullopt, 0);
}

void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation) {
    if (sections.empty()) return;
    afterChange(std::nullopt, 0);
}

void TableView::reloadSections(const std::vector<int>& sections, TableViewRowAnimation) {
    if (sections.empty()) return;
    int first = *std::min_element(sections.begin(), sections.end());
    // Treated as a change from the section's first row, so selections in it and in later sections
    // are dropped.
    afterChange(first, 0);
}

// Jumps to the section that an index title stands for. The source may map titles to sections;
// otherwise the title's position is the section number. A result outside the sections is ignored.
void TableView::touchSectionIndexTitle(int index) {
    auto s = dataSource();
    if (!s || index < 0 || index >= int(indexTitles_.size())) return;
    int section = sourceImplements(TableOptional::SectionForSectionIndexTitle)
                      ? s->sectionForSectionIndexTitle(*this, indexTitles_[size_t(index)], index)
                      : index;
    if (section < 0 || section >= int(sections_.size())) return;
    stopScrolling();
    Point min = minimumContentOffset(), max = maximumContentOffset();
    setContentOffset({contentOffset().x, std::clamp(rectForSection(section).minY(), min.y, max.y)});
}

// Climbs from the touched view towards the table and returns the nearest cell. With a table nested
// in a cell this is the inner cell, which touchesEnded uses to leave that touch to the inner
// table.
std::shared_ptr<TableViewCell> TableView::cellUnderTouch(const Touch& touch) const {
    for (auto v = touch.view(); v && v.get() != this; v = v->superview())
        if (auto c = std::dynamic_pointer_cast<TableViewCell>(v)) return c;
    return nullptr;
}

// Notes what was touched for touchesEnded to act on: a row, the background, or a delete button
// being dismissed. Highlighting is only feedback here; the selection waits for the lift.
void TableView::touchesBegan(const TouchList& touches, const Event& event) {
    (void)event;
    touchRow_.reset();
    touchOnBackground_ = false;
    touchHidConfirmation_ = false;
    if (touches.empty()) return;
    if (confirmRow_) {
        hideDeleteConfirmation();
        touchHidConfirmation_ = true;
        // No row is recorded, so the touch that hides the button does not also select the row
        // beneath it.
        return;
    }
    touchPoint_ = touches.front()->locationInView(this);
    touchRow_ = indexPathForRowAtPoint(touchPoint_);
    touchOnBackground_ = !touchRow_;
    if (!touchRow_) return;
    bool selectable = editing_ ? allowsDuringEditing_ : allowsSelection_;
    auto d = tableDelegate();
    bool highlight = selectable && (!delegateImplements(TableOptional::ShouldHighlightRow) ||
                                    d->shouldHighlightRowAtIndexPath(*this, *touchRow_));
    if (auto c = cellForRowAtIndexPath(*touchRow_); c && highlight && !c->keepsTouchFromSelection(*touches.front()))
        c->setHighlighted(true);
}

void TableView::touchesMoved(const TouchList&, const Event&) {}

// Ends the touch without selecting: the highlight goes and the pending row is forgotten, so
// nothing is left for a later touch.
void TableView::touchesCancelled(const TouchList&, const Event&) {
    touchHidConfirmation_ = false;
    if (touchRow_)
        if (auto c = cellForRowAtIndexPath(*touchRow_)) c->setHighlighted(false);
    touchRow_.reset();
    touchOnBackground_ = false;
}

// The pending state is copied and cleared before any delegate is called, because a delegate may
// change the table or start something that brings new touches.
void TableView::touchesEnded(const TouchList& touches, const Event&) {
    auto row = touchRow_;
    bool background = touchOnBackground_;
    if (std::exchange(touchHidConfirmation_, false)) return;
    touchRow_.reset();
    touchOnBackground_ = false;
    auto self = shared_from_this();  // a delegate may drop the table
    if (background) {
        if (auto d = tableDelegate(); d && delegateImplements(TableOptional::DidTouchBackground))
            d->didTouchBackground(*this, touchPoint_);
        return;
    }
    if (!row) return;
    auto cell = cellForRowAtIndexPath(*row);
    if (cell) cell->setHighlighted(false);
    // The cell may keep a touch for its own controls; it is then unhighlighted but not selected.
    if (cell && !touches.empty() && cell->keepsTouchFromSelection(*touches.front())) return;
    if (cell && !touches.empty()) {
        auto under = cellUnderTouch(*touches.front());
        if (under && under != cell) return;
    }
    selectByTouch(*row);
}

// Selection by the user, with the delegate asked before and told after. The delegate may refuse by
// returning nothing, or name another row: a tap on row 3 answered with row 5 selects row 5.
void TableView::selectByTouch(IndexPath ip) {
    bool selectable = editing_ ? allowsDuringEditing_ : allowsSelection_;
    if (!selectable || !valid(ip)) return;
    auto d = tableDelegate();
    std::optional<IndexPath> target = ip;
    if (d && delegateImplements(TableOptional::WillSelectRow)) target = d->willSelectRowAtIndexPath(*this, ip);
    if (!target || !valid(*target)) return;
    bool already = std::find(selected_.begin(), selected_.end(), *target) != selected_.end();
    if (allowsMultiple_ && already) {
        // A second tap on a selected row of a multiple selection deselects it.
        std::optional<IndexPath> off = *target;
        if (d && delegateImplements(TableOptional::WillDeselectRow))
            off = d->willDeselectRowAtIndexPath(*this, *target);
        if (!off) return;
        deselectRowAtIndexPath(*off, false);
        if (d && delegateImplements(TableOptional::DidDeselectRow)) d->didDeselectRowAtIndexPath(*this, *off);
        return;
    }
    if (!allowsMultiple_) {
        // Works on a copy, as deselectRowAtIndexPath erases from selected_ while the loop runs.
        auto old = selected_;
        for (auto& o : old) {
            if (o == *target) continue;
            deselectRowAtIndexPath(o, false);
            if (d && delegateImplements(TableOptional::DidDeselectRow)) d->didDeselectRowAtIndexPath(*this, o);
        }
    }
    // A selected row tapped again in single selection is not entered twice, but the delegate still
    // hears of the tap.
    if (!already) selected_.push_back(*target);
    if (auto c = cellForRowAtIndexPath(*target)) c->setSelected(true);
    if (d && delegateImplements(TableOptional::DidSelectRow)) d->didSelectRowAtIndexPath(*this, *target);
}

}  // namespace platform
