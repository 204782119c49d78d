#pragma once
// The navigation controller's bar: a background picture (or tint) and the title's text
// colour. Pages of this application hide it and draw their own header.
#include <memory>
#include <optional>

#include "platform/ui/View.h"

namespace platform {

class Image;

class NavigationBar : public View {
public:
    using View::View;
    std::string className() const override { return "NavigationBar"; }
    static constexpr double kHeight = 44;

    std::shared_ptr<Image> backgroundImage() const { return background_; }
    void setBackgroundImage(std::shared_ptr<Image> image) {
        background_ = std::move(image);
        setNeedsDisplay();
    }
    std::optional<Color> titleTextColor() const { return titleColor_; }
    void setTitleTextColor(std::optional<Color> c) {
        titleColor_ = c;
        setNeedsDisplay();
    }
    std::optional<Color> barTintColor() const { return tint_; }
    void setBarTintColor(std::optional<Color> c) {
        tint_ = c;
        setNeedsDisplay();
    }

    void drawRect(const Rect& rect) override;

private:
    std::shared_ptr<Image> background_;
    std::optional<Color> titleColor_, tint_;
};

}  // namespace platform
