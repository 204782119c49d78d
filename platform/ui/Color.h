#pragma once
// RGBA colours. Components are kept as given, outside 0..1 too; drawing clamps them.
// A colour may instead tile an image (a pattern colour): fills then repeat the image from
// the origin of the space they are drawn in.
#include <memory>

namespace platform {

class Image;

struct Color {
    double red = 0, green = 0, blue = 0, alpha = 0;
    // Set for a pattern colour; the components are then opaque white.
    std::shared_ptr<const Image> patternImage;

    Color() = default;
    Color(double r, double g, double b, double a) : red(r), green(g), blue(b), alpha(a) {}
    bool operator==(const Color&) const = default;

    static Color rgba(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    static Color white(double w, double a = 1) { return {w, w, w, a}; }
    // 0xRRGGBB, opaque.
    static Color fromRGB(unsigned rgb, double a = 1);
    // Tiles the image; a null image gives the clear colour.
    static Color colorWithPatternImage(std::shared_ptr<const Image> image);

    static Color clearColor() { return {0, 0, 0, 0}; }
    static Color blackColor() { return {0, 0, 0, 1}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }
    static Color grayColor() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGrayColor() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color darkGrayColor() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static Color redColor() { return {1, 0, 0, 1}; }
    static Color greenColor() { return {0, 1, 0, 1}; }
    static Color blueColor() { return {0, 0, 1, 1}; }

    Color withAlpha(double a) const {
        Color c = *this;
        c.alpha = a;
        return c;
    }
    bool isClear() const { return alpha <= 0; }
    bool isPattern() const { return patternImage != nullptr; }
    // Components clamped to 0..1, as drawing uses them.
    Color clamped() const;
};

}  // namespace platform
