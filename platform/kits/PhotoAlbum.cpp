/*
 * Holds saved images in one process-wide list in memory behind a mutex, and reads the camera roll
 * from disk on each call. The two do not meet: saveImage writes no file, and cameraRollFiles does
 * not look at the list.
 */
#include "platform/kits/PhotoAlbum.h"

#include <algorithm>
#include <cctype>

#include "platform/base/Mutex.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"

namespace platform {
namespace {

// Built on first use, as the list below is, so neither depends on the order in which files
// initialise their globals.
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

std::string PhotoAlbum::cameraRollDirectory() { return Files::join(Device::homeDirectory(), "Media/DCIM"); }

std::vector<std::string> PhotoAlbum::cameraRollFiles() {
    const std::string folder = cameraRollDirectory();
    std::vector<std::string> files;
    for (const auto& name : Files::listDirectory(folder)) {
        // The lowered copy serves only the test of the ending: "IMG_1.PNG" matches, yet its path
        // is returned with the capitals kept.
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.ends_with(".png") || lower.ends_with(".jpg") || lower.ends_with(".jpeg"))
            files.push_back(Files::join(folder, name));
    }
    // Plain text order, not number order: "IMG_10.png" comes before "IMG_2.png".
    std::sort(files.begin(), files.end());
    return files;
}

void PhotoAlbum::resetForTesting() {
    MutexLock lock(albumMutex());
    album().clear();
}

}  // namespace platform
