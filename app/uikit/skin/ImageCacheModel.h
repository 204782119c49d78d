#pragma once
// Keeps the one skin-dependent image worth keeping between skin changes: the default
// contact photo, loaded at creation and again at every skin change.
#include <functional>
#include <memory>

#include "platform/base/Mutex.h"

namespace platform {
class Image;
}

class ImageCacheModel {
public:
    using PhotoLoader = std::function<std::shared_ptr<platform::Image>()>;

    static ImageCacheModel& getShareInstance();

    void loadData();
    std::shared_ptr<platform::Image> getContactPhoto();

    // Where the default contact photo comes from. The contacts layer installs its own
    // drawing at start-up; until then (or after a null loader) the built-in drawing serves:
    // 160 x 160 points of the skin colour "person_default_image_0_color" with the skin image
    // "common_photo_contact_big@2x.png" over the whole picture. Reloads at once.
    void setPhotoLoader(PhotoLoader loader);
    static std::shared_ptr<platform::Image> drawDefaultContactPhoto();

private:
    ImageCacheModel();
    platform::Mutex mutex_;
    PhotoLoader loader_ GUARDED_BY(mutex_);
    std::shared_ptr<platform::Image> photo_ GUARDED_BY(mutex_);
};
