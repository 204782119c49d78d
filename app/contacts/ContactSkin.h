#pragma once
// Where the contact layer takes its skin looks from: colours and pictures by their skin
// names, answered by the current skin, so that a skin change changes them.
#include <memory>
#include <string>

namespace platform {
struct Color;
class Image;
}  // namespace platform

class ContactSkin {
public:
    virtual ~ContactSkin() = default;
    virtual platform::Color colorNamed(const std::string& name) = 0;
    virtual std::shared_ptr<platform::Image> imageNamed(const std::string& name) = 0;

    // The skin in use (the skin engine's current skin unless one was set).
    static std::shared_ptr<ContactSkin> current();
    // Replaces it; null goes back to the skin engine (tests, the simulator).
    static void setCurrent(std::shared_ptr<ContactSkin> skin);
};
