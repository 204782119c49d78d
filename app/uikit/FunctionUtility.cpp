#include "app/uikit/FunctionUtility.h"

#include "platform/ui/Color.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

std::shared_ptr<platform::Image> FunctionUtility::captureImage(const std::shared_ptr<platform::Image>& image) {
    if (!image) return nullptr;
    platform::Size size = image->size();
    platform::ImageContext::begin(size, false, image->scale());
    if (auto* ctx = platform::GraphicsContext::current()) ctx->drawImage(*image, {0, 0, size.width, size.height});
    auto out = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    if (out && image->capInsets() != platform::EdgeInsets{}) out = out->resizableImageWithCapInsets(image->capInsets());
    return out;
}

std::shared_ptr<platform::Image> FunctionUtility::imageWithColor(const platform::Color& color) {
    platform::ImageContext::begin({1, 1}, false, 0);
    if (auto* ctx = platform::GraphicsContext::current()) {
        ctx->setFillColor(color);
        ctx->fillRect({0, 0, 1, 1});
    }
    auto out = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    return out;
}

std::shared_ptr<platform::Image> FunctionUtility::imageWithResize(const std::shared_ptr<platform::Image>& image,
                                                                  platform::Size size) {
    if (!image || size.width <= 0 || size.height <= 0) return nullptr;
    platform::ImageContext::begin(size, false, image->scale());
    if (auto* ctx = platform::GraphicsContext::current()) ctx->drawImage(*image, {0, 0, size.width, size.height});
    auto out = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    return out;
}

bool FunctionUtility::is3x() { return platform::Screen::mainScreen().scale() == 3; }

bool FunctionUtility::isNilOrEmptyString(const std::optional<std::string>& text) { return !text || text->empty(); }
