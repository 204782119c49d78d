#include "app/serviceaccounts/ui/PublicNumberListController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/localservices/ui/YPIconLoader.h"
#include "app/serviceaccounts/ui/PublicNumberDetailController.h"
#include "app/serviceaccounts/ui/PublicNumberMessageView.h"
#include "app/serviceaccounts/PublicNumberProvider.h"
#include "app/serviceaccounts/PublicNumberStore.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "app/uikit/media/ImageUtils.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMeasurer.h"

using platform::Color;
using platform::Font;
using platform::Rect;
using platform::Value;

namespace {

Color listColor(const char* hex) {
    return ImageUtils::colorFromHexStringAndDefaultColor(std::string(hex), Color::clearColor());
}

Font lightFont(double size) { return Font::fontWithName("Helvetica-Light", size).value_or(Font::systemFont(size)); }

std::shared_ptr<VerticallyAlignedLabel> rowLabel(const Rect& frame, double size, const char* color, int vertical) {
    auto label = std::make_shared<VerticallyAlignedLabel>(frame);
    label->setFont(lightFont(size));
    label->setTextColor(listColor(color));
    label->setBackgroundColor(Color::clearColor());
    label->setVerticalAlignment(vertical);
    label->setNumberOfLines(1);
    label->setLineBreakMode(platform::LineBreakMode::TruncatingTail);
    // Touches pass on to the row.
    label->setUserInteractionEnabled(false);
    return label;
}

}  // namespace

// ---- The row.

std::shared_ptr<PublicNumberListItemView> PublicNumberListItemView::initWithFrameWithPublicNumber(
    const Rect& frame, const PublicNumberModel& model) {
    auto view = std::make_shared<PublicNumberListItemView>(frame);
    const double w = frame.size.width, h = frame.size.height, l = h - 24;
    view->logoView_ = std::make_shared<platform::ImageView>(Rect{15, 12, l, l});
    view->addSubview(view->logoView_);
    view->titleLabel_ = rowLabel({l + 30, 2, w - l - 45 - 58, 3 * h / 5}, 17, "#ff333333",
                                 VerticallyAlignedLabel::VerticalAlignmentMiddle);
    view->addSubview(view->titleLabel_);
    view->subTitleLabel_ = rowLabel({l + 30, 3 * h / 5, w - l - 45, 2 * h / 5}, 12, "#ff999999",
                                    VerticallyAlignedLabel::VerticalAlignmentTop);
    view->addSubview(view->subTitleLabel_);
    view->timeLabel_ =
        rowLabel({w - 58, 0, 58, h / 2}, 11, "#ff999999", VerticallyAlignedLabel::VerticalAlignmentMiddle);
    view->timeLabel_->setTextAlignment(platform::TextAlignment::Center);
    view->addSubview(view->timeLabel_);
    for (const auto& faint : {view->subTitleLabel_, view->timeLabel_})
        platform::ReviewExemptions::exempt(faint, platform::kReviewContrast,
                                           "the design draws the latest message and its time in #999999 on white");
    view->setTag(kTag);
    view->setModel(model);
    view->drawView();
    return view;
}

void PublicNumberListItemView::drawView() {
    url_ = model_.iconPath;
    logoView_->setImage(nullptr);
    std::shared_ptr<platform::Image> icon;
    if (url_.empty())
        url_ = model_.iconLink;
    else
        icon = ImageUtils::getImageFromFilePath(url_);
    if (!icon && !url_.empty()) {
        // The cache file, or a download through the home-page cells' pool.
        std::weak_ptr<PublicNumberListItemView> weak =
            std::static_pointer_cast<PublicNumberListItemView>(shared_from_this());
        const std::string link = url_;
        icon = ypCachedIconOrFetch(link, [weak, link] {
            auto self = weak.lock();
            if (!self || self->url_ != link) return;
            self->logoView_->setImage(ImageUtils::getImageFromLocalWithUrl(link));
        });
    }
    logoView_->setImage(icon);
    titleLabel_->setText(model_.name);
    std::string latest;
    if (auto parsed = platform::Json::parse(model_.msgContent); parsed && parsed->isDictionary()) {
        const Value& value = (*parsed)["value"];
        if (value.isString()) latest = value.stringValue();
    }
    subTitleLabel_->setText(latest);
    timeLabel_->setText(getDateWithTime(model_.newMsgTime));
    timeLabel_->setHidden(model_.msgContent.empty());
    setNeedsDisplay();
}

