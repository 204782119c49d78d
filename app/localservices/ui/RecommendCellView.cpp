/*
 * Draws a recommended service as an icon with a title and an optional mark, and opens its link on
 * a tap. The entry and its list position come in through resetWithCategoryData or
 * drawViewWithIndex, which choose the icon and refresh the mark; drawRect then paints the icon and
 * title, while the mark lives in its own subview. A late download redraws the cell only if its
 * link is still the current one.
 */
#include "app/localservices/ui/RecommendCellView.h"

#include <vector>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/localservices/ui/HighLightView.h"
#include "app/localservices/UpdateService.h"
#include "app/localservices/ui/YPIconLoader.h"
#include "app/uikit/media/ImageUtils.h"
#include "platform/base/Utf.h"
#include "platform/foundation/Files.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMeasurer.h"

namespace {

// Not scaled, unlike the mark's font size below.
constexpr double kRecommendTitleSize = 13;
constexpr double kRecommendMarkFontSize = 9;  // times the layout scale

platform::Font recommendTitleFont() { return platform::Font::systemFont(kRecommendTitleSize); }

// The activity's picture of list position n.
std::shared_ptr<platform::Image> activityImage(int32_t n) {
    return ImageUtils::getImageFromFilePath(
        platform::Files::join(UpdateService::activityFolderPath(), "activity/" + std::to_string(n) + ".png"));
}

}  // namespace

// Stores the entry but loads no icon; that waits for drawViewWithIndex, which supplies the
// position.
std::shared_ptr<RecommendCellView> RecommendCellView::initWithFrame(const platform::Rect& frame,
                                                                    std::shared_ptr<CategoryItem> data) {
    auto cell = std::make_shared<RecommendCellView>(frame);
    cell->setBackgroundColor(platform::Color::whiteColor());
    cell->categoryData_ = std::move(data);
    cell->highLightView_ = RecommendHighLightView::initWithFrame(cell->bounds());
    cell->addSubview(cell->highLightView_);
    return cell;
}

void RecommendCellView::resetWithCategoryData(std::shared_ptr<CategoryItem> data, int32_t n) {
    categoryData_ = std::move(data);
    drawViewWithIndex(n);
}

// The position matters only while the activity flag is set, as it names the picture file;
// otherwise the icon comes from the entry's own path. Without an entry, the icon, link and mark
// are all cleared.
void RecommendCellView::drawViewWithIndex(int32_t n) {
    icon_.reset();
    url_.clear();
    if (categoryData_) {
        icon_ = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIndexHasActivity)
                    ? activityImage(n)
                    : YPIcons::bundleImage(categoryData_->iconPath);
        url_ = categoryData_->iconLink.value_or("");
        // Reached when the chosen source gave no picture, so an activity without a file for this
        // position falls back to the entry's icon link.
        if (!icon_) {
            std::weak_ptr<RecommendCellView> weak = std::static_pointer_cast<RecommendCellView>(shared_from_this());
            icon_ = ypCachedIconOrFetch(url_, [weak, link = url_] {
                auto cell = weak.lock();
                // The link works as a ticket: if the cell has moved on to another link, the
                // finished download is ignored. Taking the picture would put the wrong icon on a
                // reused cell.
                if (!cell || cell->url_ != link) return;
                cell->icon_ = YPIcons::cachedImage(link);
                cell->setNeedsDisplay();
            });
        }
    }
    redrawHighLight();
    setNeedsDisplay();
}

void RecommendCellView::redrawHighLight() {
    if (categoryData_ && categoryData_->shouldShowHighLight())
        drawHighLightView(categoryData_->highlightItem);
    else
        drawHighLightView(std::nullopt);
}

