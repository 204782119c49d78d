/*
 * Builds, binds and draws one row of a category section: a title cell and three item cells that
 * share the same SectionCategory. Binding stores the section and position in the cells first and
 * draws afterwards, because texts, badges and line styles are worked out from that stored state.
 * The section's isOpened flag is the shared switch: a title tap flips it and then asks the table
 * to add or remove rows, and the item cells choose their separator lines from it. Item cells find
 * their category by row and column, three to a row.
 */
#include "app/localservices/ui/CategoryRowView.h"

#include <cmath>

#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/localservices/ui/HighLightView.h"
#include "app/localservices/IndexSections.h"
#include "app/localservices/UIDataManager.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "app/uikit/media/ImageUtils.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextMeasurer.h"

namespace {

platform::Color rowHex(const char* hex) {
    return ImageUtils::colorFromHexStringAndDefaultColor(std::string(hex), platform::Color::clearColor());
}

// A null section counts as empty, so an index checked against this count never reaches a null
// section's items.
size_t itemCount(const std::shared_ptr<SectionCategory>& data) { return data ? data->items.size() : 0; }

}  // namespace

// ---- Title cell ----

std::shared_ptr<CategoryTitleView> CategoryTitleView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<CategoryTitleView>(frame);
    view->setBackgroundColor(platform::Color::whiteColor());
    return view;
}

std::string CategoryTitleView::describeContent() const { return "text=\"" + title_ + "\""; }

// Only stores the binding. It must run before drawViews, which takes the name from its argument
// but the row from rowIndexPath_.
void CategoryTitleView::resetWithCategoryData(std::shared_ptr<SectionCategory> data, platform::IndexPath indexPath) {
    categoryData_ = std::move(data);
    rowIndexPath_ = indexPath;
}

void CategoryTitleView::drawViews(const std::shared_ptr<SectionCategory>& data) {
    setBackgroundColor(platform::Color::clearColor());
    // Only row 0 carries the name, so an open section shows it once and its further rows have a
    // blank title.
    title_ = rowIndexPath_.row == 0 && data ? data->name.value_or("") : std::string();
    setNeedsDisplay();
}

// Three items already fit in row 0, so there is something to unfold only from the fourth on.
bool CategoryTitleView::isExpandable() const { return itemCount(categoryData_) > 3 && rowIndexPath_.row == 0; }

// Does not look at isOpened, so the same paths serve for inserting and for deleting. A row count
// of 3 gives rows 1 and 2; a count of 0 or 1 gives an empty list.
std::vector<platform::IndexPath> CategoryTitleView::getIndexPaths() const {
    std::vector<platform::IndexPath> out;
    const int rows = categoryData_ ? categoryData_->getRowCount() : 0;
    for (int r = 1; r < rows; ++r) out.push_back({rowIndexPath_.section, r});
    return out;
}

void CategoryTitleView::touchesBegan(const platform::TouchList& touches, const platform::Event& event) {
    // Returning before the base handler keeps a title that cannot expand from starting a press.
    if (!isExpandable()) {
        setPressed(false);
        return;
    }
    YPUIView::touchesBegan(touches, event);
}

void CategoryTitleView::doClick() {
    if (!categoryData_) return;
    // The table may drop this row while it reloads.
    auto self = shared_from_this();
    // Flipped before the table is told, since the table's row count for the section depends on
    // this flag and must agree with the rows inserted or deleted. Without a table only the flag
    // changes.
    categoryData_->isOpened = !categoryData_->isOpened;
    auto table = UIDataManager::instance().tableView();
    if (!table) return;
    if (categoryData_->isOpened)
        table->insertRowsAtIndexPaths(getIndexPaths(), platform::TableViewRowAnimation::Fade);
    else
        table->deleteRowsAtIndexPaths(getIndexPaths(), platform::TableViewRowAnimation::Fade);
    // The tapped row is not among the inserted or deleted ones, but its arrow and its cells' lines
    // depend on isOpened, so it is reloaded as well.
    table->reloadRowsAtIndexPaths({rowIndexPath_}, platform::TableViewRowAnimation::Fade);
}

