/*
 * Stacks up to three layers: a white ground, a picture view for the skin and an optional title.
 * The factories differ only in frame, title and ground, and all go through one build step. A skin
 * change swaps the picture in the middle layer and leaves the ground and title alone.
 */
#include "app/uikit/controls/HeaderBar.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

std::shared_ptr<HeaderBar> HeaderBar::initHeaderBar() {
    auto bar = std::make_shared<HeaderBar>(platform::Rect{0, 0, screenWidth(), headerBarHeight()});
    bar->build(std::nullopt);
    return bar;
}

std::shared_ptr<HeaderBar> HeaderBar::initHeaderBar(const platform::Rect& frame) {
    auto bar = std::make_shared<HeaderBar>(frame);
    bar->build(std::nullopt);
    return bar;
}

std::shared_ptr<HeaderBar> HeaderBar::initClearHeaderBar(const platform::Rect& frame) {
    auto bar = std::make_shared<HeaderBar>(frame);
    bar->setBackgroundColor(platform::Color::clearColor());
    // Without the white ground, whatever lies behind the bar shows through until a picture is set.
    bar->build(std::nullopt, false);
    return bar;
}

std::shared_ptr<HeaderBar> HeaderBar::initHeaderBarWithTitle(const std::string& title) {
    return initHeaderBarWithFrame({0, 0, screenWidth(), headerBarHeight()}, title);
}

std::shared_ptr<HeaderBar> HeaderBar::initHeaderBarWithFrame(const platform::Rect& frame, const std::string& title) {
    auto bar = std::make_shared<HeaderBar>(frame);
    bar->build(title);
    return bar;
}

// Order matters, as later subviews lie on top: ground, picture, title. Without a title the label
// stays null, so users of the label must allow for that.
void HeaderBar::build(const std::optional<std::string>& title, bool ground) {
    platform::Rect r = bounds();
    if (ground) {
        auto white = std::make_shared<platform::View>(r);
        white->setBackgroundColor(platform::Color::whiteColor());
        addSubview(white);
    }
    // Created empty; the picture arrives with selfSkinChange, and until then the ground is what
    // shows.
    bgView_ = std::make_shared<platform::ImageView>(nullptr);
    bgView_->setFrame(r);
    addSubview(bgView_);
    if (!title) return;
    titleLabel_ = std::make_shared<platform::Label>(r);
    titleLabel_->setFont(platform::Font::systemFont(16));
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    // Read once here; selfSkinChange does not update it.
    titleLabel_->setTextColor(
        ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string("defaultText_color")));
    titleLabel_->setBackgroundColor(platform::Color::clearColor());
    titleLabel_->setText(*title);
    addSubview(titleLabel_);
}

void HeaderBar::setBgView(std::shared_ptr<platform::ImageView> v) {
    // The old view goes first so that the count below no longer includes it.
    if (bgView_) bgView_->removeFromSuperview();
    bgView_ = std::move(v);
    // Index 1 is just above the white ground and below the title; the minimum keeps the index
    // valid when no subviews are left. A null view simply leaves the bar without a picture layer.
    if (bgView_) insertSubviewAtIndex(bgView_, std::min<size_t>(1, subviews().size()));
}

bool HeaderBar::selfSkinChange(const std::string& style) {
    auto& rm = ZVDialerResourceManager::sharedManager();
    if (auto dict = rm.getPropertyDicByStyle(style)) {
        auto it = dict->find("backgroundImage");
        // The picture view may have been set to null through setBgView, hence the check. A style
        // without a string entry keeps the present picture.
        if (it != dict->end() && it->second.isString() && bgView_)
            bgView_->setImage(rm.getImageByName(it->second.stringValue()));
    }
    setNeedsDisplay();
    return false;
}
