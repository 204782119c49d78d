#pragma once
// A control that shows a title, an image and a background image, each chosen by the
// control's state: a look set for the exact state wins, then the selected look for a
// selected state, then the normal look.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"

namespace platform {

class Font;
class Image;
class ImageView;
class Label;

enum class ButtonType { Custom, System };
enum class ContentHorizontalAlignment { Center, Left, Right, Fill };

class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom);
    explicit Button(const Rect& frame, ButtonType type = ButtonType::Custom);
    ~Button() override;
    std::string className() const override { return "Button"; }
    std::string describeContent() const override;

    ButtonType buttonType() const { return type_; }

    // Per-state looks; state is a combination of ControlState bits. Null clears that state's look.
    void setTitle(const std::optional<std::string>& title, unsigned state);
    std::optional<std::string> titleForState(unsigned state) const;
    void setTitleColor(const std::optional<Color>& color, unsigned state);
    std::optional<Color> titleColorForState(unsigned state) const;
    void setImage(std::shared_ptr<Image> image, unsigned state);
    std::shared_ptr<Image> imageForState(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<Image> image, unsigned state);
    std::shared_ptr<Image> backgroundImageForState(unsigned state) const;

    // The looks for the current state.
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const;
    std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
    std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The title's label (its font is the button's title font) and the image's view.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& e) {
        contentInsets_ = e;
        setNeedsLayout();
    }
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& e) {
        titleInsets_ = e;
        setNeedsLayout();
    }
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& e) {
        imageInsets_ = e;
        setNeedsLayout();
    }
    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a) {
        hAlign_ = a;
        setNeedsLayout();
    }

    // Where the background, the image and the title go for these bounds.
    Rect backgroundRectForBounds(const Rect& bounds) const { return bounds; }
    Rect contentRectForBounds(const Rect& bounds) const { return bounds.inset(contentInsets_); }
    Rect imageRectForContentRect(const Rect& contentRect) const;
    Rect titleRectForContentRect(const Rect& contentRect) const;

    void layoutSubviews() override;
    void didMoveToSuperview() override { attachParts(); }
    void drawRect(const Rect& rect) override;
    Size sizeThatFits(Size size) const override;

protected:
    void stateDidChange() override;

private:
    template <typename T>
    static T lookup(const std::map<unsigned, T>& looks, unsigned state);
    void refreshLooks();
    // Subviews join once the button is owned by a shared_ptr (not yet in the constructor).
    void attachParts();
    Size titleSize() const;
    Size imageSize() const;

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, std::shared_ptr<Image>> images_, backgrounds_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_, titleInsets_, imageInsets_;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    bool partsAttached_ = false;
};

}  // namespace platform