// Places a chevron 10 points wide and 5 high, ending 15 points from the right edge, all scaled.
// For an 80 by 42 cell at scale 1 the x values are 55, 60 and 65; closed, y runs 18.5, 23.5, 18.5,
// and open, 23.5, 18.5, 23.5.
std::array<platform::Point, 3> CategoryTitleView::arrowPoints(const platform::Rect& rect) const {
    const double s = ypLayoutScale(), w = rect.size.width, h = rect.size.height;
    const double x1 = w - 25 * s, x2 = x1 + 5 * s, x3 = x1 + 10 * s;
    const bool open = categoryData_ && categoryData_->isOpened;
    const double y1 = open ? (h + 5 * s) / 2 : (h - 5 * s) / 2;
    const double y2 = open ? y1 - 5 * s : y1 + 5 * s;
    return {platform::Point{x1, y1}, platform::Point{x2, y2}, platform::Point{x3, y1}};
}

void CategoryTitleView::drawIcon(const platform::Rect& rect) {
    auto* context = platform::GraphicsContext::current();
    if (!context) return;
    const auto p = arrowPoints(rect);
    context->setStrokeColor(rowHex("#ff2da1f7"));
    context->setLineWidth(1);
    context->beginPath();
    context->moveTo(p[0].x, p[0].y);
    context->lineTo(p[1].x, p[1].y);
    context->lineTo(p[2].x, p[2].y);
    context->drawPath(platform::PathDrawingMode::Stroke);
}

void CategoryTitleView::drawRect(const platform::Rect& rect) {
    YPUIView::drawRect(rect);
    auto* context = platform::GraphicsContext::current();
    if (!context) return;
    // drawViews leaves the view's own background clear, so this fill supplies both the normal and
    // the pressed colour.
    context->setFillColor(pressed() ? rowHex("#edebeb") : platform::Color::whiteColor());
    context->fillRect(rect);
    platform::TextStyle style;
    style.font = platform::Font::systemFont(15);
    style.color = rowHex("#ff2da1f7");
    style.numberOfLines = 1;
    auto& measurer = platform::TextMeasurer::shared();
    // Measured first so that the single line can be centred vertically; the left inset is fixed at
    // 16 scaled points.
    const platform::Size size = measurer.sizeOfText(title_, style.font);
    measurer.drawText(*context, title_, style,
                      {16 * ypLayoutScale(), (rect.size.height - size.height) / 2, size.width, size.height});
    if (isExpandable()) drawIcon(rect);
}

// ---- Item cell ----

std::shared_ptr<CategoryCellView> CategoryCellView::initWithFrame(const platform::Rect& frame) {
    auto cell = std::make_shared<CategoryCellView>(frame);
    cell->setBackgroundColor(platform::Color::whiteColor());
    cell->itemLabel_ = std::make_shared<VerticallyAlignedLabel>(cell->bounds());
    cell->itemLabel_->setTextColor(rowHex("#333333"));
    cell->itemLabel_->setTextAlignment(platform::TextAlignment::Center);
    cell->itemLabel_->setVerticalAlignment(VerticallyAlignedLabel::VerticalAlignmentMiddle);
    cell->itemLabel_->setUserInteractionEnabled(true);
    cell->addSubview(cell->itemLabel_);
    cell->highLightView_ = HighLightView::initWithFrame(cell->bounds());
    cell->addSubview(cell->highLightView_);
    return cell;
}

// Stores the position without redrawing; drawView must follow for the label, type and badge to
// match it.
void CategoryCellView::resetWithCategoryData(std::shared_ptr<SectionCategory> data, int rowIndex, int columnIndex) {
    categoryData_ = std::move(data);
    rowIndex_ = rowIndex;
    columnIndex_ = columnIndex;
}

std::shared_ptr<CategoryItem> CategoryCellView::getCellItem() const {
    if (!categoryData_ || rowIndex_ < 0 || columnIndex_ < 0) return nullptr;
    // Items run row by row: row 1, column 2 is index 3 * 1 + 2 = 5. The sign check above comes
    // first because a negative value would turn into a huge size_t.
    const size_t i = 3 * static_cast<size_t>(rowIndex_) + static_cast<size_t>(columnIndex_);
    return i < categoryData_->items.size() ? categoryData_->items[i] : nullptr;
}