void RecommendCellView::drawHighLightView(const std::optional<HighLightItem>& item) {
    // A missing item or type becomes an empty string, which matches no kind of mark and ends in
    // the clearing branch.
    const std::string type = item && item->type ? *item->type : std::string();
    const double w = bounds().size.width, h = bounds().size.height, s = ypLayoutScale();
    if (type == "redpoint" || type == "normal") {
        // A single point places this mark: in a cell of 80 × 100 it is (80 × 3 / 4 - 3, 100 / 4 -
        // 5) = (57, 20).
        highLightView_->drawView(item, std::vector<platform::Point>{{w * 3 / 4 - 3, h / 4 - 5}}, true);
    } else if (type == "rectangle") {
        const std::string hotKey = item->hotKey.value_or("");
        // Measured in the scaled bold font, because the label's box is built around the text's
        // size.
        const platform::Size text = platform::TextMeasurer::shared().sizeOfText(
            hotKey, platform::Font::boldSystemFont(kRecommendMarkFontSize * s));
        // Longer labels reach the right edge, while those of up to two UTF-16 units stop 6 short
        // of it. At scale 1 and width 80, a two-unit text of 18 × 11 gives x1 = 74 and x0 = 74 -
        // 18 - 8 = 48, with y running from 16 to 29.
        const double x1 = platform::text::utf16Length(hotKey) > 2 ? w : w - 6;
        const double x0 = x1 - text.width - 8;
        highLightView_->drawView(item, std::vector<platform::Point>{{x0, 2 + 14 * s}, {x1, text.height + 4 + 14 * s}},
                                 true);
    } else {
        highLightView_->drawView(std::nullopt, std::nullopt, false);
    }
}

void RecommendCellView::doClick() {
    if (!categoryData_) return;
    // Changes the entry only; nothing in this method redraws the mark, which redrawHighLight does
    // from the entry's state.
    categoryData_->hideClickHiddenInfo();
    ypOpenLink(categoryData_->qxUrl);
    DialerUsageRecord::recordYellowPageValues(
        "EV_YELLOWPAGE_RECOMMEND_ITEM",
        platform::Value::Dictionary{{"action", platform::Value("selected")},
                                    {"title", platform::Value(categoryData_->title.value_or(""))}});
}

platform::Rect RecommendCellView::iconBox() const {
    const double w = bounds().size.width, s = ypLayoutScale();
    // The box is a square centred across the cell: a width of 80 gives side 45 and x = 17.5.
    double side = w / 2 + 5;
    // An icon taller than wide gets a smaller square. At scale 1, a 20 × 40 icon gives 17.5 × 20 /
    // 40 + 5 = 13.75. The height check also keeps the division away from zero.
    if (icon_ && icon_->size().height > icon_->size().width && icon_->size().height > 0)
        side = (35 * s / 2) * icon_->size().width / icon_->size().height + 5;
    return {(w - side) / 2, 15, side, side};
}

void RecommendCellView::drawRect(const platform::Rect& rect) {
    YPUIView::drawRect(rect);
    auto* context = platform::GraphicsContext::current();
    if (!context) return;
    const platform::Rect box = iconBox();
    if (icon_) context->drawImage(*icon_, box);
    const std::string title = categoryData_ ? categoryData_->title.value_or("") : std::string();
    platform::TextStyle style;
    style.font = recommendTitleFont();
    style.color = ImageUtils::colorFromHexStringAndDefaultColor(std::string("#ff757575"), platform::Color::grayColor());
    style.numberOfLines = 1;
    auto& measurer = platform::TextMeasurer::shared();
    // The text is measured so that it can be centred by hand. At scale 1, with the 45-point box
    // and a title 40 wide in a cell of 80, it starts at x = 20 and y = 15 + 45 + 12 = 72.
    const platform::Size size = measurer.sizeOfText(title, style.font);
    measurer.drawText(*context, title, style,
                      {(bounds().size.width - size.width) / 2, box.origin.y + box.size.height + 12 * ypLayoutScale(),
                       size.width, size.height});
    // The pressed look is an ellipse laid over the icon's box, so it has to be painted last.
    if (!pressed()) return;
    context->setFillColor(
        ImageUtils::colorFromHexStringAndDefaultColor(std::string("#66666666"), platform::Color::clearColor()));
    context->beginPath();
    context->addEllipse(box);
    context->drawPath(platform::PathDrawingMode::Fill);
}
