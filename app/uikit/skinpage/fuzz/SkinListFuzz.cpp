// The online skin list as the server sends it: read as a property list, then turned into
// offered entries. Nothing may crash, and no offered entry may name a package folder
// outside the download folder.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/uikit/skin/ZVSkinInfo.h"
#include "app/uikit/skinpage/WebSkinInfoProvider.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto list = platform::PropertyList::fromBytes(data, size);
    if (!list) return 0;
    const std::string folder = "/device/Documents/Skin";
    for (const auto& entry : WebSkinInfoProvider::entriesOfList(*list, "https://skin.example/root", folder)) {
        const std::string& dir = entry.info->skinDir;
        const std::string name = dir.substr(folder.size() + 1);
        if (dir.compare(0, folder.size() + 1, folder + "/") != 0 || name.empty() ||
            name.find('/') != std::string::npos || name.find("..") != std::string::npos)
            std::abort();
    }
    return 0;
}
