#pragma once
// The cover of the contacts tab while address-book access is refused: a title, two lines
// telling where in the system settings access is allowed (in the running system version's
// words), a picture of that settings screen and a button that opens the settings. Main
// thread.
#include <memory>
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

class ContactNoPermissionView : public platform::View, public SelfSkinChangeProtocol {
public:
    using platform::View::View;
    std::string className() const override { return "ContactNoPermissionView"; }
    static std::shared_ptr<ContactNoPermissionView> initWithFrame(const platform::Rect& frame);

    void onSetButtonPressed();
    bool selfSkinChange(const std::string& style) override;

    // The settings address of the running system version.
    static std::string settingsURL();

    const std::shared_ptr<platform::Label>& titleLabel() const { return title_; }
    const std::shared_ptr<platform::Label>& secondLabel() const { return second_; }
    const std::shared_ptr<platform::Label>& thirdLabel() const { return third_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return image_; }
    const std::shared_ptr<platform::Button>& setButton() const { return button_; }

private:
    void build();
    void loadPicture();

    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Label> second_;
    std::shared_ptr<platform::Label> third_;
    std::shared_ptr<platform::ImageView> image_;
    std::shared_ptr<platform::Button> button_;
};
