/*
 * Holds one cached contact photo behind a mutex and replaces it when loadData runs, using the
 * installed loader or, without one, the built-in drawing.
 */
#include "app/uikit/skin/ImageCacheModel.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/base/Mutex.h"

ImageCacheModel& ImageCacheModel::getShareInstance() {
    // The first load runs inside this static's initialization, so nothing it calls may come back
    // to getShareInstance. The object is never destroyed.
    static ImageCacheModel* model = [] {
        auto* m = new ImageCacheModel();
        m->loadData();
        return m;
    }();
    return *model;
}

ImageCacheModel::ImageCacheModel() = default;

std::shared_ptr<platform::Image> ImageCacheModel::drawDefaultContactPhoto() {
    auto& manager = ZVDialerResourceManager::sharedManager();
    platform::Color fill = manager.getUIColorFromNumberString(std::string("person_default_image_0_color"));
    auto overlay = manager.getImageByName("common_photo_contact_big@2x.png");
    platform::Rect r{0, 0, 160, 160};
    platform::ImageContext::begin(r.size, false, 0);
    if (auto* ctx = platform::GraphicsContext::current()) {
        ctx->setFillColor(fill);
        ctx->fillRect(r);
        // Without the overlay image the photo is the plain fill.
        if (overlay) ctx->drawImage(*overlay, r);
    }
    auto image = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    return image;
}

// The loader is copied under the lock but runs outside it, so it may call getContactPhoto without
// blocking on mutex_. A null result replaces the old photo too.
void ImageCacheModel::loadData() {
    PhotoLoader loader;
    {
        platform::MutexLock lock(mutex_);
        loader = loader_;
    }
    auto photo = loader ? loader() : drawDefaultContactPhoto();
    platform::MutexLock lock(mutex_);
    photo_ = std::move(photo);
}

std::shared_ptr<platform::Image> ImageCacheModel::getContactPhoto() {
    platform::MutexLock lock(mutex_);
    return photo_;
}

void ImageCacheModel::setPhotoLoader(PhotoLoader loader) {
    {
        platform::MutexLock lock(mutex_);
        loader_ = std::move(loader);
    }
    loadData();
}
