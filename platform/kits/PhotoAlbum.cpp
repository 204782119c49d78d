#include "platform/kits/PhotoAlbum.h"
#include "platform/base/Mutex.h"

namespace platform {
namespace {

Mutex& albumMutex() {
    static Mutex m;
    return m;
}
std::vector<PhotoAlbum::Png>& album() {
    static std::vector<PhotoAlbum::Png> a;
    return a;
}

}  // namespace

void PhotoAlbum::saveImage(Png png) {
    MutexLock lock(albumMutex());
    album().push_back(std::move(png));
}

std::vector<PhotoAlbum::Png> PhotoAlbum::savedImages() {
    MutexLock lock(albumMutex());
    return album();
}

void PhotoAlbum::resetForTesting() {
    MutexLock lock(albumMutex());
    album().clear();
}

}  // namespace platform
