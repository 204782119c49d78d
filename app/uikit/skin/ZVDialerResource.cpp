/*
 * Opens a skin package's folder and reads its style table and images. Lookups by file name first
 * check the name and build a path, then go through imageForPath, which keeps decoded images in a
 * map shared by all packages. That map is keyed by path and guarded by a mutex.
 */
#include "app/uikit/skin/ZVDialerResource.h"

#include <unordered_map>

#include "platform/base/Mutex.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Image.h"

// The folder paths are built from the member rootDir_, not the moved-from parameter, so rootDir_
// must stay declared before them.
ZVDialerResource::ZVDialerResource(std::string rootDir)
    : rootDir_(std::move(rootDir)), stylesDir_(rootDir_ + "/styles"), imagesDir_(rootDir_ + "/images") {
    if (auto plist = platform::PropertyList::readFile(stylesDir_ + "/style.plist"); plist && plist->isDictionary())
        styles_ = std::move(*plist);
}

bool ZVDialerResource::isPlainFileName(const std::string& name) {
    // Both kinds of slash are refused, and so is an embedded NUL, at which a C path would end
    // early.
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::optional<std::string> ZVDialerResource::imageResourceFullPath(const std::string& fileName) const {
    if (!isPlainFileName(fileName)) return std::nullopt;
    return platform::Files::pathInside(imagesDir_, fileName);
}

namespace {

// A decoded file and what the file was when it was read.
struct DecodedImage {
    uint64_t size = 0;
    double modified = 0;
    std::shared_ptr<platform::Image> image;
};

platform::Mutex decodedMutex;
std::unordered_map<std::string, DecodedImage> decodedImages GUARDED_BY(decodedMutex);

// "name@2x.png" and the like: the file alone decides the image (a plain "name.png" may be
// read from a variant chosen by the screen's scale).
bool namesItsScale(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string_view name(path);
    if (slash != std::string::npos) name.remove_prefix(slash + 1);
    size_t dot = name.find_last_of('.');
    std::string_view stem = name.substr(0, dot);
    return stem.size() > 3 && (stem.ends_with("@2x") || stem.ends_with("@3x"));
}

}  // namespace

std::shared_ptr<platform::Image> ZVDialerResource::imageForPath(const std::string& path) {
    if (path.empty() || !platform::Files::exists(path) || platform::Files::isDirectory(path)) return nullptr;
    if (!namesItsScale(path)) return platform::Image::imageWithContentsOfFile(path);
    // Size and time are taken before decoding. If the file is replaced in between, the entry
    // carries the old values, fails the comparison next time and is read again.
    auto size = platform::Files::fileSize(path);
    auto modified = platform::Files::modificationDate(path);
    if (!size || !modified) return platform::Image::imageWithContentsOfFile(path);
    {
        platform::MutexLock lock(decodedMutex);
        auto it = decodedImages.find(path);
        if (it != decodedImages.end() && it->second.size == *size && it->second.modified == *modified)
            return it->second.image;
    }
    // Decoding runs without the lock, so a slow file does not hold up other lookups; two threads
    // may decode the same file, and the later one's entry stays.
    auto image = platform::Image::imageWithContentsOfFile(path);
    // A failed decode is not stored, so the next request tries again.
    if (image) {
        platform::MutexLock lock(decodedMutex);
        decodedImages[path] = DecodedImage{*size, *modified, image};
    }
    return image;
}

void ZVDialerResource::forgetDecodedImages() {
    platform::MutexLock lock(decodedMutex);
    // Images still held by views live on through their shared pointers.
    decodedImages.clear();
}

std::shared_ptr<platform::Image> ZVDialerResource::imageForFilename(const std::string& fileName) const {
    auto path = imageResourceFullPath(fileName);
    return path ? imageForPath(*path) : nullptr;
}

std::shared_ptr<platform::Image> ZVDialerResource::imageInFolder(const std::string& folder,
                                                                 const std::string& fileName) {
    if (!isPlainFileName(fileName)) return nullptr;
    auto path = platform::Files::pathInside(folder, fileName);
    return path ? imageForPath(*path) : nullptr;
}
