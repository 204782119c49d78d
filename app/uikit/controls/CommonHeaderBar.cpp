/*
 * Builds a title and a back button through the page header component and keeps the two views it
 * returns. The same description of the header serves both the first build and later switches
 * between light and skinned looks. A tap on the back button runs through the bar to a weakly held
 * delegate.
 */
#include "app/uikit/controls/CommonHeaderBar.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/controls/PageHeader.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"

std::shared_ptr<CommonHeaderBar> CommonHeaderBar::initWithFrame(const platform::Rect& frame) {
    auto bar = std::make_shared<CommonHeaderBar>(frame);
    bar->build();
    return bar;
}

// The default title is set first by the build, so a missing or empty title here still leaves a
// readable header.
std::shared_ptr<CommonHeaderBar> CommonHeaderBar::initWithFrame(const platform::Rect& frame,
                                                                const std::optional<std::string>& title) {
    auto bar = initWithFrame(frame);
    bar->setHeaderTitle(title);
    return bar;
}

PageHeaderParts CommonHeaderBar::parts() {
    PageHeaderParts parts;
    parts.title = platform::L(kDefaultTitleKey);
    // Leaves 60 points free on each side, which keeps the title centred and clear of the back
    // button, whose frame ends at 50; a 375-point bar gives a title 255 wide.
    parts.titleFrame = platform::Rect{60, headerBarTopOffset(), bounds().size.width - 120, 45};
    parts.titleFontSize = 19;
    parts.backFrame = {5, 0, 45, 45};
    // The bar owns its back button: the action never outlives it.
    parts.onBack = [this] { leftButtonAction(); };
    return parts;
}

void CommonHeaderBar::build() {
    setBackgroundColor(platform::Color::clearColor());
    auto views = PageHeader::fill(*this, SkinHost(this), parts());
    headerLabel_ = views.title;
    leftButton_ = views.back;
}

void CommonHeaderBar::setHeaderTitle(const std::optional<std::string>& title) {
    // The label exists only after build, so a bar must come from initWithFrame before its title is
    // set.
    if (!title || title->empty()) return;
    headerLabel_->setText(*title);
}

void CommonHeaderBar::setLight(bool light) {
    PageHeaderViews views;
    views.title = headerLabel_;
    views.back = leftButton_;
    // The parts are made afresh, so the title frame follows the bar's present width.
    PageHeader::setLight(views, SkinHost(this), parts(), light);
}

void CommonHeaderBar::leftButtonAction() {
    // The lock keeps the delegate alive during the call; once it is gone, a tap does nothing.
    if (auto d = delegate()) d->leftButtonAction();
}
