#pragma once
// The few shared image helpers the skin engine needs; the application's shared helpers
// grow this class.
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
struct Color;
struct Size;
}  // namespace platform

class FunctionUtility {
public:
    // The image redrawn once into a bitmap of its size times its scale (a decoded copy that
    // draws fast); null in, null out.
    static std::shared_ptr<platform::Image> captureImage(const std::shared_ptr<platform::Image>& image);
    // A 1 x 1 point image filled with the colour, at the screen's scale.
    static std::shared_ptr<platform::Image> imageWithColor(const platform::Color& color);
    // The image redrawn to fill that size in points, at the image's scale; null in, null out.
    static std::shared_ptr<platform::Image> imageWithResize(const std::shared_ptr<platform::Image>& image,
                                                            platform::Size size);
    // True when the main screen's scale is exactly 3.
    static bool is3x();
    // True when the text is nil or the empty string.
    static bool isNilOrEmptyString(const std::optional<std::string>& text);
};
