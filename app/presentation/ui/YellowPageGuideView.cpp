/*
 * Builds a guide from a picture at its natural size and a coloured patch for the height the
 * picture leaves free, and takes itself down at the first touch.
 */
#include "app/presentation/ui/YellowPageGuideView.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

using platform::Rect;

std::shared_ptr<YellowPageGuideView> YellowPageGuideView::initWithFrame(const Rect& frame) {
    auto guide = std::make_shared<YellowPageGuideView>(frame);
    auto& skin = ZVDialerResourceManager::sharedManager();
    // The image's file name is itself looked up as a localised string, so each language can name
    // its own picture.
    const std::string name = platform::Localization::localizedString("dialerView_yellowPageGuideImage_en@2x.png", "");
    auto image = skin.getImageByName(name);
    const platform::Size size = image ? image->size() : platform::Size{0, 0};
    const double w = frame.size.width, h = frame.size.height;
    // For a frame 568 high and a picture 480 high, the patch starts at 480 and is 88 high. With no
    // image the size is 0 and the patch fills the whole frame.
    if (size.height < h) {
        auto patch = std::make_shared<platform::View>(Rect(0, size.height, w, h - size.height));
        patch->setBackgroundColor(
            skin.getUIColorFromNumberString(std::string("dialerView_yellowPageGuideImage_patch_color")));
        guide->addSubview(patch);
    }
    auto picture = std::make_shared<platform::ImageView>(Rect(0, 0, size.width, size.height));
    picture->setImage(image);
    guide->addSubview(picture);
    return guide;
}

void YellowPageGuideView::touchesBegan(const platform::TouchList&, const platform::Event&) {
    // The superview may hold the last reference, so this one keeps the view alive until the method
    // ends. The notification follows the removal, so observers find the guide already off its
    // superview.
    auto keep = shared_from_this();
    removeFromSuperview();
    platform::NotificationCenter::defaultCenter().post(N_YELLOWPAGE_DUIDEVIEW_REMOVED_FROM_SUPERVIEW);
}
