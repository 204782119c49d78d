#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform {

namespace {
Color defaultTitleColor(ButtonType type) {
    return type == ButtonType::System ? Color::rgba(0, 122 / 255.0, 1) : Color::whiteColor();
}
}  // namespace

Button::Button(ButtonType type) : Button(Rect{}, type) {}

Button::Button(const Rect& frame, ButtonType type)
    : Control(frame), type_(type), titleLabel_(std::make_shared<Label>()), imageView_(std::make_shared<ImageView>()) {
    setOpaque(false);
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setTextColor(defaultTitleColor(type));
    titleLabel_->setHidden(true);
    imageView_->setHidden(true);
    imageView_->setUserInteractionEnabled(false);
}

Button::~Button() = default;

std::string Button::describeContent() const {
    auto t = currentTitle();
    return t ? "title=\"" + *t + "\"" : "";
}

template <typename T>
T Button::lookup(const std::map<unsigned, T>& looks, unsigned state) {
    if (auto it = looks.find(state); it != looks.end()) return it->second;
    if (state & ControlState::Selected) {
        if (auto it = looks.find(ControlState::Selected); it != looks.end()) return it->second;
    }
    if (auto it = looks.find(ControlState::Normal); it != looks.end()) return it->second;
    return T{};
}

void Button::setTitle(const std::optional<std::string>& title, unsigned state) {
    if (title)
        titles_[state] = *title;
    else
        titles_.erase(state);
    refreshLooks();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
    if (titles_.count(state) || ((state & ControlState::Selected) && titles_.count(ControlState::Selected)) ||
        titles_.count(ControlState::Normal))
        return lookup(titles_, state);
    return std::nullopt;
}

void Button::setTitleColor(const std::optional<Color>& color, unsigned state) {
    if (color)
        titleColors_[state] = *color;
    else
        titleColors_.erase(state);
    refreshLooks();
}

std::optional<Color> Button::titleColorForState(unsigned state) const {
    if (titleColors_.count(state) || ((state & ControlState::Selected) && titleColors_.count(ControlState::Selected)) ||
        titleColors_.count(ControlState::Normal))
        return lookup(titleColors_, state);
    return std::nullopt;
}

Color Button::currentTitleColor() const {
    auto c = titleColorForState(state());
    return c ? *c : defaultTitleColor(type_);
}

void Button::setImage(std::shared_ptr<Image> image, unsigned state) {
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    refreshLooks();
}

std::shared_ptr<Image> Button::imageForState(unsigned state) const { return lookup(images_, state); }

void Button::setBackgroundImage(std::shared_ptr<Image> image, unsigned state) {
    if (image)
        backgrounds_[state] = std::move(image);
    else
        backgrounds_.erase(state);
    refreshLooks();
}

std::shared_ptr<Image> Button::backgroundImageForState(unsigned state) const { return lookup(backgrounds_, state); }

void Button::stateDidChange() { refreshLooks(); }

void Button::attachParts() {
    if (partsAttached_ || weak_from_this().expired()) return;
    partsAttached_ = true;
    addSubview(imageView_);
    addSubview(titleLabel_);
}

void Button::refreshLooks() {
    attachParts();
    auto title = currentTitle();
    titleLabel_->setText(title.value_or(""));
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setHidden(!title || title->empty());
    auto image = currentImage();
    imageView_->setImage(image);
    imageView_->setHidden(image == nullptr);
    setNeedsLayout();
    setNeedsDisplay();
}

Size Button::titleSize() const {
    if (titleLabel_->isHidden()) return {};
    return titleLabel_->sizeThatFits({TextMeasurer::kUnbounded, TextMeasurer::kUnbounded});
}

Size Button::imageSize() const {
    auto image = currentImage();
    return image ? image->size() : Size{};
}

namespace {
// x of content of that width placed in the rectangle by the alignment.
double alignedX(ContentHorizontalAlignment a, const Rect& r, double width) {
    switch (a) {
    case ContentHorizontalAlignment::Left: return r.minX();
    case ContentHorizontalAlignment::Right: return r.maxX() - width;
    default: return r.minX() + (r.width() - width) / 2;
    }
}

// Edge insets move a part as the phone's buttons do: the part keeps its size and is placed
// in the room left by the insets, so a top inset of 28 moves a centred title down by 14 and
// a negative left inset as wide as the image moves it left by half the image.
// An image larger than the content is drawn smaller to fit it, keeping its shape, as the
// phone's buttons do; a smaller one keeps its size.
Size fitted(Size img, const Rect& content) {
    if (img.width <= 0 || img.height <= 0) return img;
    const double f = std::min({1.0, content.width() / img.width, content.height() / img.height});
    return f < 1 && f > 0 ? Size{img.width * f, img.height * f} : img;
}

Rect shiftedByInsets(const Rect& r, const EdgeInsets& e, ContentHorizontalAlignment a) {
    double dx = a == ContentHorizontalAlignment::Left    ? e.left
                : a == ContentHorizontalAlignment::Right ? -e.right
                                                         : (e.left - e.right) / 2;
    return {r.minX() + dx, r.minY() + (e.top - e.bottom) / 2, r.width(), r.height()};
}
}  // namespace

Rect Button::imageRectForContentRect(const Rect& contentRect) const {
    Size img = fitted(imageSize(), contentRect), title = titleSize();
    double total = img.width + title.width;
    double x = alignedX(hAlign_, contentRect, total);
    Rect r{x, contentRect.minY() + (contentRect.height() - img.height) / 2, img.width, img.height};
    return shiftedByInsets(r, imageInsets_, hAlign_);
}

Rect Button::titleRectForContentRect(const Rect& contentRect) const {
    Size img = fitted(imageSize(), contentRect), title = titleSize();
    // The room for the title: the content less the image and the title's side insets.
    double room = std::max(0.0, contentRect.width() - img.width - titleInsets_.left - titleInsets_.right);
    // A title of several lines that is wider than the room wraps within it, as tall as its
    // lines need (centred on the content, like a one-line title).
    if (title.width > room && titleLabel_->numberOfLines() != 1 && room > 0)
        title = titleLabel_->sizeThatFits({room, TextMeasurer::kUnbounded});
    double w = hAlign_ == ContentHorizontalAlignment::Fill ? room : std::min(title.width, room);
    double x = alignedX(hAlign_, contentRect, img.width + w) + img.width;
    Rect r{x, contentRect.minY() + (contentRect.height() - title.height) / 2, w, title.height};
    return shiftedByInsets(r, titleInsets_, hAlign_);
}

void Button::layoutSubviews() {
    attachParts();
    Rect content = contentRectForBounds(bounds());
    imageView_->setFrame(imageRectForContentRect(content));
    titleLabel_->setFrame(titleRectForContentRect(content));
}

void Button::drawRect(const Rect&) {
    auto bg = currentBackgroundImage();
    auto* ctx = GraphicsContext::current();
    if (bg && ctx) ctx->drawImage(*bg, backgroundRectForBounds(bounds()));
}

Size Button::sizeThatFits(Size) const {
    Size img = imageSize(), title = titleSize();
    Size s{img.width + title.width + contentInsets_.left + contentInsets_.right,
           std::max(img.height, title.height) + contentInsets_.top + contentInsets_.bottom};
    if (auto bg = currentBackgroundImage()) {
        s.width = std::max(s.width, bg->size().width);
        s.height = std::max(s.height, bg->size().height);
    }
    return s;
}

}  // namespace platform
