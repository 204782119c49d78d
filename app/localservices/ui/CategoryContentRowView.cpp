/*
 * Lays out one subcategory as a header with icon and title, followed by rows of three tappable
 * category cells. The section creates as many rows as the list needs and gives each one the whole
 * subcategory plus its row index; a row then picks its items as 3 * row + column. A cell receives
 * its item twice: resetWithCategoryData stores the one that taps act on, and drawView shows it, so
 * a row runs both with the same index. Columns without an item are still drawn, as blank cells.
 */
#include "app/localservices/ui/CategoryContentRowView.h"

#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/localservices/ui/HighLightView.h"
#include "app/localservices/ui/NewCategoryRowView.h"
#include "app/localservices/ui/YPIconLoader.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "app/uikit/media/ImageUtils.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ReviewExemptions.h"

namespace {

constexpr const char* kContentRecordPath = "EV_YELLOWPAGE_CATEGORY_CONTENT_ITEM";

platform::Color contentHex(const char* hex) {
    return ImageUtils::colorFromHexStringAndDefaultColor(std::string(hex), platform::Color::clearColor());
}

void recordContent(const char* action, const CategoryItem& item) {
    DialerUsageRecord::recordYellowPageValues(
        kContentRecordPath, platform::Value::Dictionary{{"action", platform::Value(action)},
                                                        {"title", platform::Value(item.title.value_or(""))},
                                                        {"url", platform::Value(item.qxUrl.url.value_or(""))}});
}

// A missing subcategory and one without a list both count as 0. A count above 0 therefore proves
// that both pointers can be followed, and the row code relies on this.
size_t contentCount(const std::shared_ptr<SubCategoryItem>& item) {
    return item && item->cellCategories ? item->cellCategories->size() : 0;
}

}  // namespace

// ---- Cell ----

std::shared_ptr<CategoryContentCellView> CategoryContentCellView::initWithFrame(const platform::Rect& frame) {
    auto cell = std::make_shared<CategoryContentCellView>(frame);
    cell->setBackgroundColor(platform::Color::whiteColor());
    cell->itemLabel_ = std::make_shared<VerticallyAlignedLabel>(cell->bounds());
    cell->itemLabel_->setTextColor(contentHex("#333333"));
    cell->itemLabel_->setTextAlignment(platform::TextAlignment::Center);
    cell->itemLabel_->setVerticalAlignment(VerticallyAlignedLabel::VerticalAlignmentMiddle);
    cell->itemLabel_->setUserInteractionEnabled(true);
    // A service with news is named in the design's fixed light blue.
    platform::ReviewExemptions::exempt(cell->itemLabel_, platform::kReviewContrast,
                                       "the design draws a category with a subtitle in the blue #2da1f7 on white");
    cell->addSubview(cell->itemLabel_);
    cell->highLightView_ = HighLightView::initWithFrame(cell->bounds());
    // Added after the label so that the highlight lies over the title.
    cell->addSubview(cell->highLightView_);
    return cell;
}

// Stores the item for touches and clicks but changes nothing on the screen; that takes a call of
// drawView.
void CategoryContentCellView::resetWithCategoryData(std::shared_ptr<CategoryItem> data, int rowIndex, int columnIndex) {
    categoryData_ = std::move(data);
    rowIndex_ = rowIndex;
    columnIndex_ = columnIndex;
}

void CategoryContentCellView::drawView(const std::shared_ptr<CategoryItem>& data, int rowIndex) {
    // Recorded on each call of drawView, not on each paint in drawRect, and just for items that
    // have both a title and a link. Building a row already calls drawView once, so an extra call
    // adds another "show" record.
    if (data && data->title && data->qxUrl.url) recordContent("show", *data);
    drawHighLightView(data && data->shouldShowHighLight() ? std::optional<HighLightItem>(data->highlightItem)
                                                          : std::nullopt);
    // Kept for drawRect, where cells of the first row get a top line as well.
    itemType_ = rowIndex == 0 ? kTypeFirstRow : kTypeLaterRow;
    // The subtitle itself isn't written in the cell; it just turns the title blue. An empty one
    // counts as none.
    const bool subTitled = data && data->subTitle && !data->subTitle->empty();
    itemLabel_->setTextColor(contentHex(subTitled ? "#ff2da1f7" : "#333333"));
    itemLabel_->setText(data ? data->title.value_or("") : std::string());
    setNeedsDisplay();
}

