/*
 * Binds one entry of a three-column category grid to a tile and paints it. The position is stored
 * first through resetWithCategoryData; drawView then takes the entry, fills the labels, looks for
 * an icon and works out the row type, and drawRect paints from that kept state. Touches look the
 * entry up again by row and column instead of using the drawn one. An icon that arrives late comes
 * in through a callback, which first checks that the cell still wants that link.
 */
#include "app/localservices/ui/NewCategoryCellView.h"

#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/localservices/ui/CategoryExtendViewController.h"
#include "app/localservices/ui/HighLightView.h"
#include "app/localservices/IndexSections.h"
#include "app/localservices/ui/NewCategoryRowView.h"
#include "app/localservices/ui/YPIconLoader.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "app/uikit/media/ImageUtils.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr const char* kNewCategoryRecordPath = "EV_YELLOWPAGE_NEW_CATEGORY_ITEM";

platform::Color newCategoryHex(const char* hex) {
    return ImageUtils::colorFromHexStringAndDefaultColor(std::string(hex), platform::Color::clearColor());
}

// Takes the common base item, so both a tile's own entry and the single target inside a
// recommendation can be recorded. A missing title or url is sent as an empty string.
void recordNewCategory(const char* action, const BaseItem& item) {
    DialerUsageRecord::recordYellowPageValues(
        kNewCategoryRecordPath, platform::Value::Dictionary{{"action", platform::Value(action)},
                                                            {"title", platform::Value(item.title.value_or(""))},
                                                            {"url", platform::Value(item.qxUrl.url.value_or(""))}});
}

}  // namespace

std::shared_ptr<NewCategoryCellView> NewCategoryCellView::initWithFrame(const platform::Rect& frame) {
    auto cell = std::make_shared<NewCategoryCellView>(frame);
    cell->setBackgroundColor(platform::Color::whiteColor());
    const double s = ypLayoutScale(), top = cell->bounds().origin.y;
    // y is measured upwards from the line at 100 × scale. At scale 1 the title (45) spans 55 to 75
    // and the subtitle (25) spans 75 to 95, so the two 20-point labels meet without overlapping.
    auto label = [&](double y, double fontSize, const char* colour) {
        auto l = std::make_shared<VerticallyAlignedLabel>(platform::Rect{0, top + 100 * s - y, frame.size.width, 20});
        l->setTextAlignment(platform::TextAlignment::Center);
        l->setVerticalAlignment(VerticallyAlignedLabel::VerticalAlignmentMiddle);
        l->setFont(ypLightFont(fontSize));
        l->setTextColor(newCategoryHex(colour));
        l->setUserInteractionEnabled(true);
        cell->addSubview(l);
        return l;
    };
    cell->subTitleLabel_ = label(25, 10, "#ff757575");
    cell->titleLabel_ = label(45, 13, "#333333");
    // Added after both labels, so the mark lies above them.
    cell->highLightView_ = HighLightView::initWithFrame(cell->bounds());
    cell->addSubview(cell->highLightView_);
    return cell;
}

// Stores the position only and redraws nothing. It has to run before drawView, because setType
// reads the section and the row index from here.
void NewCategoryCellView::resetWithCategoryData(std::shared_ptr<SectionNewCategory> data, int rowIndex,
                                                int columnIndex) {
    categoryData_ = std::move(data);
    rowIndex_ = rowIndex;
    columnIndex_ = columnIndex;
}

std::shared_ptr<NewCategoryItem> NewCategoryCellView::getNewCategoryItem() const {
    // Negative indexes are turned away before the casts below, which would turn them into huge
    // unsigned values. Row 2, column 1 gives 3 × 2 + 1 = 7, the eighth entry.
    if (!categoryData_ || rowIndex_ < 0 || columnIndex_ < 0) return nullptr;
    const size_t n = 3 * static_cast<size_t>(rowIndex_) + static_cast<size_t>(columnIndex_);
    return n < categoryData_->categories.size() ? categoryData_->categories[n] : nullptr;
}

// Needs a cell made by initWithFrame, since the labels and the mark view are used without a null
// check.
void NewCategoryCellView::drawView(std::shared_ptr<NewCategoryItem> item) {
    item_ = std::move(item);
    // A reused cell drops its old icon and link first, so the previous entry's picture can't show
    // while the new one is being fetched.
    icon_.reset();
    iconLink_.clear();
    if (!item_) {
        titleLabel_->setText("");
        subTitleLabel_->setText("");
        drawHighLightView(std::nullopt);
        setType();
        setNeedsDisplay();
        return;
    }
    // Recorded on each binding, not once per entry, and only when the entry has both a title and a
    // url.
    if (item_->title && item_->qxUrl.url) recordNewCategory("show", *item_);
    titleLabel_->setText(item_->title.value_or(""));
    // An entry without a type compares unequal here and is treated as an ordinary tile. The other
    // branch has to unhide the subtitle, because the cell may have shown the "more" tile before.
    if (item_->type == "item_more") {
        subTitleLabel_->setHidden(true);
        icon_ = YPIcons::bundleImage(std::string(kMoreIconPath));
    } else {
        subTitleLabel_->setText(item_->subTitle.value_or(""));
        subTitleLabel_->setHidden(false);
        icon_ = YPIcons::bundleImage(item_->iconPath);
    }
    // Set before the fetch starts, because the callback compares its own link with this field.
    iconLink_ = item_->iconLink.value_or("");
    if (!icon_) {
        // The weak pointer lets the cell go away during a download without the callback keeping it
        // alive. shared_from_this requires that the cell is already owned by a shared_ptr.
        std::weak_ptr<NewCategoryCellView> weak = std::static_pointer_cast<NewCategoryCellView>(shared_from_this());
        icon_ = ypCachedIconOrFetch(iconLink_, [weak, link = iconLink_] {
            auto cell = weak.lock();
            // The cell may have been bound to another entry meanwhile; a picture for the old link
            // is then ignored.
            if (!cell || cell->iconLink_ != link) return;
            cell->icon_ = YPIcons::cachedImage(link);
            cell->setNeedsDisplay();
        });
    }
    drawHighLightView(item_->shouldShowHighLight() ? std::optional<HighLightItem>(item_->highlightItem) : std::nullopt);
    setType();
    setNeedsDisplay();
}

