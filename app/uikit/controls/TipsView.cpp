/*
 * Builds a tip from a picture and a label that are siblings in the view, both placed from the tip
 * rectangle. The label's final size comes from measuring the text, while the picture's size
 * depends on the rectangle alone. Ending a touch takes the whole view off its parent.
 */
#include "app/uikit/controls/TipsView.h"

#include <algorithm>

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/StretchableImage.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<TipsView> TipsView::initWithTipsViewWithContentWithTipsPosition(const platform::Rect& frame,
                                                                                const std::string& content,
                                                                                const platform::Rect& tipRect) {
    auto v = std::make_shared<TipsView>(frame);
    v->setBackgroundColor(platform::Color::clearColor());
    auto& rm = ZVDialerResourceManager::sharedManager();
    auto font = platform::Font::systemFont(16);
    auto label = std::make_shared<platform::Label>(tipRect);
    label->setBackgroundColor(platform::Color::clearColor());
    label->setFont(font);
    label->setText(content);
    label->setTextColor(rm.getResourceByStyle("defaultText_color").color.value_or(platform::Color::blackColor()));
    // The wrapping width comes from the screen, not from the tip rectangle: 345 on a screen 375
    // wide.
    platform::Size measured = platform::TextMeasurer::shared().sizeOfText(content, font, screenWidth() - 30,
                                                                          platform::LineBreakMode::WordWrap);
    measured.height = std::min(measured.height, kMaxTextHeight);
    double x = tipRect.origin.x, y = tipRect.origin.y;
    // Replaces the frame the label was created with. Text measured at 400 high has been cut to 150
    // by now, so the label becomes 175 high.
    label->setFrame({x + 10, y, measured.width - 20, measured.height + 25});
    label->setNumberOfLines(0);
    label->setLineBreakMode(platform::LineBreakMode::WordWrap);
    // Grows the rectangle to the left and upwards only: (20, 30, 200, 60) gives (0, 20, 220, 70),
    // with the right edge still at 220 and the bottom at 90.
    auto bg = std::make_shared<platform::ImageView>(
        platform::Rect{x - 20, y - 10, tipRect.size.width + 20, tipRect.size.height + 10});
    bg->setImage(stretchableImage(rm.getImageByName("common_tips_bg@2x.png"), 0, 25));
    // The picture goes in first so that the label lies above it.
    v->addSubview(bg);
    v->addSubview(label);
    v->background_ = bg;
    v->label_ = label;
    return v;
}

// Left empty on purpose of the override: the base class's handling of a starting touch does not
// run.
void TipsView::touchesBegan(const platform::TouchList&, const platform::Event&) {}

void TipsView::touchesEnded(const platform::TouchList&, const platform::Event&) { removeFromSuperview(); }
