/*
 * Builds a tag from three stacked parts, a border, a label and a transparent button on top that
 * takes the taps, and paints them in one named skin colour. The factories store the colour name,
 * then call build, which ends in applyColor; a skin change runs applyColor again, so the name is
 * kept rather than the colour.
 */
#include "app/presentation/ui/NewerWizard.h"

#include "app/uikit/FunctionUtility.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

using platform::Rect;

std::shared_ptr<NewerWizard> NewerWizard::initWithFrame(const Rect& frame) {
    return initWithFrameForBgColorName(frame, "newer_wizard_color");
}

std::shared_ptr<NewerWizard> NewerWizard::initWithFrameForBgColorName(const Rect& frame, const std::string& colorName) {
    // build calls shared_from_this, so it has to run after make_shared has taken ownership and
    // cannot move into the constructor.
    auto tag = std::make_shared<NewerWizard>(frame);
    tag->selfColorStr_ = colorName;
    tag->build();
    return tag;
}

NewerWizard::NewerWizard(const Rect& frame) : Button(frame) {}

void NewerWizard::build() {
    // The parts keep the fixed 36 by 22 size at the origin, whatever the size of the frame passed
    // in.
    const Rect tag(0, 0, kTagWidth, kTagHeight);
    border_ = std::make_shared<platform::View>(tag);
    border_->setBackgroundColor(platform::Color::clearColor());
    border_->setBorderWidth(1);
    border_->setCornerRadius(2);
    border_->setClipsToBounds(true);
    border_->setUserInteractionEnabled(false);
    addSubview(border_);
    label_ = std::make_shared<platform::Label>(tag);
    label_->setText("必读");
    label_->setTextAlignment(platform::TextAlignment::Center);
    label_->setFont(platform::Font::systemFont(14));
    label_->setBackgroundColor(platform::Color::clearColor());
    addSubview(label_);
    pressBg_ = std::make_shared<platform::Button>(tag);
    // The button lies over the text, so its pressed fill has to be translucent for the label to
    // show through.
    pressBg_->setAlpha(0.3);
    std::weak_ptr<NewerWizard> weak = std::static_pointer_cast<NewerWizard>(shared_from_this());
    pressBg_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->onClick();
        },
        platform::ControlEvents::TouchUpInside);
    addSubview(pressBg_);
    applyColor();
}

void NewerWizard::applyColor() {
    // A name the skin lacks gives a clear colour: border and text vanish, but the tag still takes
    // taps.
    const platform::Color color =
        ZVDialerResourceManager::getColorForStyle(selfColorStr_).value_or(platform::Color::clearColor());
    border_->setBorderColor(color);
    label_->setTextColor(color);
    pressBg_->setBackgroundImage(FunctionUtility::imageWithColor(color), platform::ControlState::Highlighted);
    pressBg_->setBackgroundImage(FunctionUtility::imageWithColor(platform::Color::clearColor()),
                                 platform::ControlState::Normal);
}

void NewerWizard::onClick() {
    if (auto d = delegate_.lock()) d->onNewerWizardClicked();
}

bool NewerWizard::selfSkinChange(const std::string&) {
    applyColor();
    return true;
}
