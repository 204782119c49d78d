/*
 * Passes the feedback screens' colour and picture lookups on to the skin resource manager, adding
 * no cache or fallback.
 */
#include "app/feedback/ui/FeedbackSkin.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"

namespace FeedbackSkin {

platform::Color color(const std::string& name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(name);
}

std::shared_ptr<platform::Image> image(const std::string& name) { return ZVDialerResourceManager::getImage(name); }

}  // namespace FeedbackSkin