// Two types are drawn; any other type, or no item, clears the highlight view, so that nothing
// stays from an earlier item.
void CategoryContentCellView::drawHighLightView(const std::optional<HighLightItem>& item) {
    if (item && (item->type == "normal" || item->type == "rectangle"))
        highLightView_->drawView(item, std::nullopt, true);
    else
        highLightView_->drawView(std::nullopt, std::nullopt, false);
}

void CategoryContentCellView::touchesBegan(const platform::TouchList& touches, const platform::Event& event) {
    // A blank cell ends the touch here without the base class, so it never takes on the pressed
    // colour.
    if (!categoryData_) {
        setPressed(false);
        return;
    }
    YPUIView::touchesBegan(touches, event);
}

void CategoryContentCellView::doClick() {
    if (!categoryData_) return;
    // The item learns of the click before its link opens. The highlight view isn't touched here,
    // so whatever shouldShowHighLight answers from now on shows at the next drawView.
    categoryData_->hideClickHiddenInfo();
    ypOpenLink(categoryData_->qxUrl);
    recordContent("selected", *categoryData_);
}

void CategoryContentCellView::drawRect(const platform::Rect& rect) {
    YPUIView::drawRect(rect);
    auto* context = platform::GraphicsContext::current();
    if (!context) return;
    const double w = bounds().size.width, h = bounds().size.height;
    context->setFillColor(pressed() ? contentHex("#edebeb") : platform::Color::whiteColor());
    context->fillRect({0, 0, w, h});
    const platform::Color line = contentHex("#eae9e9");
    const auto lineWidth = static_cast<float>(2 * ypLayoutScale());
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Each cell draws its bottom and left edges. The neighbour's left line closes the right side
    // and the row above supplies the top line, so shared edges aren't drawn twice; only the first
    // row has no row above it and draws its own.
    ImageUtils::drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(line, 0, fh, fw, fh, lineWidth);
    ImageUtils::drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(line, 0, 0, 0, fh, lineWidth);
    if (itemType_ == kTypeFirstRow)
        ImageUtils::drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(line, 0, 0, fw, 0, lineWidth);
}

// ---- Row of three ----

std::shared_ptr<CategoryContentRowView> CategoryContentRowView::initWithFrame(const platform::Rect& frame,
                                                                              std::shared_ptr<SubCategoryItem> data,
                                                                              int rowIndex) {
    auto row = std::make_shared<CategoryContentRowView>(frame);
    row->setBackgroundColor(platform::Color::whiteColor());
    // Set before the cells are made, because createViewItemWithFrame asks categoryCount, which
    // reads item_. The cells in turn must exist before resetDataWithCategoryItem can fill them.
    row->item_ = data;
    row->rowIndex_ = rowIndex;
    row->addSubview(row->createViewItemWithFrame(row->bounds()));
    row->resetDataWithCategoryItem(std::move(data), rowIndex);
    return row;
}

size_t CategoryContentRowView::categoryCount() const { return contentCount(item_); }

std::shared_ptr<platform::View> CategoryContentRowView::createViewItemWithFrame(const platform::Rect& frame) {
    auto container = std::make_shared<platform::View>(frame);
    if (categoryCount() == 0) return container;
    // The index arithmetic in this class multiplies the row by 3, so the number of columns has to
    // agree with it.
    for (const auto& column : ypThreeColumns(frame)) {
        auto cell = CategoryContentCellView::initWithFrame(column);
        container->addSubview(cell);
        cellViews_.push_back(cell);
    }
    return container;
}

