#pragma once
// The base of the personal centre's head views: a screen-wide view with the page's title
// bar (back button, title, settings button) and the circular avatar, which shrinks to
// nothing over the first 49 points of scrolling. The kinds add their body, their height
// and how far they shrink (down to the 45-point title bar).
//
// Built in two steps (each kind's init): the skin binding comes first, so selfSkinChange
// runs before any part exists and tolerates their absence. A tap on the avatar opens the
// avatar chooser; the settings button opens the main settings page through a hook the
// launch fills (the settings pages sit above this library). Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "app/account/ui/centre/PCHeadViewDelegate.h"
#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class Image;
class ImageView;
class Label;
struct Color;
}  // namespace platform
class ZVHeaderButton;

inline constexpr const char* PERSONAL_IMAGE_REFRESH = "PERSONAL_IMAGE_REFRESH";

class AbsHeadView : public platform::View, public SelfSkinChangeProtocol, public PhotoSelectDelegate {
public:
    using ImagePtr = std::shared_ptr<platform::Image>;
    // How far the avatar shrinks.
    static constexpr double kAvatarShrink = 49;

    using View::View;
    ~AbsHeadView() override;
    std::string className() const override { return "AbsHeadView"; }

    void goBack();
    virtual ImagePtr getHeadImage() { return nullptr; }
    void rightButtonAction();
    // Shows the picture and posts PERSONAL_IMAGE_REFRESH.
    void setImage(const ImagePtr& image);
    void gotoSelectPhoto();
    void photoSelected() override;
    // Lays the head out for the scroll offset; the base scales the avatar and answers the
    // scale (1 unshrunk, 0 from 49 on).
    virtual double doShrunkWithYOffset(double yOffset);
    virtual double getShrunkedHeight();
    bool selfSkinChange(const std::string& style) override;
    void resetView() { doShrunkWithYOffset(0); }

    std::shared_ptr<PCHeadViewDelegate> headViewDelegate() const { return headViewDelegate_.lock(); }
    void setHeadViewDelegate(std::weak_ptr<PCHeadViewDelegate> d) { headViewDelegate_ = std::move(d); }

    const std::shared_ptr<platform::Label>& headerTitle() const { return headerTitle_; }
    const std::shared_ptr<ZVHeaderButton>& backButton() const { return backButton_; }
    const std::shared_ptr<ZVHeaderButton>& rightAction() const { return rightAction_; }
    const std::shared_ptr<platform::View>& shrunkView() const { return shrunkView_; }
    const std::shared_ptr<platform::View>& photoBorder() const { return photoBorder_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }

protected:
    // The base's parts; each kind's init calls it first, then builds its body.
    void buildBase();
    // A clear button over the rectangle (in the parent, this view by default) whose events
    // run the member of this view.
    // A clear touch area under the body's texts: exempt from the screen review's covered
    // and bounds rules (it may reach past the head, as laid out).
    static void markTouchArea(const std::shared_ptr<platform::Button>& button);
    template <class Kind>
    std::shared_ptr<platform::Button> addKindButton(const platform::Rect& frame, void (Kind::*action)(),
                                                    unsigned events, platform::View* parent = nullptr);
    void didMoveToWindow() override;

    static platform::Color styleColor(const std::string& name);
    // The button's title, underlined, in the colour of
    // personal_center_headview_main_text_color and "Helvetica-Bold" 17 (the bold system
    // font when missing), drawn by a label inside the button.
    static void setUnderlinedLoginTitle(platform::Button& button, const std::string& text);

private:
    std::shared_ptr<platform::Label> headerTitle_;
    std::shared_ptr<ZVHeaderButton> backButton_, rightAction_;
    std::shared_ptr<platform::View> shrunkView_, photoBorder_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Button> photoButton_;
    std::weak_ptr<PCHeadViewDelegate> headViewDelegate_;
    bool skinRoot_ = false;
};

#include "platform/ui/Button.h"

template <class Kind>
std::shared_ptr<platform::Button> AbsHeadView::addKindButton(const platform::Rect& frame, void (Kind::*action)(),
                                                             unsigned events, platform::View* parent) {
    auto button = std::make_shared<platform::Button>(frame);
    button->setBackgroundColor(platform::Color::clearColor());
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    button->addTarget(
        shared_from_this(),
        [weak, action](platform::Control&, const platform::Event*) {
            if (auto self = std::dynamic_pointer_cast<Kind>(weak.lock())) ((*self).*action)();
        },
        events);
    (parent ? *parent : static_cast<platform::View&>(*this)).addSubview(button);
    return button;
}
