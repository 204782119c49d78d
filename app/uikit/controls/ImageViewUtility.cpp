/*
 * Paints one picture across the view, keeping a given picture and the result of a style lookup in
 * the same member. When a style is set, drawRect looks it up afresh and overwrites that member
 * before drawing, so a picture given earlier is lost once the style yields one. The factories only
 * store their input; the lookup waits until the view is drawn.
 */
#include "app/uikit/controls/ImageViewUtility.h"

#include "app/uikit/FunctionUtility.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

ImageViewUtility::ImageViewUtility(const platform::Rect& frame) : View(frame) {
    setBackgroundColor(platform::Color::clearColor());
}

std::shared_ptr<ImageViewUtility> ImageViewUtility::initImageViewUtilityWithFrameWithImage(
    const platform::Rect& frame, std::shared_ptr<platform::Image> image) {
    auto v = std::make_shared<ImageViewUtility>(frame);
    v->bgImg_ = std::move(image);
    return v;
}

std::shared_ptr<ImageViewUtility> ImageViewUtility::initImageViewUtilityWithFrameWityStyle(const platform::Rect& frame,
                                                                                           const std::string& style) {
    auto v = std::make_shared<ImageViewUtility>(frame);
    v->style_ = style;
    return v;
}

void ImageViewUtility::drawRect(const platform::Rect&) {
    platform::Rect area{0, 0, bounds().size.width, bounds().size.height};
    if (style_) {
        auto& rm = ZVDialerResourceManager::sharedManager();
        if (auto d = rm.getPropertyDicByStyle(*style_)) {
            // Gives nothing for a missing key or a value that is not a string, so such an entry
            // leaves the held picture as it was.
            auto text = [&](const char* key) -> std::optional<std::string> {
                auto it = d->find(key);
                if (it == d->end() || !it->second.isString()) return std::nullopt;
                return it->second.stringValue();
            };
            if (auto c = text("backgroundColor"))
                bgImg_ = FunctionUtility::imageWithColorWithFrame(rm.getUIColorFromNumberString(*c), area);
            // Runs after the colour so that its assignment is the one that stays when a style has
            // both keys.
            if (auto name = text("backgroundImage")) bgImg_ = rm.getImageByName(*name);
        }
    }
    auto* ctx = platform::GraphicsContext::current();
    if (bgImg_ && ctx) ctx->drawImage(*bgImg_, area);
}
