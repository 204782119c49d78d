/*
 * Sets up a skinned text field and picks one of three layouts from the runtime type of the
 * companion. The build step records the layout and places the divider; the text rectangle is later
 * worked out from that layout whenever it is asked for. The companion itself is not kept or shown,
 * since only its type matters.
 */
#include "app/uikit/controls/CustomInputTextFiled.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Image.h"

namespace {
platform::Color styleColor(const char* name) {
    // A colour missing from the skin becomes clear, so that part is invisible rather than an
    // error.
    return ZVDialerResourceManager::getColorForStyle(name).value_or(platform::Color::clearColor());
}
}  // namespace

std::shared_ptr<CustomInputTextFiled> CustomInputTextFiled::initWithFrameAndPlaceHolderAndID(
    const platform::Rect& frame, const std::string& placeholder, const std::any& companion) {
    auto f = std::make_shared<CustomInputTextFiled>(frame);
    f->build(placeholder, companion);
    return f;
}

std::shared_ptr<CustomInputTextFiled> CustomInputTextFiled::initWithFrameWithDefaultPaddingAndPlaceHolderAndID(
    const platform::Rect& frame, int padding, const std::string& placeholder, const std::any& companion) {
    auto f = std::make_shared<CustomInputTextFiled>(frame);
    f->padding_ = padding;
    // A separate flag is needed because 0 is a valid padding and must not fall back to 20.
    f->usePadding_ = true;
    f->build(placeholder, companion);
    return f;
}

void CustomInputTextFiled::build(const std::string& placeholder, const std::any& companion) {
    inputType_ = InputTypePlain;
    setReturnKeyType(platform::ReturnKeyType::Done);
    setBackgroundColor(platform::Color::clearColor());
    setTextColor(styleColor("voip_textfield_text_color"));
    setFont(platform::Font::systemFont(16));
    setBorderWidth(1);
    setBorderColor(styleColor("voip_textfield_border_color"));
    setPlaceholder(placeholder);
    setPlaceholderColor(styleColor("voip_textfiled_placeholder_color"));
    double w = frame().size.width, h = frame().size.height;
    // The type must match exactly: a string literal arrives as const char*, while an empty any
    // matches neither test and gives the plain layout.
    bool isString = companion.type() == typeid(std::string) || companion.type() == typeid(const char*);
    // Only the type is tested, so a null image pointer still selects the image layout.
    bool isImage = companion.type() == typeid(std::shared_ptr<platform::Image>);
    if (!isString && !isImage) return;
    inputType_ = isString ? InputTypeText : InputTypeImage;
    // Measured from the right edge: in a field 300 wide the divider is at 191 for a string and at
    // 227 for an image. It is placed once, from the frame at build time.
    double x = w - (isString ? 109 : 73);
    middleLine_ = std::make_shared<platform::View>(platform::Rect{x, 11, 0.5, h - 22});
    middleLine_->setBackgroundColor(styleColor("voip_textfield_border_color"));
    addSubview(middleLine_);
}

// Companion layouts ignore the padding and start 5 points in; with an image, a field 300 wide has
// text from 5 to 223, short of the divider at 227. The plain layout insets only the left side, so
// its text runs from 20 to 300 by default.
platform::Rect CustomInputTextFiled::textRectForBounds(const platform::Rect& b) const {
    switch (inputType_) {
    case InputTypeText: return {b.origin.x + 5, b.origin.y, b.size.width - 113, b.size.height};
    case InputTypeImage: return {b.origin.x + 5, b.origin.y, b.size.width - 82, b.size.height};
    default: {
        double p = usePadding_ ? padding_ : 20;
        return {b.origin.x + p, b.origin.y, b.size.width - p, b.size.height};
    }
    }
}
