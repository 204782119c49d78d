/*
 * Builds the header's bar, title and back button, binds each to its skin style under the given
 * host and hands them back together. The bar also holds the title and the button as subviews, so a
 * page needs to add just the bar.
 */
#include "app/feedback/ui/FeedbackHeader.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "platform/ui/Label.h"

FeedbackHeader FeedbackHeader::make(const SkinHost& host, const std::string& title, std::function<void()> onBack) {
    FeedbackHeader h;
    h.bar = HeaderBar::initHeaderBar();
    WithSkin::setSkinStyleWithHostForStyle(*h.bar, host, std::string("defaultHeaderView_style"));
    h.title =
        std::make_shared<platform::Label>(platform::Rect{(screenWidth() - 198) / 2, headerBarTopOffset(), 198, 45});
    WithSkin::setSkinStyleWithHostForStyle(*h.title, host, std::string("defaultUILabel_style"));
    // These setters come after the style is bound, so they replace what the style has put on the
    // label by then.
    h.title->setFont(platform::Font::systemFont(19));
    h.title->setTextAlignment(platform::TextAlignment::Center);
    h.title->setBackgroundColor(platform::Color::clearColor());
    h.title->setText(title);
    h.bar->addSubview(h.title);
    h.back = ZVHeaderButton::initLeftBtnWithFrame({0, 0, 50, 45});
    WithSkin::setSkinStyleWithHostForStyle(*h.back, host, std::string("default_backButton_style"));
    // The button keeps onBack for as long as it lives and calls it unchecked, so the function must
    // not be empty.
    h.back->addAction([onBack = std::move(onBack)](platform::Control&, const platform::Event*) { onBack(); },
                      platform::ControlEvents::TouchUpInside);
    h.bar->addSubview(h.back);
    return h;
}
