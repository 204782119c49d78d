/*
 * Builds a row of buttons and turns a tap into a selection. A tap reaches clickItem, which reads
 * the button's tag as its index; clickTabIndex then updates the enabled states before telling the
 * delegate. Code can select a tab through clickTabIndex as well, and the delegate hears of it the
 * same way.
 */
#include "app/uikit/controls/BaseTabBar.h"

#include <cmath>

#include "app/uikit/controls/ZVUIButton.h"
#include "platform/ui/Label.h"

std::shared_ptr<BaseTabBar> BaseTabBar::initWithFrame(const platform::Rect& frame, int buttonCount, double widthPadding,
                                                      int fontSize) {
    auto bar = std::make_shared<BaseTabBar>(frame);
    // Building waits until make_shared has returned, because shared_from_this needs an owner and
    // so cannot serve in the constructor.
    if (!bar->build(buttonCount, widthPadding, fontSize)) return nullptr;
    return bar;
}

bool BaseTabBar::build(int n, double p, int f) {
    if (n < 1) return false;
    setBackgroundColor(platform::Color::clearColor());
    buttons_.clear();
    double W = bounds().size.width, H = bounds().size.height;
    // With W 320, p 20 and n 3, each button is 100 wide and each gap 10, so the buttons start at
    // 0, 110 and 220.
    double w = std::trunc((W - p) / n);
    double g = n > 1 ? std::trunc(p / (n - 1)) : 0;  // one button: no gap to divide
    // The actions hold the bar weakly, since the bar owns the buttons and a strong capture would
    // keep both alive.
    std::weak_ptr<BaseTabBar> weak = std::static_pointer_cast<BaseTabBar>(shared_from_this());
    for (int i = 0; i < n; ++i) {
        auto b = std::make_shared<ZVUIButton>(platform::Rect{i * (w + g), 0, w, H});
        b->setTag(i);
        b->titleLabel()->setTextAlignment(platform::TextAlignment::Center);
        b->titleLabel()->setFont(platform::Font::systemFont(f));
        b->addAction(
            [weak](platform::Control& sender, const platform::Event*) {
                if (auto self = weak.lock()) self->clickItem(sender);
            },
            platform::ControlEvents::TouchUpInside);
        addSubview(b);
        buttons_.push_back(b);
    }
    return true;
}

void BaseTabBar::tabBarTitle(const std::vector<std::string>& titles) {
    for (size_t i = 0; i < titles.size() && i < buttons_.size(); ++i)
        buttons_[i]->setTitle(titles[i], platform::ControlState::Normal);
}

void BaseTabBar::clickItem(platform::View& button) { clickTabIndex(button.tag()); }

void BaseTabBar::clickTabIndex(int index) {
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setEnabled(int(i) == index ? isEnableButtonAfterClick() : true);
    if (auto d = delegate()) d->onClickAtIndexBar(index);
}
