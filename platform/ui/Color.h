#pragma once
// RGBA colours. Components are kept as given, outside 0..1 too; drawing clamps them.
namespace platform {

struct Color {
    double red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const Color&) const = default;

    static Color rgba(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    static Color white(double w, double a = 1) { return {w, w, w, a}; }
    // 0xRRGGBB, opaque.
    static Color fromRGB(unsigned rgb, double a = 1);

    static Color clearColor() { return {0, 0, 0, 0}; }
    static Color blackColor() { return {0, 0, 0, 1}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }
    static Color grayColor() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGrayColor() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color darkGrayColor() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static Color redColor() { return {1, 0, 0, 1}; }
    static Color greenColor() { return {0, 1, 0, 1}; }
    static Color blueColor() { return {0, 0, 1, 1}; }

    Color withAlpha(double a) const { return {red, green, blue, a}; }
    bool isClear() const { return alpha <= 0; }
    // Components clamped to 0..1, as drawing uses them.
    Color clamped() const;
};

}  // namespace platform
