/*
 * Builds a column of buttons under the header at the screen's right edge and passes taps to a
 * weakly held delegate. initWithContent creates the sheet and feeds its titles to addContentTitle,
 * which places an item below the previous one, advances btnAreaHeight_ and btnCount_, and has
 * showShadow rebuild the panel behind the column. The value of btnCount_ when an item is added
 * becomes its tag, which the delegate later receives as the index. clearAllBtns resets both
 * counters so that a new column can start.
 */
#include "app/uikit/sheets/PullDownSheet.h"

#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/sheets/GuidePointsClient.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/TapGestureRecognizer.h"

using platform::Rect;

namespace {
platform::Color colorOf(const char* style) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string(style));
}
}  // namespace

PullDownSheet::PullDownSheet() = default;

std::shared_ptr<PullDownSheet> PullDownSheet::initWithContent(const std::vector<std::string>& titles) {
    // A shared_ptr has to own the sheet before titles are added, because addContentTitle calls
    // shared_from_this.
    auto sheet = std::make_shared<PullDownSheet>();
    sheet->contentArray_ = titles;
    sheet->shadowView_ = std::make_shared<platform::View>();
    for (const auto& title : titles) sheet->addContentTitle(title, false, std::nullopt);
    sheet->setFrame({0, 0, screenWidth(), screenHeight()});
    sheet->setBackgroundColor(platform::Color::clearColor());
    platform::ReviewExemptions::exempt(sheet, platform::kReviewOverlay,
                                       "the menu drops down over the page from the header's right end");
    // The sheet owns the recognizer and the recognizer owns this lambda, so a strong capture would
    // form a cycle and keep the sheet alive.
    std::weak_ptr<PullDownSheet> weak = sheet;
    // A tap on an item belongs to the item's button alone.
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    // Without this the recognized tap would cancel the button's touch, and its TouchUpInside would
    // not arrive.
    tap->setCancelsTouchesInView(false);
    tap->addTarget([weak](platform::GestureRecognizer& g) {
        auto self = weak.lock();
        if (!self) return;
        // Taken in the sheet's own coordinates, the space in which the frames of its subviews are
        // expressed. Hidden buttons do not shield the area they cover.
        platform::Point p = g.locationInView(self.get());
        for (auto& v : self->subviews())
            if (dynamic_cast<platform::Button*>(v.get()) && !v->isHidden() && v->frame().contains(p)) return;
        self->viewTapped();
    });
    sheet->addGestureRecognizer(tap);
    return sheet;
}

// Appends one item; y comes from the height used so far, so the third item starts 92 points below
// the header. The title is not added to contentArray_, which initWithContent fills itself.
void PullDownSheet::addContentTitle(const std::string& title, bool needToast, const std::optional<std::string>& key) {
    const double W = screenWidth();
    const double y = headerBarHeight() + btnAreaHeight_;
    auto item = std::make_shared<platform::Button>(Rect{W - kItemWidth, y, kItemWidth, kItemHeight});
    item->setTag(btnCount_);
    item->setBackgroundImage(
        FunctionUtility::imageWithColorWithFrame(colorOf("blackWith_0.1_alpha_color"), {0, 0, kItemWidth, kItemHeight}),
        platform::ControlState::Highlighted);
    item->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Left);
    item->setTitleEdgeInsets({0, 15, 0, 0});
    item->setTitle(title, platform::ControlState::Normal);
    item->titleLabel()->setFont(platform::Font::systemFont(16));
    item->setTitleColor(ZVDialerResourceManager::getColorForStyle("pullDown_item_text_color"),
                        platform::ControlState::Normal);
    std::weak_ptr<PullDownSheet> weak = std::static_pointer_cast<PullDownSheet>(shared_from_this());
    item->addAction(
        [weak](platform::Control& c, const platform::Event*) {
            if (auto self = weak.lock()) self->btnPressed(c);
        },
        platform::ControlEvents::TouchUpInside);
    addSubview(item);

    auto line = std::make_shared<platform::Label>(Rect{W - kItemWidth, y - 0.5, kItemWidth, 0.5});
    line->setBackgroundColor(colorOf("blackWith_0.2_alpha_color"));
    addSubview(line);

    // The position and tag above needed the old values; showShadow needs the new height, so the
    // order matters.
    btnAreaHeight_ += kItemHeight;
    ++btnCount_;
    showShadow();

    if (!needToast) return;
    // Without a key the type is 0: no badge and no report. Hence a type above 0 implies a key,
    // which makes the dereference at the end valid.
    int type = key ? platform::Client<GuidePointsClient>::get().guidePointType(*key) : 0;
    if (type == 1) {
        // Spans x 80 to 120 of the 125-point item, leaving 5 points at the right, and y 15.5 to
        // 30.5, centred in its 46. The radius of half the height rounds the ends fully.
        auto badge = std::make_shared<platform::Label>(Rect{kItemWidth - 45, kItemHeight / 2 - 7.5, 40, 15});
        badge->setText("new");
        badge->setClipsToBounds(true);
        badge->setCornerRadius(7.5);
        badge->setBackgroundColor(platform::Color::redColor());
        badge->setTextAlignment(platform::TextAlignment::Center);
        badge->setFont(platform::Font::systemFont(12));
        badge->setTextColor(platform::Color::whiteColor());
        item->addSubview(badge);
    } else if (type == 2) {
        auto image = ZVDialerResourceManager::sharedManager().getImageByName("dialerView_newPoint@2x.png");
        // A missing image gives an empty frame instead of a null dereference.
        platform::Size s = image ? image->size() : platform::Size{0, 0};
        auto dot = std::make_shared<platform::ImageView>(Rect{kItemWidth - s.width - 2, 7, s.width, s.height});
        dot->setImage(image);
        item->addSubview(dot);
    }
    if (type > 0) platform::Client<GuidePointsClient>::get().guidePointShown(*key);
}

// Replaces the panel with one as tall as the current column, for example 125 x 92 for two items.
// It goes to the back because a newly added subview would otherwise cover the buttons.
void PullDownSheet::showShadow() {
    if (shadowView_) shadowView_->removeFromSuperview();
    auto panel = std::make_shared<platform::View>(
        Rect{screenWidth() - kItemWidth, headerBarHeight(), kItemWidth, btnAreaHeight_});
    panel->setBackgroundColor(colorOf("pullDown_background_color"));
    panel->setShadowColor(colorOf("pullDown_shadow_color"));
    panel->setShadowOffset({0, 0});
    panel->setShadowRadius(6);
    panel->setShadowOpacity(0.45);
    shadowView_ = panel;
    addSubview(panel);
    sendSubviewToBack(panel.get());
}

void PullDownSheet::clearAllBtns() {
    // A copy, since removing a child changes the list being walked. The shadow panel is a plain
    // View, matches neither cast and stays until showShadow replaces it.
    auto children = subviews();
    for (auto& v : children)
        if (dynamic_cast<platform::Button*>(v.get()) || dynamic_cast<platform::Label*>(v.get()))
            v->removeFromSuperview();
    btnCount_ = 0;
    btnAreaHeight_ = 0;
}

// The locked pointer keeps the delegate alive during the call; with no delegate the press is
// dropped.
void PullDownSheet::btnPressed(const platform::View& item) {
    if (auto d = delegate()) d->doClickOnPullDownSheet(item.tag());
}

void PullDownSheet::viewTapped() {
    if (auto d = delegate()) d->removePullDownSheet();
}