// The badge comes from the argument, while setType takes the text and type from the bound section
// and indices. The caller must therefore pass the item that belongs to the bound position.
void CategoryCellView::drawView(const std::shared_ptr<CategoryItem>& item) {
    drawHighLightView(item && item->shouldShowHighLight() ? std::optional<HighLightItem>(item->highlightItem)
                                                          : std::nullopt);
    setType();
    setNeedsDisplay();
}

// A red point sits at three quarters of the width, 5 points above a third of the height: (60, 9)
// in an 80 by 42 cell. The two label types are anchored at the top right corner. No item or
// another type passes no item and no points, so a reused cell does not keep its old badge.
void CategoryCellView::drawHighLightView(const std::optional<HighLightItem>& item) {
    const std::string type = item && item->type ? *item->type : std::string();
    const double w = bounds().size.width, h = bounds().size.height;
    if (type == "redpoint")
        highLightView_->drawView(item, std::vector<platform::Point>{{w * 3 / 4, h / 3 - 5}}, false);
    else if (type == "normal" || type == "rectangle")
        highLightView_->drawView(item, std::vector<platform::Point>{{w, 0}}, true);
    else
        highLightView_->drawView(std::nullopt, std::nullopt, false);
}

void CategoryCellView::setType() {
    const size_t n = itemCount(categoryData_);
    const size_t i = 3 * static_cast<size_t>(std::max(rowIndex_, 0)) + static_cast<size_t>(std::max(columnIndex_, 0));
    if (i >= n) {
        itemLabel_->setText("");
        // With four items, row 1 holds item 3 in column 0, the first empty slot in column 1 (index
        // 4 equals the count) and a further empty one in column 2. The first still draws its left
        // line, which closes off the last item.
        itemType_ = i == n ? kFirstEmpty : kFurtherEmpty;
        return;
    }
    itemLabel_->setText(categoryData_->items[i]->title.value_or(""));
    const bool first = columnIndex_ == 0;
    // The order matters: a closed section has one type for every column, and row 0 is tested
    // before the last row, so an open section with a single row counts as first.
    if (!categoryData_->isOpened)
        itemType_ = kClosed;
    else if (rowIndex_ == 0)
        itemType_ = first ? kOpenFirst0 : kOpenFirst;
    else if (rowIndex_ == categoryData_->getRowCount() - 1)
        itemType_ = first ? kOpenLast0 : kOpenLast;
    else
        itemType_ = first ? kOpenMiddle0 : kOpenMiddle;
}

void CategoryCellView::touchesBegan(const platform::TouchList& touches, const platform::Event& event) {
    // Relies on the type set by the last drawView; empty slots do not start a press.
    if (itemType_ == kFirstEmpty || itemType_ == kFurtherEmpty) {
        setPressed(false);
        return;
    }
    YPUIView::touchesBegan(touches, event);
}

void CategoryCellView::doClick() {
    // Looked up at tap time from the bound section, so an empty slot does nothing. The local
    // pointer keeps the item alive until the usage record is made.
    auto item = getCellItem();
    if (!item) return;
    item->hideClickHiddenInfo();
    ypOpenLink(item->qxUrl);
    DialerUsageRecord::recordYellowPageValues(
        "EV_YELLOWPAGE_CATEGORY_ITEM",
        platform::Value::Dictionary{{"action", platform::Value("selected")},
                                    {"title", platform::Value(item->title.value_or(""))},
                                    {"url", platform::Value(item->qxUrl.url.value_or(""))}});
}

