#pragma once
// The page dots in the skin: picture dots (older systems) show "tools_flash_dot_ht@2x.png"
// for the current page and "tools_flash_dot_normal@2x.png" for the others; plain dots take the colours
// "pageControllerActive_color" and "pageControllerNormal_color". Owners bind it to
// "pageControl_style" so that a skin change reloads the pictures and restyles the dots.
#include <memory>
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/PageControl.h"

namespace platform {
class Image;
}

class ZVPageController : public platform::PageControl, public SelfSkinChangeProtocol {
public:
    explicit ZVPageController(const platform::Rect& frame);
    std::string className() const override { return "ZVPageController"; }

    void setCurrentPage(int page) override;
    void setNumberOfPages(int n) override;
    void updateDots();
    bool selfSkinChange(const std::string& style) override;

    const std::shared_ptr<platform::Image>& activeImage() const { return activeImage_; }
    const std::shared_ptr<platform::Image>& inactiveImage() const { return inactiveImage_; }

private:
    void loadImages();
    std::shared_ptr<platform::Image> activeImage_, inactiveImage_;
};
