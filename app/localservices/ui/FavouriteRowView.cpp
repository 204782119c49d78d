/*
 * Shows up to three items per table row under a header. The row's initWithFrame stores the
 * section, has createViewItemWithFrame build one cell per column, and then calls
 * resetDataWithFavouriteItem, which gives each cell its position in the section and draws it. A
 * cell uses that position again on a tap to find its item, so the section stays shared between the
 * row and its cells. Pictures may arrive after drawing and are matched by url_.
 */
#include "app/localservices/ui/FavouriteRowView.h"

#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/localservices/ui/HighLightView.h"
#include "app/localservices/ui/NewCategoryRowView.h"
#include "app/localservices/ui/YPIconLoader.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "app/uikit/media/ImageUtils.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

namespace {

platform::Color favouriteHex(const char* hex) {
    return ImageUtils::colorFromHexStringAndDefaultColor(std::string(hex), platform::Color::clearColor());
}

}  // namespace

double FavouriteCellView::cellHeight() {
    const double s = ypLayoutScale();
    return 130 * s - FavouriteRowView::kHeaderHeight * s;
}

std::shared_ptr<FavouriteCellView> FavouriteCellView::initWithFrame(const platform::Rect& frame) {
    auto cell = std::make_shared<FavouriteCellView>(frame);
    cell->setBackgroundColor(platform::Color::whiteColor());
    const double height = cellHeight();
    auto label = [&](double y, double fontSize, const char* colour) {
        auto l = std::make_shared<VerticallyAlignedLabel>(platform::Rect{0, y, frame.size.width, 20});
        l->setTextAlignment(platform::TextAlignment::Center);
        l->setVerticalAlignment(VerticallyAlignedLabel::VerticalAlignmentMiddle);
        l->setFont(ypLightFont(fontSize));
        l->setTextColor(favouriteHex(colour));
        l->setUserInteractionEnabled(true);
        cell->addSubview(l);
        return l;
    };
    // Both labels hang from the cell's computed height: the title takes the 20 points above the
    // subtitle, which ends 5 points before that height.
    cell->subTitleLabel_ = label(height - 25, 10, "#ff757575");
    cell->titleLabel_ = label(height - 45, 14, "#333333");
    cell->highLightView_ = HighLightView::initWithFrame(cell->bounds());
    // Added last, so it lies above the two labels.
    cell->addSubview(cell->highLightView_);
    return cell;
}

void FavouriteCellView::resetWithFavouriteData(std::shared_ptr<SectionFavourite> data, int32_t rowIndex,
                                               int32_t columnIndex) {
    favouriteData_ = std::move(data);
    rowIndex_ = rowIndex;
    columnIndex_ = columnIndex;
}

std::shared_ptr<FavouriteItem> FavouriteCellView::getFavouriteItem() const {
    // Negative numbers are turned away before the cast to size_t, which would make them huge.
    if (!favouriteData_ || rowIndex_ < 0 || columnIndex_ < 0) return nullptr;
    // Items fill the rows from left to right, three to a row. Row 2, column 1 is item 7, so a list
    // of seven items, ending at 6, gives null there.
    const size_t n = 3 * static_cast<size_t>(rowIndex_) + static_cast<size_t>(columnIndex_);
    return n < favouriteData_->favouriteItems.size() ? favouriteData_->favouriteItems[n] : nullptr;
}

void FavouriteCellView::drawView(const std::shared_ptr<FavouriteItem>& item) {
    // The last row may have fewer items than columns. Its spare cells are emptied, and clearing
    // url_ also makes a fetch still under way for the old item drop its result.
    if (!item) {
        titleLabel_->setText("");
        subTitleLabel_->setText("");
        drawHighLightView(std::nullopt);
        icon_.reset();
        url_.clear();
        setNeedsDisplay();
        return;
    }
    titleLabel_->setText(item->title.value_or(""));
    subTitleLabel_->setText(item->subTitle.value_or(""));
    icon_ = YPIcons::bundleImage(item->iconPath);
    drawHighLightView(item->shouldShowHighLight() ? std::optional<HighLightItem>(item->highlightItem) : std::nullopt);
    url_ = item->iconLink.value_or("");
    if (!icon_) {
        // The callback holds the cell weakly, so a cell that has gone is neither kept alive nor
        // touched.
        std::weak_ptr<FavouriteCellView> weak = std::static_pointer_cast<FavouriteCellView>(shared_from_this());
        icon_ = ypCachedIconOrFetch(url_, [weak, link = url_] {
            auto cell = weak.lock();
            if (!cell || cell->url_ != link) return;
            cell->icon_ = YPIcons::cachedImage(link);
            cell->setNeedsDisplay();
        });
    }
    setNeedsDisplay();
}

void FavouriteCellView::drawHighLightView(const std::optional<HighLightItem>& item) {
    // Other types are treated like no item, so an unknown type passes nothing to the highlight
    // view.
    if (item && (item->type == "normal" || item->type == "rectangle"))
        highLightView_->drawView(item, std::nullopt, true);
    else
        highLightView_->drawView(std::nullopt, std::nullopt, false);
}