// Gives each cell the category at 3 * row + column and then redraws. With 7 categories, row 2
// covers indexes 6, 7 and 8; 6 exists and the loop ends at 7.
void CategoryContentRowView::resetDataWithCategoryItem(std::shared_ptr<SubCategoryItem> data, int rowIndex) {
    item_ = std::move(data);
    rowIndex_ = rowIndex;
    const size_t count = categoryCount();
    for (size_t c = 0; c < cellViews_.size(); ++c) {
        const size_t n = 3 * static_cast<size_t>(rowIndex_) + c;
        // The cast turns a negative row into a huge unsigned number, which is well defined but
        // meaningless as an index, so the sign is tested as well.
        if (rowIndex_ < 0 || n >= count) break;
        cellViews_[c]->resetWithCategoryData((*item_->cellCategories)[n], rowIndex_, static_cast<int>(c));
    }
    drawView();
}

void CategoryContentRowView::drawView() {
    const size_t count = categoryCount();
    for (size_t c = 0; c < cellViews_.size(); ++c) {
        const size_t n = 3 * static_cast<size_t>(rowIndex_) + c;
        // A column past the end gets a null item, which the cell draws as a white field with its
        // lines but no text. Because n < count is tested first, item_ and its list are never
        // followed when missing.
        cellViews_[c]->drawView(rowIndex_ >= 0 && n < count ? (*item_->cellCategories)[n] : nullptr, rowIndex_);
    }
}

// ---- Section ----

double CategorySectionRowView::heightForCount(size_t categories) {
    // Adding 2 before the division rounds up to full rows: 6 categories give 8 / 3 = 2 rows, 7
    // give 9 / 3 = 3, and none leaves just the header.
    return kHeaderHeight + CategoryContentRowView::kRowHeight * static_cast<double>((categories + 2) / 3);
}

std::shared_ptr<CategorySectionRowView> CategorySectionRowView::initWithFrame(
    const platform::Rect& frame, const std::shared_ptr<SubCategoryItem>& data) {
    auto section = std::make_shared<CategorySectionRowView>(frame);
    section->setBackgroundColor(platform::Color::whiteColor());
    const double w = frame.size.width;
    section->iconView_ = std::make_shared<platform::ImageView>(platform::Rect{20, 10, 20, 20});
    // Without data the section still stands: no icon, an empty title and no rows.
    if (data) section->iconView_->setImage(YPIcons::bundleImage(data->iconPath));
    section->addSubview(section->iconView_);
    // The label reaches past the right edge: the text is left-aligned.
    section->titleLabel_ = std::make_shared<VerticallyAlignedLabel>(platform::Rect{50, 0, w, kHeaderHeight});
    section->titleLabel_->setText(data ? data->title.value_or("") : std::string());
    section->titleLabel_->setTextColor(contentHex("#333333"));
    section->titleLabel_->setFont(ypLightFont(16));
    section->titleLabel_->setTextAlignment(platform::TextAlignment::Left);
    section->titleLabel_->setVerticalAlignment(VerticallyAlignedLabel::VerticalAlignmentMiddle);
    section->titleLabel_->setUserInteractionEnabled(true);
    section->addSubview(section->titleLabel_);
    // Must round as heightForCount does, or the rows would not fit the height it announces. For 7
    // categories there are three, placed at the header height plus 0, 1 and 2 row heights.
    const size_t rows = (contentCount(data) + 2) / 3;
    for (size_t i = 0; i < rows; ++i) {
        auto row = CategoryContentRowView::initWithFrame(
            {0, kHeaderHeight + CategoryContentRowView::kRowHeight * static_cast<double>(i), w,
             CategoryContentRowView::kRowHeight},
            data, static_cast<int>(i));
        section->addSubview(row);
        section->contentRows_.push_back(row);
    }
    return section;
}