void CategoryCellView::drawRect(const platform::Rect& rect) {
    YPUIView::drawRect(rect);
    auto* context = platform::GraphicsContext::current();
    if (!context) return;
    const double w = rect.size.width, h = rect.size.height, s = ypLayoutScale();
    context->setFillColor(pressed() ? rowHex("#edebeb") : platform::Color::whiteColor());
    context->fillRect(rect);
    // Further empty slots get the background only, which also paints over what a reused cell
    // showed before.
    if (itemType_ == kFurtherEmpty) return;
    // By default the left line is inset by 10 scaled points at both ends: 10 to 32 in a cell 42
    // high at scale 1. In an open section column 0 stretches it to meet the neighbouring rows: 10
    // to 42 in the first row, 0 to 42 in the middle and 0 to 32 in the last, which join into one
    // continuous line. First and middle rows also get a bottom line dividing them from the next
    // row.
    double y1 = 10 * s, y2 = h - 10 * s;
    bool bottom = false;
    switch (itemType_) {
    case kOpenFirst0: y2 = h, bottom = true; break;
    case kOpenFirst:
    case kOpenMiddle: bottom = true; break;
    case kOpenMiddle0: y1 = 0, y2 = h, bottom = true; break;
    case kOpenLast0: y1 = 0; break;
    default: break;
    }
    const platform::Color line = rowHex("#eae9e9");
    const auto lineWidth = static_cast<float>(2 * s);
    ImageUtils::drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(line, 0, static_cast<float>(y1), 0,
                                                                      static_cast<float>(y2), lineWidth);
    if (bottom)
        ImageUtils::drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(
            line, 0, static_cast<float>(h), static_cast<float>(w), static_cast<float>(h), lineWidth);
}

// ---- Row ----

std::shared_ptr<CategoryRowView> CategoryRowView::initWithFrame(const platform::Rect& frame,
                                                                std::shared_ptr<SectionCategory> data,
                                                                platform::IndexPath indexPath) {
    auto row = std::make_shared<CategoryRowView>(frame);
    // Set before the subviews are created, because createViewItemWithFrame checks the item count;
    // the reset below then needs those subviews to bind and draw them.
    row->categoryData_ = data;
    row->rowIndexPath_ = indexPath;
    row->addSubview(row->createViewItemWithFrame(row->bounds()));
    row->resetDataWithCategoryItem(std::move(data), indexPath);
    row->setTag(kRowTag);
    return row;
}

std::shared_ptr<platform::View> CategoryRowView::createViewItemWithFrame(const platform::Rect& frame) {
    auto container = std::make_shared<platform::View>(frame);
    // Leaves the title null and the cell list empty, which is why binding and drawing test the
    // title and loop over the list's actual size.
    if (itemCount(categoryData_) == 0) return container;
    const double s = ypLayoutScale(), w = frame.size.width, h = frame.size.height;
    const int titleWidth = static_cast<int>(80 * s);
    categoryTitleView_ = CategoryTitleView::initWithFrame({0, 0, static_cast<double>(titleWidth), 42 * s});
    container->addSubview(categoryTitleView_);
    // Widths are whole points, with the remainder handed out one point at a time from the left. A
    // width of 322 with a title of 80 leaves 242: base 80 and extra 2, so the cells are 81, 81 and
    // 80 wide, at x 80, 161 and 242.
    const int base = static_cast<int>((w - titleWidth) / 3);
    int extra = static_cast<int>(w - titleWidth - 3 * base);
    double x = titleWidth;
    for (int c = 0; c < 3; ++c) {
        const double cw = base + (extra > 0 ? 1 : 0);
        --extra;
        auto cell = CategoryCellView::initWithFrame({x, 0, cw, h});
        container->addSubview(cell);
        categorySubViews_.push_back(cell);
        x += cw;
    }
    return container;
}

// Every subview is bound before drawView runs, so none draws with the previous section or row. The
// position in categorySubViews_ serves as the column index.
void CategoryRowView::resetDataWithCategoryItem(std::shared_ptr<SectionCategory> data, platform::IndexPath indexPath) {
    categoryData_ = std::move(data);
    rowIndexPath_ = indexPath;
    if (categoryTitleView_) categoryTitleView_->resetWithCategoryData(categoryData_, indexPath);
    for (size_t c = 0; c < categorySubViews_.size(); ++c)
        categorySubViews_[c]->resetWithCategoryData(categoryData_, indexPath.row, static_cast<int>(c));
    drawView();
}

void CategoryRowView::drawView() {
    if (categoryTitleView_) categoryTitleView_->drawViews(categoryData_);
    const size_t n = itemCount(categoryData_);
    for (size_t c = 0; c < categorySubViews_.size(); ++c) {
        // Uses the same index formula as the cell's own lookup, so the item passed matches the
        // cell's binding. Slots past the end get null, which clears their badge.
        const size_t i = 3 * static_cast<size_t>(std::max(rowIndexPath_.row, 0)) + c;
        categorySubViews_[c]->drawView(i < n ? categoryData_->items[i] : nullptr);
    }
}
