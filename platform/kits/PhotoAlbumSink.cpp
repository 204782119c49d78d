/*
 * Puts a queue of injected errors in front of PhotoAlbum. A save first takes the oldest queued
 * error and returns it; only when the queue is empty does the picture go on to the album.
 */
#include "platform/kits/PhotoAlbumSink.h"

#include <deque>

#include "platform/base/Mutex.h"

namespace platform {
namespace {

Mutex gPhotoAlbumMutex;
std::deque<std::string> gErrors GUARDED_BY(gPhotoAlbumMutex);

std::optional<std::string> nextError() {
    MutexLock lock(gPhotoAlbumMutex);
    if (gErrors.empty()) return std::nullopt;
    std::string error = std::move(gErrors.front());
    gErrors.pop_front();
    return error;
}

}  // namespace

std::optional<std::string> PhotoAlbumSink::save(PhotoAlbum::Png png) {
    // Asked before the empty check, so a save without data also uses up one injected error.
    if (auto error = nextError()) return error;
    if (png.empty()) return std::string("no picture data");
    PhotoAlbum::saveImage(std::move(png));
    return std::nullopt;
}

void PhotoAlbumSink::injectError(const std::string& error) {
    MutexLock lock(gPhotoAlbumMutex);
    gErrors.push_back(error);
}

void PhotoAlbumSink::resetForTesting() {
    {
        // Released before the album is reset, so this mutex and the album's are not held together.
        MutexLock lock(gPhotoAlbumMutex);
        gErrors.clear();
    }
    PhotoAlbum::resetForTesting();
}

}  // namespace platform
