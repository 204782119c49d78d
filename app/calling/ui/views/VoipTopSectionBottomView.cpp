/*
 * Lays out a rounded, see-through view holding a coloured band, a "?" disc and a label over both,
 * and pushes a web page when a touch ends without having moved. Views come from
 * initWithFrameAndBgColor, because the constructor alone leaves out build and so textLabel_ stays
 * null. touchesMoved and touchesEnded share onTouchMove_: the first raises it, the second reads
 * and lowers it.
 */
#include "app/calling/ui/views/VoipTopSectionBottomView.h"

#include "app/foundation/AppConfiguration.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/web/ui/CommonWebViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

using platform::Rect;

std::shared_ptr<VoipTopSectionBottomView> VoipTopSectionBottomView::initWithFrameAndBgColor(
    const Rect& frame, const platform::Color& color) {
    auto view = std::make_shared<VoipTopSectionBottomView>(frame);
    view->build(color);
    return view;
}

void VoipTopSectionBottomView::build(const platform::Color& color) {
    const double w = bounds().size.width, h = bounds().size.height;
    setBackgroundColor(platform::Color::clearColor());
    setCornerRadius(14);
    setClipsToBounds(true);
    const auto stripColor = ZVDialerResourceManager::getColorForStyle("voip_bottomView_bg_color");
    auto strip = std::make_shared<platform::View>(Rect{0, 0, w, 28});
    strip->setBackgroundColor(stripColor);
    addSubview(strip);
    // The disc leaves 3 points free above and below in the 28-point band (3 + 22 + 3), and a
    // radius of 11, half its width, makes it round.
    auto disc = std::make_shared<platform::View>(Rect{3, 3, 22, 22});
    disc->setBackgroundColor(color);
    disc->setCornerRadius(11);
    auto mark = std::make_shared<platform::Label>(Rect{0, 0, 22, 22});
    mark->setText("?");
    mark->setFont(platform::Font::systemFont(16));
    mark->setTextAlignment(platform::TextAlignment::Center);
    mark->setBackgroundColor(platform::Color::clearColor());
    // The mark takes the band's own colour, so it looks cut out of the disc; when the skin has no
    // such colour the label keeps its default.
    if (stripColor) mark->setTextColor(*stripColor);
    disc->addSubview(mark);
    strip->addSubview(disc);
    textLabel_ = std::make_shared<platform::Label>(Rect{0, 0, w, h});
    textLabel_->setText(platform::L("voip_one_minute_learn_voip"));
    textLabel_->setFont(platform::Font::systemFont(14));
    textLabel_->setTextAlignment(platform::TextAlignment::Center);
    textLabel_->setBackgroundColor(platform::Color::clearColor());
    if (auto textColor = ZVDialerResourceManager::getColorForStyle("voip_bottomView_text_color"))
        textLabel_->setTextColor(*textColor);
    addSubview(textLabel_);
}

void VoipTopSectionBottomView::touchesMoved(const platform::TouchList&, const platform::Event&) { onTouchMove_ = true; }

void VoipTopSectionBottomView::touchesEnded(const platform::TouchList&, const platform::Event&) {
    if (onTouchMove_) {
        // Lowered here so that the drag that just ended does not swallow the next tap.
        onTouchMove_ = false;
        return;
    }
    auto nav = AppContext::get().navigationController();
    if (!nav) return;
    auto page = std::make_shared<CommonWebViewController>();
    page->setHeader_title(platform::L("voip_one_minute_learn_voip"));
    page->setUrl_string(AppConfiguration::freeCallIntroUrl());
    nav->pushViewController(page, true);
}
