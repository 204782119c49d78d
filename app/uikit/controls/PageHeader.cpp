#include "app/uikit/controls/PageHeader.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

void onTap(platform::Button& button, std::function<void()> action) {
    if (!action) return;
    button.addAction([action = std::move(action)](platform::Control&, const platform::Event*) { action(); },
                     platform::ControlEvents::TouchUpInside);
}

}  // namespace

namespace PageHeader {

std::shared_ptr<ZVHeaderButton> button(const SkinHost& host, const PageHeaderButton& spec) {
    auto b = ZVHeaderButton::initRightBtnWithFrame(spec.frame);
    if (!spec.style.empty()) WithSkin::setSkinStyleWithHostForStyle(*b, host, spec.style);
    if (!spec.title.empty()) b->setTitle(spec.title, platform::ControlState::Normal);
    if (!spec.imageName.empty()) {
        // Drawn at its own size, centred in the button.
        auto image = ZVDialerResourceManager::sharedManager().getImageByName(spec.imageName);
        b->setImage(image, platform::ControlState::Normal);
        b->setImage(image, platform::ControlState::Highlighted);
    }
    if (spec.fontSize > 0 && spec.fontName.empty()) {
        b->titleLabel()->setFont(platform::Font::systemFont(spec.fontSize));
    } else if (spec.fontSize > 0) {
        b->titleLabel()->setFont(platform::Font::fontWithName(spec.fontName, spec.fontSize)
                                     .value_or(platform::Font::systemFont(spec.fontSize)));
    }
    if (spec.titleColour) b->setTitleColor(*spec.titleColour, platform::ControlState::Normal);
    b->setHidden(spec.hidden);
    onTap(*b, spec.action);
    return b;
}

PageHeaderViews build(const SkinHost& host, const PageHeaderSpec& spec) {
    const platform::Rect frame = spec.frame.value_or(platform::Rect{0, 0, screenWidth(), headerBarHeight()});
    std::shared_ptr<HeaderBar> bar;
    if (spec.light) {
        bar = HeaderBar::initClearHeaderBar(frame);
        if (spec.groundColour) bar->setBackgroundColor(*spec.groundColour);
    } else {
        bar = HeaderBar::initHeaderBar(frame);
        if (spec.groundImage && bar->bgView())
            bar->bgView()->setImage(spec.groundImage);
        else if (!spec.groundImage)
            WithSkin::setSkinStyleWithHostForStyle(*bar, host, std::string("defaultHeaderView_style"));
    }
    auto views = fill(*bar, host, spec);
    views.bar = bar;
    return views;
}

PageHeaderViews fill(platform::View& bar, const SkinHost& host, const PageHeaderSpec& spec) {
    PageHeaderViews v;
    const double width = bar.bounds().size.width;
    if (spec.title) {
        const platform::Rect r = spec.titleFrame.value_or(
            platform::Rect{(width - spec.titleWidth) / 2, headerBarTopOffset(), spec.titleWidth, 45});
        v.title = std::make_shared<platform::Label>(r);
        if (!spec.titleColour.empty())
            v.title->setTextColor(
                ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(spec.titleColour));
        else if (!spec.titleStyle.empty())
            WithSkin::setSkinStyleWithHostForStyle(*v.title, host, spec.titleStyle);
        if (spec.light) v.title->setTextColor(platform::Color::whiteColor());
        v.title->setFont(spec.titleFontName.empty()
                             ? platform::Font::systemFont(spec.titleFontSize)
                             : platform::Font::fontWithName(spec.titleFontName, spec.titleFontSize)
                                   .value_or(platform::Font::systemFont(spec.titleFontSize)));
        v.title->setTextAlignment(spec.titleAlignment);
        v.title->setBackgroundColor(platform::Color::clearColor());
        v.title->setText(*spec.title);
        bar.addSubview(v.title);
    }

    if (spec.centre) bar.addSubview(spec.centre);

    if (spec.onBack) {
        v.back = ZVHeaderButton::initLeftBtnWithFrame(spec.backFrame);
        const bool fixed = spec.backImage || spec.backBackground;
        if (!spec.backStyle.empty() && !spec.light && !fixed)
            WithSkin::setSkinStyleWithHostForStyle(*v.back, host, spec.backStyle);
        if (spec.backImage) v.back->setImage(spec.backImage, platform::ControlState::Normal);
        if (spec.backBackground) v.back->setBackgroundImage(spec.backBackground, platform::ControlState::Normal);
        if (spec.backBackgroundHighlighted)
            v.back->setBackgroundImage(spec.backBackgroundHighlighted, platform::ControlState::Highlighted);
        if (spec.light) setLight(v, host, spec, true);
        onTap(*v.back, spec.onBack);
        bar.addSubview(v.back);
    }

    for (const auto& b : spec.buttons) {
        v.buttons.push_back(button(host, b));
        bar.addSubview(v.buttons.back());
    }
    return v;
}

void setLight(const PageHeaderViews& views, const SkinHost& host, const PageHeaderSpec& spec, bool light) {
    if (light) {
        // The white arrow at its own size, centred in the button.
        if (views.title) views.title->setTextColor(platform::Color::whiteColor());
        if (views.back)
            views.back->setImage(ZVDialerResourceManager::getImage("white_navigation_back_icon@2x.png"),
                                 platform::ControlState::Normal);
        return;
    }
    if (views.title && !spec.titleStyle.empty())
        WithSkin::setSkinStyleWithHostForStyle(*views.title, host, spec.titleStyle);
    if (views.back && !spec.backStyle.empty())
        WithSkin::setSkinStyleWithHostForStyle(*views.back, host, spec.backStyle);
}

}  // namespace PageHeader
