// A downloaded style table resolved every way a screen asks for it: colours, dictionaries,
// resources, colour records, and applying each style to the usual view kinds. Nothing may
// hang (cyclic chains), crash or read outside a package.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A scratch device folder, removed at exit.
    static struct Scratch {
        std::string home;
        Scratch() {
            char tmpl[] = "/tmp/dialer-fuzz-skin-XXXXXX";
            if (mkdtemp(tmpl)) {
                home = tmpl;
                platform::Device::setHomeDirectory(home);
            }
        }
        ~Scratch() {
            if (!home.empty()) platform::Files::remove(home);
        }
    } scratch;
    auto plist = platform::PropertyList::fromBytes(data, size);
    if (!plist || !plist->isDictionary()) return 0;
    auto& m = ZVDialerResourceManager::sharedManager();
    m.updateResource();  // empties the code styles
    for (const auto& [key, value] : plist->dictionaryValue()) m.setCodeProperty(key, value);
    auto label = std::make_shared<platform::Label>();
    auto button = std::make_shared<platform::Button>();
    auto table = std::make_shared<platform::TableView>();
    auto cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Value1);
    for (const auto& [key, value] : plist->dictionaryValue()) {
        m.getUIColorFromNumberString(key);
        m.getUIColorInDefaultPackageByNumberString(key);
        (void)m.getPropertyDicByStyle(key);  // any answer will do; the lookup must not crash
        m.getResourceByStyle(key, true);
        m.getTinyColorForStyle(key);
        m.getImageByName(key);
        if (value.isString()) ZVDialerResourceManager::getFontFromNumberString(value.stringValue());
        WithSkin::applySkinWithStyle(*label, key);
        WithSkin::applySkinWithStyle(*button, key);
        WithSkin::applySkinWithStyle(*table, key);
        WithSkin::applySkinWithStyle(*cell, key);
    }
    return 0;
}
