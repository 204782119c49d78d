/*
 * Dresses a system navigation bar from the current skin: the status bar first, then the picture
 * and title colour together.
 */
#include "app/uikit/pages/NavigationControllerZV.h"

#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

namespace NavigationControllerZV {

void configureHeaderSkin(platform::NavigationController& navigation) {
    auto& rm = ZVDialerResourceManager::sharedManager();
    rm.makeSureStatusBarChanged();
    auto image = FunctionUtility::imageWithResize(rm.getImageByName("common_header_bg@2x.png"),
                                                  {screenWidth(), headerBarHeight()});
    // Leaving here keeps both the bar's background and its title colour as they were, so the
    // skin's title colour is not set without the picture it goes with.
    if (!image) return;
    auto bar = navigation.navigationBar();
    bar->setBackgroundImage(image);
    bar->setTitleTextColor(ZVDialerResourceManager::getColorForStyle("configuredNavbarHeader_color"));
}

}  // namespace NavigationControllerZV
