#include "app/contactpage/ui/ContactHistoryHeaderBar.h"

#include "app/contactpage/ContactInfoModel.h"
#include "app/contactpage/ContactInfoUtil.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

constexpr const char* kBackIcon = "white_navigation_back_icon@2x.png";

std::shared_ptr<platform::Button> whiteButton(const platform::Rect& frame) {
    auto button = std::make_shared<platform::Button>(frame);
    button->titleLabel()->setFont(platform::Font::systemFont(17));
    button->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    return button;
}

}  // namespace

std::shared_ptr<ContactHistoryHeaderBar> ContactHistoryHeaderBar::initWithFrameAndModel(const platform::Rect& frame,
                                                                                        const ContactInfoModel& model) {
    auto bar = std::make_shared<ContactHistoryHeaderBar>(frame);
    bar->build(model);
    return bar;
}

void ContactHistoryHeaderBar::build(const ContactInfoModel& model) {
    const double w = bounds().size.width;
    const double t = headerBarTopOffset();
    setBackgroundColor(ContactInfoUtil::personColor(model.personId));

    // The bar owns its buttons: an action never outlives it.
    leftButton_ = whiteButton({0, t, 50, 45});
    // The arrow at its own size in the middle of the button, as the contact page's bar shows it.
    leftButton_->setImage(ZVDialerResourceManager::getImage(kBackIcon), platform::ControlState::Normal);
    leftButton_->addAction([this](platform::Control&, const platform::Event*) { headerLeftButtonAction(); },
                           platform::ControlEvents::TouchUpInside);
    addSubview(leftButton_);

    rightButton_ = whiteButton({w - 50, t, 50, 45});
    rightButton_->setTitle(platform::L("Edit"), platform::ControlState::Normal);
    rightButton_->addAction([this](platform::Control&, const platform::Event*) { headerRightButtonAction(); },
                            platform::ControlEvents::TouchUpInside);
    addSubview(rightButton_);

    titleLabel_ = std::make_shared<platform::Label>(platform::Rect{50, t, w - 100, 45});
    titleLabel_->setBackgroundColor(platform::Color::clearColor());
    titleLabel_->setTextColor(platform::Color::whiteColor());
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    titleLabel_->setFont(platform::Font::fontWithName("Helvetica-Light", 17).value_or(platform::Font::systemFont(17)));
    titleLabel_->setText(model.firstStr.value_or(""));
    addSubview(titleLabel_);
}

void ContactHistoryHeaderBar::refreshHeaderMode(int mode) {
    mode_ = mode;
    if (mode != kNormal && mode != kEditing && mode != kNoCalls) return;
    const bool editing = mode == kEditing;
    rightButton_->setTitle(platform::L(editing ? "Done" : "Edit"), platform::ControlState::Normal);
    rightButton_->setHidden(mode == kNoCalls);
    leftButton_->setImage(editing ? nullptr : ZVDialerResourceManager::getImage(kBackIcon),
                          platform::ControlState::Normal);
    leftButton_->setTitle(editing ? platform::L("Delete") : std::string(), platform::ControlState::Normal);
}

void ContactHistoryHeaderBar::headerLeftButtonAction() {
    if (auto d = delegate()) d->headerLeftButtonAction(mode_);
}

void ContactHistoryHeaderBar::headerRightButtonAction() {
    if (auto d = delegate()) d->headerRightButtonAction(mode_);
}
