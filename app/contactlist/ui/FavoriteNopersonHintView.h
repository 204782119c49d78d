#pragma once
// The hint shown in place of an empty list: a picture with one wide button under it, both
// drawn in the current skin. The host gives it a skin style (whose "hintImage" names the
// picture), sets the button's title and action, and shows or hides it. Whatever frame it is
// made with, it covers the top of its host (screen width by 365 adapted points); the given
// y and height place the picture and the button. Main thread.
#include <memory>
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
}  // namespace platform

class FavoriteNopersonHintView : public platform::View, public SelfSkinChangeProtocol {
public:
    using platform::View::View;
    std::string className() const override { return "FavoriteNopersonHintView"; }

    static std::shared_ptr<FavoriteNopersonHintView> initWithFrame(const platform::Rect& frame);

    // Background, picture, button backgrounds and title colour from the skin and `style`.
    bool selfSkinChange(const std::string& style) override;

    const std::shared_ptr<platform::ImageView>& noFaveView() const { return picture_; }
    const std::shared_ptr<platform::Button>& fav_button() const { return button_; }

private:
    void build(const platform::Rect& given);
    std::shared_ptr<platform::ImageView> picture_;
    std::shared_ptr<platform::Button> button_;
};