void FavouriteCellView::doClick() {
    auto item = getFavouriteItem();
    if (!item) return;
    item->hideClickHiddenInfo();
    ypOpenLink(item->qxUrl);
    DialerUsageRecord::recordYellowPageValues(
        "EV_YELLOWPAGE_FAVOURITE_ITEM",
        platform::Value::Dictionary{{"action", platform::Value("selected")},
                                    {"title", platform::Value(item->title.value_or(""))}});
}

void FavouriteCellView::drawRect(const platform::Rect& rect) {
    YPUIView::drawRect(rect);
    auto* context = platform::GraphicsContext::current();
    if (!context) return;
    const double w = bounds().size.width, h = bounds().size.height, s = ypLayoutScale();
    context->setFillColor(pressed() ? favouriteHex("#edebeb") : platform::Color::whiteColor());
    context->fillRect({0, 0, w, h});
    const platform::Color line = favouriteHex("#eae9e9");
    const auto lineWidth = static_cast<float>(2 * s);
    // Lines run along the top, bottom and left; the right edge is left to the left line of the
    // next cell.
    ImageUtils::drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(line, 0, 0, static_cast<float>(w), 0, lineWidth);
    ImageUtils::drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(
        line, 0, static_cast<float>(h), static_cast<float>(w), static_cast<float>(h), lineWidth);
    ImageUtils::drawLineWithColorAndFromXAndFromYAndToXAndToYAndWidth(line, 0, 0, 0, static_cast<float>(h), lineWidth);
    if (!icon_ || icon_->size().height <= 0) return;
    // The picture takes three fifths of the space above the labels. With a cell height of 105 that
    // is 60 * 3 / 5 = 36, and a 50 by 100 picture becomes 18 wide. It starts at (60 - 36) / 2 + 5
    // = 17, which leaves 7 points to the title at 60.
    const double ih = (cellHeight() - 45) * 3 / 5;
    const double iw = ih * icon_->size().width / icon_->size().height;
    context->drawImage(*icon_, {(w - iw) / 2, (h - 45 - ih) / 2 + 5, iw, ih});
}

std::shared_ptr<FavouriteRowView> FavouriteRowView::initWithFrame(const platform::Rect& frame,
                                                                  std::shared_ptr<SectionFavourite> data,
                                                                  platform::IndexPath indexPath) {
    auto row = std::make_shared<FavouriteRowView>(frame);
    row->setBackgroundColor(platform::Color::whiteColor());
    // createViewItemWithFrame looks at this member, so it must be set before the container is
    // built.
    row->favouriteData_ = data;
    row->rowIndexPath_ = indexPath;
    const double headerHeight = kHeaderHeight * ypLayoutScale();
    row->headerLabel_ = std::make_shared<platform::Label>(platform::Rect{15, 0, frame.size.width - 15, headerHeight});
    row->headerLabel_->setText(data && data->title ? *data->title : std::string());
    row->headerLabel_->setFont(ypLightFont(15));
    row->addSubview(row->headerLabel_);
    row->container_ =
        row->createViewItemWithFrame({0, headerHeight, frame.size.width, frame.size.height - headerHeight});
    row->addSubview(row->container_);
    // data is moved from here, after its last use; the cells must exist by now to be filled.
    row->resetDataWithFavouriteItem(std::move(data), indexPath);
    row->setTag(kRowTag);
    return row;
}

std::shared_ptr<platform::View> FavouriteRowView::createViewItemWithFrame(const platform::Rect& frame) {
    auto container = std::make_shared<platform::View>(frame);
    // With no items no cells are made, and the loops over favouriteSubViews_ then have nothing to
    // do.
    if (!favouriteData_ || favouriteData_->favouriteItems.empty()) return container;
    for (const auto& column : ypThreeColumns({0, 0, frame.size.width, frame.size.height})) {
        auto cell = FavouriteCellView::initWithFrame(column);
        container->addSubview(cell);
        // The order of insertion is the column number used later.
        favouriteSubViews_.push_back(cell);
    }
    return container;
}

void FavouriteRowView::resetDataWithFavouriteItem(std::shared_ptr<SectionFavourite> data,
                                                  platform::IndexPath indexPath) {
    favouriteData_ = std::move(data);
    rowIndexPath_ = indexPath;
    for (size_t c = 0; c < favouriteSubViews_.size(); ++c)
        favouriteSubViews_[c]->resetWithFavouriteData(favouriteData_, indexPath.row, static_cast<int32_t>(c));
    drawView();
}

void FavouriteRowView::drawView() {
    const size_t count = favouriteData_ ? favouriteData_->favouriteItems.size() : 0;
    for (size_t c = 0; c < favouriteSubViews_.size(); ++c) {
        // This must match the formula in getFavouriteItem, or a tap would open another item than
        // the one shown. Positions past the end pass null and empty the cell.
        const size_t n = 3 * static_cast<size_t>(rowIndexPath_.row) + c;
        favouriteSubViews_[c]->drawView(n < count ? favouriteData_->favouriteItems[n] : nullptr);
    }
}