std::string PublicNumberListItemView::getDateWithTime(int64_t time) {
    const auto zone = platform::TimeZone::device();
    const double now = platform::Clock::now();
    const auto today = static_cast<int64_t>(platform::Calendar::startOfDay(now, zone));
    if (today - time > 0 && today - time <= 86400) return "昨天";
    const std::string day = platform::DateFormatter::format(static_cast<double>(time), "yy-MM-dd");
    if (day == platform::DateFormatter::format(now, "yy-MM-dd"))
        return platform::DateFormatter::format(static_cast<double>(time), "HH:mm");
    return day;
}

std::string PublicNumberListItemView::badgeText() const {
    if (model_.newMsgCount < 1) return {};
    return std::to_string(std::min(model_.newMsgCount, 99));
}

void PublicNumberListItemView::drawRect(const Rect& rect) {
    YPUIView::drawRect(rect);
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    ctx->saveGState();
    ctx->setFillColor(pressed() ? listColor("#edebeb") : listColor("#fff8f8f8"));
    ctx->fillRect(rect);
    const std::string badge = badgeText();
    if (!badge.empty()) {
        const double h = bounds().size.height;
        const auto name = PublicNumberMessageView::getSizeByTextAndUIFont(model_.name, lightFont(17));
        const platform::Point centre{titleLabel_->frame().origin.x + name.width + 17, (3 * h / 5) / 2 + 2};
        ctx->setFillColor(listColor("#ffef4845"));
        ctx->setLineWidth(0);
        ctx->beginPath();
        ctx->addEllipse({centre.x - 7, centre.y - 7, 14, 14});
        ctx->drawPath(platform::PathDrawingMode::Fill);
        const Font font = Font::fontWithName("Helvetica-BOLD", 8).value_or(Font::boldSystemFont(8));
        const auto size = PublicNumberMessageView::getSizeByTextAndUIFont(badge, font);
        platform::TextStyle style;
        style.font = font;
        style.color = Color::whiteColor();
        style.alignment = platform::TextAlignment::Center;
        platform::TextMeasurer::shared().drawText(
            *ctx, badge, style, {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height});
    }
    ctx->restoreGState();
}

void PublicNumberListItemView::doClick() {
    auto page = std::make_shared<PublicNumberDetailController>();
    page->setModel(model_);
    page->view()->setFrame({0, 0, screenWidth(), applicationFrameHeight() - 50 + headerBarTopOffset()});
    if (auto navigation = AppContext::get().navigationController()) navigation->pushViewController(page, true);
    // The badge goes when the store's count does.
    if (PublicNumberProvider::clearNewCountForServiceId(model_.sendId)) model_.newMsgCount = 0;
    setNeedsDisplay();
    DialerUsageRecord::recordYellowPageValues("EV_YELLOWPAGE_PN_LIST_ITEM",
                                              Value::Dictionary{{"action", Value("selected")},
                                                                {"name", Value(model_.name)},
                                                                {"send_id", Value(model_.sendId)},
                                                                {"user_phone", Value(model_.userPhone)}});
}

// ---- The page.

