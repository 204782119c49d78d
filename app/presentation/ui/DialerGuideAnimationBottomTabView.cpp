/*
 * Assembles a fixed row of three tab cells, each an icon over a caption, on a background image.
 * All subviews are made in initWithFrame from a small table, so a view made with the constructor
 * alone stays empty. Nothing here handles touches or changes the picture later.
 */
#include "app/presentation/ui/DialerGuideAnimationBottomTabView.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

using platform::Rect;

std::shared_ptr<DialerGuideAnimationBottomTabView> DialerGuideAnimationBottomTabView::initWithFrame(const Rect& frame) {
    auto bar = std::make_shared<DialerGuideAnimationBottomTabView>(frame);
    const double w = frame.size.width, h = frame.size.height;
    auto background = std::make_shared<platform::ImageView>(bar->bounds());
    background->setImage(ZVDialerResourceManager::getImage("dialer_guide_animation_tab_view_bg@2x.png"));
    // Added before the cells so that it lies beneath them; their clear backgrounds let it show
    // through.
    bar->addSubview(background);
    struct Cell {
        Rect frame;
        const char* icon;
        const char* text;
        const char* colour;
    };
    // The middle cell takes half the width and the outer ones a quarter each: a bar 360 wide is
    // split at 90 and 270. Frames are in the bar's coordinates, and the three widths have to add
    // up to w to leave no gap.
    const Cell cells[] = {
        {{0, 0, w / 4, h}, "dialer_guide_tab_view_photo_1@2x.png", "Contact_", "zv_color_grey_400"},
        {{w / 4, 0, w / 2, h}, "dialer_guide_tab_view_photo_2@2x.png", "Fold_Dialpad_", "zv_color_blue_500"},
        {{3 * w / 4, 0, w / 4, h}, "dialer_guide_tab_view_photo_3@2x.png", "YellowPage_", "zv_color_grey_400"},
    };
    for (const auto& c : cells) {
        auto cell = std::make_shared<platform::View>(c.frame);
        cell->setBackgroundColor(platform::Color::clearColor());
        const double cw = c.frame.size.width;
        // Centred across the cell: in one 90 wide the icon starts at (90 - 25) / 2 = 32.5. It
        // covers y from 5 to 30, and the caption follows from 33 to 45, so the layout needs a
        // height of at least 45 points.
        auto icon = std::make_shared<platform::ImageView>(Rect((cw - 25) / 2, 5, 25, 25));
        icon->setImage(ZVDialerResourceManager::getImage(c.icon));
        cell->addSubview(icon);
        auto label = std::make_shared<platform::Label>(Rect(0, 33, cw, 12));
        label->setText(platform::Localization::localizedString(c.text, ""));
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setFont(platform::Font::systemFont(12));
        // A style the skin lacks falls back to grey, for the highlighted caption too.
        label->setTextColor(ZVDialerResourceManager::getColorForStyle(c.colour).value_or(platform::Color::grayColor()));
        label->setBackgroundColor(platform::Color::clearColor());
        platform::ReviewExemptions::exempt(label, platform::kReviewContrast,
                                           "a picture of the tab bar: the design draws the captions in "
                                           "zv_color_grey_400 (the chosen one in its own colour) on white");
        cell->addSubview(label);
        bar->addSubview(cell);
    }
    return bar;
}
