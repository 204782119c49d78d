/*
 * Restyles the page dots whenever the page, the page count or the skin changes, through
 * updateDots. The two pictures are kept between calls, while the colours of plain dots are looked
 * up each time.
 */
#include "app/uikit/controls/ZVPageController.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/ImageView.h"

ZVPageController::ZVPageController(const platform::Rect& frame) : platform::PageControl(frame) { loadImages(); }

void ZVPageController::loadImages() {
    auto& rm = ZVDialerResourceManager::sharedManager();
    // The skin engine finds only "@2x.png" names: the bare names would never give a picture.
    activeImage_ = rm.getImageByName("tools_flash_dot_ht@2x.png");
    inactiveImage_ = rm.getImageByName("tools_flash_dot_normal@2x.png");
}

void ZVPageController::setCurrentPage(int page) {
    // The base class goes first, since updateDots reads the current page and the dots back from
    // it.
    platform::PageControl::setCurrentPage(page);
    updateDots();
}

void ZVPageController::setNumberOfPages(int n) {
    platform::PageControl::setNumberOfPages(n);
    updateDots();
}

void ZVPageController::updateDots() {
    auto& rm = ZVDialerResourceManager::sharedManager();
    int current = currentPage();
    auto subviews = this->subviews();
    for (size_t i = 0; i < subviews.size(); ++i) {
        // Dots are matched by position from zero, so page 2 marks the third subview.
        bool active = int(i) == current;
        if (auto* dot = dynamic_cast<platform::ImageView*>(subviews[i].get()))
            dot->setImage(active ? activeImage_ : inactiveImage_);
        else
            subviews[i]->setBackgroundColor(rm.getUIColorFromNumberString(
                std::string(active ? "pageControllerActive_color" : "pageControllerNormal_color")));
    }
}

bool ZVPageController::selfSkinChange(const std::string&) {
    // The pictures are reloaded first; otherwise the dots would be restyled with those of the
    // former skin.
    loadImages();
    updateDots();
    return true;
}