void PublicNumberListController::loadView() {
    FennickViewController::loadView();
    auto root = view();
    auto self = std::static_pointer_cast<PublicNumberListController>(shared_from_this());
    const Color background = listColor("#fff8f8f8");

    table_ = std::make_shared<platform::TableView>(
        Rect{0, headerBarHeight(), screenWidth(), heightAdaptedToScreen(415)}, platform::TableViewStyle::Plain);
    table_->setTableFooterView(std::make_shared<platform::View>(Rect{}));  // no lines under empty rows
    table_->setBackgroundColor(background);
    table_->setShowsVerticalScrollIndicator(false);
    table_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    table_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    root->addSubview(table_);
    infos_.clear();

    // The store fetches by its refresh rule; the list reads it again after each fetch.
    platform::NotificationCenter::defaultCenter().addObserver<PublicNumberListController>(
        self, PublicNumberStore::kChanged, nullptr,
        [](PublicNumberListController& page, const platform::Notification&) { page.reload(); });
    PublicNumberStore::refresh();

    // The empty state: a picture fitted into the upper half, two lines under it.
    const double viewW = root->bounds().size.width, viewH = root->bounds().size.height;
    auto picture = ZVDialerResourceManager::sharedManager().getImageByName("fuwuhao_blank@2x.png");
    const double a = viewW - 40, b = (viewH - headerBarHeight()) / 2 - 20;
    const double k = picture && picture->size().height > 0 ? picture->size().width / picture->size().height : 1;
    Rect pictureFrame;
    if (a / b <= k)
        pictureFrame = {20, std::trunc(headerBarHeight() + (b - a / k) / 2), a, a / k};
    else
        pictureFrame = {std::trunc((a - b * k) / 2), headerBarHeight() + 10, b * k, b};
    blankImage_ = std::make_shared<platform::ImageView>(pictureFrame);
    blankImage_->setImage(picture);
    emptyTitleLabel_ =
        std::make_shared<platform::Label>(Rect{0, pictureFrame.origin.y + pictureFrame.size.height + 10, viewW, 30});
    emptyTitleLabel_->setTextAlignment(platform::TextAlignment::Center);
    emptyTitleLabel_->setFont(Font::systemFont(20));
    emptyTitleLabel_->setText("暂无内容");
    emptyContentLabel_ = std::make_shared<platform::Label>(Rect{0, emptyTitleLabel_->frame().origin.y + 35, viewW, 25});
    emptyContentLabel_->setTextAlignment(platform::TextAlignment::Center);
    emptyContentLabel_->setFont(Font::systemFont(14));
    emptyContentLabel_->setText("服务产生的消息会出现在这里");
    for (const auto& v : {std::static_pointer_cast<platform::View>(emptyTitleLabel_),
                          std::static_pointer_cast<platform::View>(emptyContentLabel_)}) {
        v->setBackgroundColor(Color::clearColor());
        root->addSubview(v);
    }
    blankImage_->setHidden(true);
    emptyTitleLabel_->setHidden(true);
    emptyContentLabel_->setHidden(true);
    root->setBackgroundColor(background);
    root->addSubview(blankImage_);
}

void PublicNumberListController::viewWillAppear(bool animated) {
    FennickViewController::viewWillAppear(animated);
    reload();
}

void PublicNumberListController::reload() {
    infos_.clear();
    // A failed read shows what was read: the empty state when nothing was.
    (void)PublicNumberProvider::getPublicNumberInfos(infos_);
    refreshUI();
}

void PublicNumberListController::refreshUI() {
    if (!table_) return;
    const bool empty = infos_.empty();
    blankImage_->setHidden(!empty);
    emptyTitleLabel_->setHidden(!empty);
    emptyContentLabel_->setHidden(!empty);
    table_->setHidden(empty);
    if (!empty) table_->reloadData();
}

void PublicNumberListController::gobackBtnPressed() {
    if (auto navigation = AppContext::get().navigationController()) navigation->popViewController(true);
}

bool PublicNumberListController::implements(platform::TableOptional option) const {
    return option == platform::TableOptional::NumberOfSections || option == platform::TableOptional::HeightForRow;
}

std::shared_ptr<platform::TableViewCell> PublicNumberListController::cellForRowAtIndexPath(
    platform::TableView& table, platform::IndexPath indexPath) {
    const auto i = static_cast<size_t>(indexPath.section);
    const PublicNumberModel model = i < infos_.size() ? infos_[i] : PublicNumberModel{};
    auto cell = table.dequeueReusableCellWithIdentifier(kCellId);
    if (cell) {
        if (auto row = std::dynamic_pointer_cast<PublicNumberListItemView>(
                cell->viewWithTag(PublicNumberListItemView::kTag))) {
            row->setModel(model);
            row->drawView();
        }
    } else {
        cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, std::string(kCellId));
        cell->setBackgroundColor(listColor("#fff8f8f8"));
        cell->contentView()->addSubview(
            PublicNumberListItemView::initWithFrameWithPublicNumber({0, 0, screenWidth(), kRowHeight}, model));
    }
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    return cell;
}
