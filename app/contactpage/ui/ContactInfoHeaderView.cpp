/*
 * Builds the two buttons of the bar and passes their taps on. The factory makes the view and then
 * its children from the model; each button action calls the view's own handler, which looks the
 * delegate up at the moment of the tap, so the delegate may be set after building. Later model
 * changes reach only the right button's title.
 */
#include "app/contactpage/ui/ContactInfoHeaderView.h"

#include "app/contactpage/ContactInfoModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

// Use this rather than the constructor alone: the buttons exist only after build, and
// refreshHeaderView uses headerButton_ without a null check.
std::shared_ptr<ContactInfoHeaderView> ContactInfoHeaderView::initWithFrameAndInfoModel(const platform::Rect& frame,
                                                                                        const ContactInfoModel& model) {
    auto bar = std::make_shared<ContactInfoHeaderView>(frame);
    bar->build(model);
    return bar;
}

void ContactInfoHeaderView::build(const ContactInfoModel& model) {
    const double T = headerBarTopOffset();
    const double W = bounds().size.width;
    setBackgroundColor(platform::Color::clearColor());

    // The bar is owned by its page and owns its buttons: an action never outlives it.
    backButton_ = std::make_shared<platform::Button>(platform::Rect{0, T, 50, 45});
    // The arrow is drawn at its own size in the middle of the button (a background would
    // stretch the skin's small picture over the whole button).
    backButton_->setImage(ZVDialerResourceManager::getImage("white_navigation_back_icon@2x.png"),
                          platform::ControlState::Normal);
    backButton_->addAction([this](platform::Control&, const platform::Event*) { onLeftButtonAction(); },
                           platform::ControlEvents::TouchUpInside);
    addSubview(backButton_);

    // Placed from the right edge of the width at build time: in a 320 wide frame it starts at 270.
    // Nothing here moves it if the width changes later.
    headerButton_ = std::make_shared<platform::Button>(platform::Rect{W - 50, T, 50, 45});
    headerButton_->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    headerButton_->titleLabel()->setFont(platform::Font::systemFont(17));
    headerButton_->setTitle(platform::L("Edit"), platform::ControlState::Normal);
    headerButton_->addAction([this](platform::Control&, const platform::Event*) { onRightButtonAction(); },
                             platform::ControlEvents::TouchUpInside);
    addSubview(headerButton_);
    // Must come after headerButton_ is made. For kinds that the refresh leaves alone, the "Edit"
    // set above stays.
    refreshHeaderView(model);
}

void ContactInfoHeaderView::refreshHeaderView(const ContactInfoModel& model) {
    if (model.infoType == ContactInfoModel::kKnownContact)
        headerButton_->setTitle(platform::L("Edit"), platform::ControlState::Normal);
    else if (model.infoType == ContactInfoModel::kUnknownNumber)
        headerButton_->setTitle(platform::L("Save"), platform::ControlState::Normal);
}

void ContactInfoHeaderView::onLeftButtonAction() {
    // The locked pointer keeps the delegate alive through the call, even if handling Back lets go
    // of the page. With no delegate the tap does nothing.
    if (auto d = delegate()) d->onLeftButtonAction();
}

void ContactInfoHeaderView::onRightButtonAction() {
    if (auto d = delegate()) d->onRightButtonAction();
}
