#pragma once
// One skin package on disk, opened for lookups: its folder, its style table
// ("styles/style.plist") and its images ("images/"). Image names are plain file names:
// a name that could leave the images folder ("/", "..") finds nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {
class Image;
}

class ZVDialerResource {
public:
    explicit ZVDialerResource(std::string rootDir);

    const std::string& rootDir() const { return rootDir_; }
    const std::string& fontAndColorDir() const { return stylesDir_; }
    const std::string& imageDir() const { return imagesDir_; }
    // The style table; null when "style.plist" is missing or is no dictionary.
    const platform::Value& _styleDictionary() const { return styles_; }
    // The entry for a style name, or null.
    const platform::Value& styleValue(const std::string& name) const { return styles_[name]; }

    // The path of an image file of the package; nothing for a name that is no plain file name.
    std::optional<std::string> imageResourceFullPath(const std::string& fileName) const;
    // The image read from that file; null when absent or undecodable. Files whose name
    // carries their scale ("@2x", "@3x") are decoded once and the image shared (images are
    // immutable) while the file keeps its size and modification time; a file replaced in
    // place is read again.
    static std::shared_ptr<platform::Image> imageForPath(const std::string& path);
    // Drops the shared images (at a skin change, so a removed package's images go too).
    static void forgetDecodedImages();
    std::shared_ptr<platform::Image> imageForFilename(const std::string& fileName) const;

    // A plain file name inside the folder, read as an image.
    static std::shared_ptr<platform::Image> imageInFolder(const std::string& folder, const std::string& fileName);
    static bool isPlainFileName(const std::string& name);

private:
    std::string rootDir_, stylesDir_, imagesDir_;
    platform::Value styles_;
};
