/*
 * Lays out a row with a title, an optional description and a one-point line along the bottom.
 * Positions are worked out once, from the frame passed to the factory. The labels take their width
 * from the screen, while the line takes its width from the frame.
 */
#include "app/uikit/controls/WithBottomLineView.h"

#include <cmath>

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Label.h"

namespace {
platform::Color bottomLineStyleColor(const char* name) {
    // A style without a colour gives clear, so the text or line is there but cannot be seen.
    return ZVDialerResourceManager::getColorForStyle(name).value_or(platform::Color::clearColor());
}
}  // namespace

std::shared_ptr<WithBottomLineView> WithBottomLineView::initWithFrameWithTitleWithDescription(
    const platform::Rect& frame, const std::string& title, const std::optional<std::string>& description) {
    auto v = std::make_shared<WithBottomLineView>(frame);
    double w = frame.size.width, h = frame.size.height;
    v->setBackgroundColor(platform::Color::clearColor());
    // An empty description counts as none: the title is centred and `subTitle_` is not set.
    bool hasDescription = description && !description->empty();
    // Alone in a row 45 high, the title starts at floor(14.5) = 14, kept to a whole point. With a
    // description it spans 14 to 30, leaving a gap before the second label at 44.
    double y = hasDescription ? 14 : std::floor((h - 16) / 2);
    auto main = std::make_shared<platform::Label>(platform::Rect{16, y, screenWidth() - 60.0, 16});
    main->setFont(platform::Font::systemFont(16));
    main->setTextColor(bottomLineStyleColor("voip_mainLabel_text_color"));
    main->setText(title);
    v->addSubview(main);
    v->mainTitle_ = main;
    if (hasDescription) {
        auto sub = std::make_shared<platform::Label>(platform::Rect{16, 44, screenWidth() - 60.0, 12});
        sub->setFont(platform::Font::systemFont(12));
        sub->setTextColor(bottomLineStyleColor("voip_subLabel_text_color"));
        sub->setText(*description);
        v->addSubview(sub);
        v->subTitle_ = sub;
    }
    // In a 320 by 60 row the line is 288 wide, from x = 16, at y = 59.
    v->bottomLine_ = std::make_shared<platform::View>(platform::Rect{16, h - 1, w - 32, 1});
    v->bottomLine_->setBackgroundColor(bottomLineStyleColor("voip_line_color"));
    v->addSubview(v->bottomLine_);
    return v;
}
