/*
 * Hands out one process-wide skin under a mutex, falling back to a built-in colour table when none
 * is set.
 */
#include "app/contacts/ContactSkin.h"

#include <map>
#include <mutex>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

namespace {

// Until the skin engine answers, the default skin's values for the contact layer.
class DefaultContactSkin : public ContactSkin {
public:
    platform::Color colorNamed(const std::string& name) override {
        static const std::map<std::string, unsigned> kColors = {
            {"person_default_image_0_color", 0x6CB2E8}, {"person_default_image_1_color", 0x7BC67E},
            {"person_default_image_2_color", 0xF2A65A}, {"person_default_image_3_color", 0xE57C7C},
            {"person_default_image_4_color", 0x9D8FD9}, {"person_default_image_5_color", 0x5BC2C2},
            {"person_head_char_color", 0xFFFFFF},       {"defaultTextBlack_color", 0x333333},
        };
        auto it = kColors.find(name);
        // An unknown name gives the clear colour rather than an error, so a misspelt name draws
        // nothing visible.
        return it == kColors.end() ? platform::Color::clearColor() : platform::Color::fromRGB(it->second);
    }
    std::shared_ptr<platform::Image> imageNamed(const std::string& name) override {
        return platform::Image::imageNamed(name);
    }
};

std::mutex gSkinMutex;
std::shared_ptr<ContactSkin> gSkin;

}  // namespace

std::shared_ptr<ContactSkin> ContactSkin::current() {
    std::lock_guard<std::mutex> lock(gSkinMutex);
    // The default is made on the first request, and again after setCurrent(nullptr) has emptied
    // the slot, so callers get a non-null skin. A caller that holds the returned pointer keeps its
    // skin alive after a replacement.
    if (!gSkin) gSkin = std::make_shared<DefaultContactSkin>();
    return gSkin;
}

void ContactSkin::setCurrent(std::shared_ptr<ContactSkin> skin) {
    std::lock_guard<std::mutex> lock(gSkinMutex);
    gSkin = std::move(skin);
}
