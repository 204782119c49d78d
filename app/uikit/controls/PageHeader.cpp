/*
 * Assembles page headers from a description of their parts. `build` makes the bar and its ground
 * and hands it to `fill`, which adds the title, the middle view, the back button and the other
 * buttons in that order, so later ones lie above earlier ones. Skin styles go on first and the
 * fonts, colours and pictures named in the parts after them, so the named values are the ones left
 * standing. The returned views are what `setLight` needs later to change the look of the title and
 * back button.
 */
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

// An empty action registers nothing, since calling an empty std::function would throw. The
// button's handler owns the action, so one that held its page strongly could keep page and button
// alive in a cycle.
void onTap(platform::Button& button, std::function<void()> action) {
    if (!action) return;
    button.addAction([action = std::move(action)](platform::Control&, const platform::Event*) { action(); },
                     platform::ControlEvents::TouchUpInside);
}

}  // namespace

namespace PageHeader {

std::shared_ptr<ZVHeaderButton> button(const SkinHost& host, const PageHeaderButton& parts) {
    auto b = ZVHeaderButton::initRightBtnWithFrame(parts.frame);
    b->setIfHighlight(parts.dimWhilePressed);
    // A dimming button is bound to the host even when its style is empty; only a button with
    // neither is left unbound.
    if (!parts.style.empty() || parts.dimWhilePressed) WithSkin::setSkinStyleWithHostForStyle(*b, host, parts.style);
    if (!parts.title.empty()) b->setTitle(parts.title, platform::ControlState::Normal);
    if (!parts.imageName.empty()) {
        // Drawn at its own size, centred in the button.
        auto image = ZVDialerResourceManager::sharedManager().getImageByName(parts.imageName);
        b->setImage(image, platform::ControlState::Normal);
        // The pressed state gets the same picture, so pressing does not swap it for another.
        b->setImage(image, platform::ControlState::Highlighted);
    }
    // The size decides whether the font is touched: at 0 neither branch runs and a font name alone
    // has no effect. A name with size 20 tries that font and falls back to the system font at 20.
    if (parts.fontSize > 0 && parts.fontName.empty()) {
        b->titleLabel()->setFont(platform::Font::systemFont(parts.fontSize));
    } else if (parts.fontSize > 0) {
        b->titleLabel()->setFont(platform::Font::fontWithName(parts.fontName, parts.fontSize)
                                     .value_or(platform::Font::systemFont(parts.fontSize)));
    }
    // Must follow the style, which could otherwise set the normal title colour over this one.
    if (parts.titleColour) b->setTitleColor(*parts.titleColour, platform::ControlState::Normal);
    b->setHidden(parts.hidden);
    onTap(*b, parts.action);
    return b;
}

PageHeaderViews build(const SkinHost& host, const PageHeaderParts& parts) {
    const platform::Rect frame = parts.frame.value_or(platform::Rect{0, 0, screenWidth(), headerBarHeight()});
    std::shared_ptr<HeaderBar> bar;
    if (parts.light) {
        bar = HeaderBar::initClearHeaderBar(frame);
        if (parts.groundColour) bar->setBackgroundColor(*parts.groundColour);
    } else {
        bar = HeaderBar::initHeaderBar(frame);
        // A fixed picture rules out the header style even when the bar has no picture view to show
        // it, because the second branch tests the picture again.
        if (parts.groundImage && bar->bgView())
            bar->bgView()->setImage(parts.groundImage);
        else if (!parts.groundImage)
            WithSkin::setSkinStyleWithHostForStyle(*bar, host, std::string("defaultHeaderView_style"));
    }
    auto views = fill(*bar, host, parts);
    views.bar = bar;
    return views;
}

PageHeaderViews fill(platform::View& bar, const SkinHost& host, const PageHeaderParts& parts) {
    PageHeaderViews v;
    const double width = bar.bounds().size.width;
    if (parts.title) {
        // On a bar 320 wide the default title width of 158 gives x = (320 - 158) / 2 = 81. Without
        // a frame the title is always 45 high.
        const platform::Rect r = parts.titleFrame.value_or(
            platform::Rect{(width - parts.titleWidth) / 2, headerBarTopOffset(), parts.titleWidth, 45});
        v.title = std::make_shared<platform::Label>(r);
        if (!parts.titleColour.empty())
            v.title->setTextColor(
                ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(parts.titleColour));
        else if (!parts.titleStyle.empty())
            WithSkin::setSkinStyleWithHostForStyle(*v.title, host, parts.titleStyle);
        // Comes after the colour and the style so that the light form ends up white whichever of
        // them was applied.
        if (parts.light) v.title->setTextColor(platform::Color::whiteColor());
        v.title->setFont(parts.titleFontName.empty()
                             ? platform::Font::systemFont(parts.titleFontSize)
                             : platform::Font::fontWithName(parts.titleFontName, parts.titleFontSize)
                                   .value_or(platform::Font::systemFont(parts.titleFontSize)));
        v.title->setTextAlignment(parts.titleAlignment);
        v.title->setBackgroundColor(platform::Color::clearColor());
        v.title->setText(*parts.title);
        bar.addSubview(v.title);
    }

    if (parts.centre) bar.addSubview(parts.centre);

    if (parts.onBack) {
        v.back = ZVHeaderButton::initLeftBtnWithFrame(parts.backFrame);
        // The arrow or the normal background replaces the style altogether. A highlighted
        // background alone does not: the style is still applied, and that picture is then set for
        // the pressed state.
        const bool fixed = parts.backImage || parts.backBackground;
        if (!parts.backStyle.empty() && !parts.light && !fixed)
            WithSkin::setSkinStyleWithHostForStyle(*v.back, host, parts.backStyle);
        if (parts.backImage) v.back->setImage(parts.backImage, platform::ControlState::Normal);
        if (parts.backBackground) v.back->setBackgroundImage(parts.backBackground, platform::ControlState::Normal);
        if (parts.backBackgroundHighlighted)
            v.back->setBackgroundImage(parts.backBackgroundHighlighted, platform::ControlState::Highlighted);
        // Runs after the fixed pictures, so in the light form the white arrow takes the place of
        // `backImage` for the normal state.
        if (parts.light) setLight(v, host, parts, true);
        onTap(*v.back, parts.onBack);
        bar.addSubview(v.back);
    }

    // Hidden buttons are created and kept too, so index i in the result matches index i in the
    // parts.
    for (const auto& b : parts.buttons) {
        v.buttons.push_back(button(host, b));
        bar.addSubview(v.buttons.back());
    }
    return v;
}

void setLight(const PageHeaderViews& views, const SkinHost& host, const PageHeaderParts& parts, bool light) {
    if (light) {
        // The white arrow at its own size, centred in the button.
        if (views.title) views.title->setTextColor(platform::Color::whiteColor());
        if (views.back)
            views.back->setImage(ZVDialerResourceManager::getImage("white_navigation_back_icon@2x.png"),
                                 platform::ControlState::Normal);
        return;
    }
    // Going back relies on the style names alone: a view whose style name is empty keeps its
    // present look. Pass the parts the header was built from, or other styles will be applied.
    if (views.title && !parts.titleStyle.empty())
        WithSkin::setSkinStyleWithHostForStyle(*views.title, host, parts.titleStyle);
    if (views.back && !parts.backStyle.empty())
        WithSkin::setSkinStyleWithHostForStyle(*views.back, host, parts.backStyle);
}

}  // namespace PageHeader
