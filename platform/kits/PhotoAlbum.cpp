#include "platform/kits/PhotoAlbum.h"

#include <mutex>

namespace platform {
namespace {

std::mutex& albumMutex() {
    static std::mutex m;
    return m;
}
std::vector<PhotoAlbum::Png>& album() {
    static std::vector<PhotoAlbum::Png> a;
    return a;
}

}  // namespace

void PhotoAlbum::saveImage(Png png) {
    std::lock_guard lock(albumMutex());
    album().push_back(std::move(png));
}

std::vector<PhotoAlbum::Png> PhotoAlbum::savedImages() {
    std::lock_guard lock(albumMutex());
    return album();
}

void PhotoAlbum::resetForTesting() {
    std::lock_guard lock(albumMutex());
    album().clear();
}

}  // namespace platform
