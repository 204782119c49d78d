/*
 * Builds a rounded, bordered button from a body view and one or two labels, and colours them from
 * the palette held for the button's type. Resting and touch colours both go through paint, which
 * setSkin feeds with the normal or the disabled set. Buttons have to be made with initWithFrame,
 * because the constructor alone creates no parts and no skin binding.
 */
#include "app/uikit/controls/ZVButton.h"

#include "app/uikit/skin/WithSkin.h"
#include "platform/ui/Label.h"

namespace {
const platform::Color kClear = platform::Color::clearColor();

std::shared_ptr<platform::Label> lineLabel(const platform::Rect& frame, const std::string& text, double size) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setText(text);
    label->setBackgroundColor(kClear);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::systemFont(size));
    label->setUserInteractionEnabled(false);
    return label;
}
}  // namespace

ZVButton::ZVButton(const platform::Rect& frame, int type)
    : platform::Button(frame, platform::ButtonType::Custom), buttonType_(type), colors_(type) {}

std::shared_ptr<ZVButton> ZVButton::initWithFrame(const platform::Rect& frame, int type, const std::string& first,
                                                  const std::optional<std::string>& second) {
    auto b = std::make_shared<ZVButton>(frame, type);
    double w = frame.size.width, h = frame.size.height;
    b->layer_ = std::make_shared<platform::View>(platform::Rect{0, 0, w, h});
    b->layer_->setCornerRadius(4);
    b->layer_->setClipsToBounds(true);
    // The body view and the labels refuse touches, so that these go to the button and not to its
    // parts.
    b->layer_->setUserInteractionEnabled(false);
    b->layer_->setBorderWidth(0.5);
    if (second && !second->empty()) {
        // The labels overlap by 16 points in the middle.
        b->title_ = lineLabel({0, 0, w, h / 2 + 8}, first, 17);
        // For h = 44 the first line covers 0 to 30 and this one 14 to 44.
        b->subtitle_ = lineLabel({0, h / 2 - 8, w, h / 2 + 8}, *second, 14);
    } else {
        b->title_ = lineLabel({0, 0, w, h}, first, 17);
    }
    // Colours are applied once the parts exist, since paint passes over a part that is still null.
    b->setSkin();
    b->addSubview(b->layer_);
    b->addSubview(b->title_);
    if (b->subtitle_) b->addSubview(b->subtitle_);
    // Nothing is looked up for the empty style; every skin change then calls selfSkinChange.
    WithSkin::setSkinStyleWithHostForStyle(*b, b, std::string());
    return b;
}

// A missing border colour becomes clear and a missing text colour black, while the body colour is
// handed on as it is, even when absent.
void ZVButton::paint(const ZVButtonColorManager::C& border, const ZVButtonColorManager::C& body,
                     const ZVButtonColorManager::C& title, const ZVButtonColorManager::C& subtitle) {
    if (layer_) {
        layer_->setBorderColor(border.value_or(kClear));
        layer_->setBackgroundColor(body);
    }
    if (title_) title_->setTextColor(title.value_or(platform::Color::blackColor()));
    if (subtitle_) subtitle_->setTextColor(subtitle.value_or(platform::Color::blackColor()));
}

void ZVButton::setSkin() {
    const auto& m = colors_;
    if (isEnabled())
        paint(m.layerNormalColor, m.bodyNormalColor, m.titleNormalColor, m.subtitleNormalColor);
    else
        paint(m.layerDisabledColor, m.bodyDisabledColor, m.titleDisabledColor, m.subtitleDisableColor);
}

void ZVButton::setFirstLineText(const std::string& text) {
    if (title_) title_->setText(text);
}

void ZVButton::setSecondLineText(const std::string& text) {
    if (subtitle_) subtitle_->setText(text);
}

bool ZVButton::selfSkinChange(const std::string&) {
    setSkin();
    return true;
}

void ZVButton::touchesBegan(const platform::TouchList& touches, const platform::Event& event) {
    platform::Button::touchesBegan(touches, event);
    // A disabled button keeps its disabled colours, though the base class has still seen the
    // touch.
    if (!isEnabled()) return;
    const auto& m = colors_;
    paint(m.layerHightlightColor, m.bodyHightlightColor, m.titleHightlightColor, m.subtitleHightlightColor);
}

void ZVButton::touchesEnded(const platform::TouchList& touches, const platform::Event& event) {
    platform::Button::touchesEnded(touches, event);
    // The enabled state is read again here, so a button disabled during the touch goes to its
    // disabled colours and not back to the normal ones.
    setSkin();
}
