#pragma once
// The description of one skin package ("info.plist"), installed or offered online.
#include <memory>
#include <string>

namespace platform {
class Image;
}

class ZVSkinInfo {
public:
    // Reads an "info.plist". Null when the file cannot be read or the name, the id or the
    // folder is empty. The package's own "default" and "builtIn" flags are honoured only when
    // `trusted` (a package that comes with the application): a downloaded package can never
    // become the default or undeletable.
    static std::shared_ptr<ZVSkinInfo> initWithContentsOfFile(const std::string& path, bool trusted = true);

    bool isDefault = false;
    bool isBuiltIn = false;
    std::string name;
    std::string author;
    std::string skinID;
    std::string skinDir;
    long long version = 0;
    std::shared_ptr<platform::Image> skinIcon;
    std::string resourceURL;
};