void NewCategoryCellView::setType() {
    const int64_t count = categoryData_ ? categoryData_->count.value_or(0) : 0;
    // Rounds up to whole rows: a count of 7 gives (7 + 2) / 3 = 3, so row index 2 is the last. A
    // missing section or count gives 0, which matches no row from 0 up. The section's count field
    // is used here, not the size of its entry list.
    itemType_ = (count + 2) / 3 == rowIndex_ + 1 ? kTypeLastRow : kTypeInner;
}

void NewCategoryCellView::drawHighLightView(const std::optional<HighLightItem>& item) {
    // Any other type, or no item at all, clears the mark that a reused cell may still show.
    if (item && (item->type == "normal" || item->type == "rectangle"))
        highLightView_->drawView(item, std::nullopt, true);
    else
        highLightView_->drawView(std::nullopt, std::nullopt, false);
}

void NewCategoryCellView::touchesBegan(const platform::TouchList& touches, const platform::Event& event) {
    // An empty column doesn't pass the touch on to the base class, and its pressed state is
    // cleared.
    if (!getNewCategoryItem()) {
        setPressed(false);
        return;
    }
    YPUIView::touchesBegan(touches, event);
}

void NewCategoryCellView::doClick() {
    auto item = getNewCategoryItem();
    if (!item) return;
    // The mark of an entry that hides on click stays away from the next drawing on.
    item->hideClickHiddenInfo();
    onItemClick(item);
}

// Only three types react; an entry with another type or none does nothing.
void NewCategoryCellView::onItemClick(const std::shared_ptr<NewCategoryItem>& item) {
    if (!item || !item->type) return;
    const std::string& type = *item->type;
    if (type == "itemRecommand") {
        const auto& subItems = item->subItems;
        // The shortcut needs exactly one sub-item holding exactly one category, neither of them
        // null. If any of these checks fails, control falls through to the extended page, which
        // gets the whole entry.
        if (subItems && subItems->size() == 1 && subItems->front() && subItems->front()->cellCategories &&
            subItems->front()->cellCategories->size() == 1) {
            const auto& category = subItems->front()->cellCategories->front();
            if (category) {
                ypOpenLink(category->qxUrl);
                recordNewCategory("selected", *category);
                return;
            }
        }
        startExtendCatgoryViewControllerWithItem(item);
    } else if (type == "itemCategory" || type == "item_more") {
        startExtendCatgoryViewControllerWithItem(item);
    }
}

// Without a navigation controller nothing is pushed.
void NewCategoryCellView::startExtendCatgoryViewControllerWithItem(std::shared_ptr<NewCategoryItem> item) {
    auto page = std::make_shared<CategoryExtendViewController>();
    page->setItem(std::move(item));
    page->view()->setFrame({0, 0, screenWidth(), applicationFrameHeight() - 50 + headerBarTopOffset()});
    if (auto navigation = AppContext::get().navigationController()) navigation->pushViewController(page, true);
}

platform::Rect NewCategoryCellView::iconRect() const {
    // The height is a divisor below, so an icon of zero height gets an empty rectangle.
    if (!icon_ || icon_->size().height <= 0) return {};
    const double w = bounds().size.width, hCell = bounds().size.height, s = ypLayoutScale();
    // The height is fixed and the width follows the icon's proportions. At scale 1 it is (100 -
    // 45) × 3 / 5 = 33, so a 60 × 30 icon becomes 66 wide. In a cell 100 high its top is (100 - 45
    // - 33) / 2 + 5 = 16, which ends it at 49, above the title.
    const double h = (100 * s - 45) * 3 / 5;
    const double iw = h * icon_->size().width / icon_->size().height;
    return {(w - iw) / 2, (hCell - 45 - h) / 2 + 5, iw, h};
}

void NewCategoryCellView::drawRect(const platform::Rect& rect) {
    YPUIView::drawRect(rect);
    auto* context = platform::GraphicsContext::current();
    if (!context) return;
    const double w = bounds().size.width, h = bounds().size.height, s = ypLayoutScale();
    context->setFillColor(pressed() ? newCategoryHex("#edebeb") : platform::Color::whiteColor());
    // The fill covers the whole cell, so it must come before the lines and the icon.
    context->fillRect({0, 0, w, h});
    const platform::Color line = newCategoryHex("#eae9e9");
    const auto lineWidth = static_cast<float>(2 * s);
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    ImageUtils::drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(line, 0, 0, fw, 0, lineWidth);
    // Top and left lines are drawn for each cell; the bottom one depends on the type that setType
    // stored at the last binding.
    if (itemType_ == kTypeLastRow)
        ImageUtils::drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(line, 0, fh, fw, fh, lineWidth);
    ImageUtils::drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(line, 0, 0, 0, fh, lineWidth);
    if (icon_) context->drawImage(*icon_, iconRect());
}
