#pragma once
// A bitmap (premultiplied ARGB, 32 bits a pixel) with a scale: its size in points is its
// pixel size divided by the scale. Images are immutable once made.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

// The drawing library's surface stays opaque here; only platform/ui's sources use it.
struct _cairo_surface;

namespace platform {

class CairoAccess;

class Image : public std::enable_shared_from_this<Image> {
public:
    // A new transparent bitmap of that many pixels.
    static std::shared_ptr<Image> blank(int pixelWidth, int pixelHeight, double scale = 1);
    // A bitmap of premultiplied 0xAARRGGBB pixels, row by row; nullptr when the vector does
    // not hold width × height pixels.
    static std::shared_ptr<Image> fromPixels(const std::vector<uint32_t>& argb, int pixelWidth, int pixelHeight,
                                             double scale = 1);

    // PNG or JPEG bytes; nullptr when they cannot be decoded.
    static std::shared_ptr<Image> imageWithData(const std::vector<uint8_t>& data, double scale = 1);
    static std::shared_ptr<Image> imageWithData(const uint8_t* data, size_t size, double scale = 1);
    // A file; "name@2x.png" and "name@3x.png" carry their scale, and "name.png" is read
    // from its variant for the screen's scale when there is one.
    static std::shared_ptr<Image> imageWithContentsOfFile(const std::string& path);
    // An image of the application package (resources/images/), trying the screen's
    // scale variant first: "icon" finds icon@2x.png, icon.png, icon.jpg.
    static std::shared_ptr<Image> imageNamed(const std::string& name);

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    Size size() const { return {pixelWidth_ / scale_, pixelHeight_ / scale_}; }
    double scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }

    // Stretchable images: the caps are drawn unscaled, the middle stretched.
    const EdgeInsets& capInsets() const { return capInsets_; }
    std::shared_ptr<Image> resizableImageWithCapInsets(const EdgeInsets& insets) const;

    // Premultiplied ARGB of one pixel (0xAARRGGBB as stored).
    uint32_t pixelAt(int x, int y) const;
    // The pixelWidth() pixels of row y, as pixelAt gives them; nullptr outside the image.
    // Valid while the image lives.
    const uint32_t* pixelRow(int y) const;
    // A copy of the pixels of that rectangle (clipped to the image) at scale 1; nullptr when
    // nothing is left.
    std::shared_ptr<Image> croppedToPixels(int x, int y, int width, int height) const;
    // The whole image stretched to that many pixels, at scale 1.
    std::shared_ptr<Image> scaledToPixels(int pixelWidth, int pixelHeight) const;

    std::vector<uint8_t> pngData() const;
    std::vector<uint8_t> jpegData(double quality) const;
    [[nodiscard]] bool writePNG(const std::string& path) const;

protected:
    // A further view of an existing image (subclasses wrap images this way).
    explicit Image(const std::shared_ptr<const Image>& other);

private:
    friend class CairoAccess;
    Image(_cairo_surface* surface, double scale);
    // Takes over one reference of the surface (converted to ARGB32 when it is another format).
    static std::shared_ptr<Image> fromSurface(_cairo_surface* surface, double scale = 1);
    _cairo_surface* surface_;
    double scale_;
    int pixelWidth_, pixelHeight_;
    EdgeInsets capInsets_;
};

}  // namespace platform
