#include "app/uikit/skin/ZVDialerResource.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Image.h"

ZVDialerResource::ZVDialerResource(std::string rootDir)
    : rootDir_(std::move(rootDir)), stylesDir_(rootDir_ + "/styles"), imagesDir_(rootDir_ + "/images") {
    if (auto plist = platform::PropertyList::readFile(stylesDir_ + "/style.plist"); plist && plist->isDictionary())
        styles_ = std::move(*plist);
}

bool ZVDialerResource::isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::optional<std::string> ZVDialerResource::imageResourceFullPath(const std::string& fileName) const {
    if (!isPlainFileName(fileName)) return std::nullopt;
    return platform::Files::pathInside(imagesDir_, fileName);
}

std::shared_ptr<platform::Image> ZVDialerResource::imageForPath(const std::string& path) {
    if (path.empty() || !platform::Files::exists(path) || platform::Files::isDirectory(path)) return nullptr;
    return platform::Image::imageWithContentsOfFile(path);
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
